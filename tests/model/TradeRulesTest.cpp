// Buying and selling: the refusals in their order, the room in the coat, and what an answered
// amount does, at the boundaries where the cash and the room meet.
#include "TradeRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "CaseName.h"

namespace {

constexpr int32 kMax = std::numeric_limits<int32>::max();
constexpr int32 kWeed = 5;

// A player with this cash, carrying total units of which held are Weed, in a coat of room coat.
Player Carrying(int32 cash, int32 total, int32 coat, int32 held)
{
	Player player;
	player.setCash(cash);
	player.setCoat(coat);
	player.addDrug(kWeed, held);
	player.addDrug(0, total - held);
	return player;
}

struct OpenCase {
	const char* name;
	int32 cash;
	int32 total;
	int32 coat;
	int32 held;
	int32 price;
	TradeRefusal purchase;
	TradeRefusal sale;
};

std::ostream& operator<<(std::ostream& out, const OpenCase& c)
{
	return out << c.name;
}

class TradeOpenTest : public testing::TestWithParam<OpenCase> {};

TEST_P(TradeOpenTest, RefusesInTheOrderThePlayerHearsOfIt)
{
	const OpenCase& c = GetParam();
	const Player player = Carrying(c.cash, c.total, c.coat, c.held);
	EXPECT_EQ(CheckPurchase(player, c.price), c.purchase);
	EXPECT_EQ(CheckSale(player, kWeed, c.price), c.sale);
}

constexpr TradeRefusal kOk = TradeRefusal::kNone;

INSTANTIATE_TEST_SUITE_P(
    Cases, TradeOpenTest,
    testing::Values(
        // Off the market comes before the cash and the room; for a sale, holding none first.
        OpenCase{"OffTheMarketBrokeAndFull", 0, 100, 100, 0, 0, TradeRefusal::kNobodySelling,
                 TradeRefusal::kNoneToSell},
        OpenCase{"OffTheMarketHolding", 5000, 10, 100, 10, 0, TradeRefusal::kNobodySelling,
                 TradeRefusal::kNobodyBuying},
        OpenCase{"PriceOneAboveTheCashAndFull", 999, 100, 100, 100, 1000,
                 TradeRefusal::kCannotAfford, kOk},
        OpenCase{"CashEqualToThePrice", 1000, 0, 100, 0, 1000, kOk, TradeRefusal::kNoneToSell},
        OpenCase{"FullCoat", 5000, 100, 100, 100, 300, TradeRefusal::kNoRoom, kOk},
        OpenCase{"ExactlyOnePocketLeft", 5000, 99, 100, 99, 300, kOk, kOk},
        OpenCase{"OverFullCoat", 5000, 120, 100, 1, 300, TradeRefusal::kNoRoom, kOk},
        OpenCase{"NegativeCash", -5, 0, 100, 0, 10, TradeRefusal::kCannotAfford,
                 TradeRefusal::kNoneToSell}),
    CaseName<OpenCase>);

TEST(TradeRulesTest, AffordableIsTheWholeUnitsTheCashPaysFor)
{
	EXPECT_EQ(Affordable(1000, 1000), 1);
	EXPECT_EQ(Affordable(1999, 1000), 1);
	EXPECT_EQ(Affordable(2000, 1000), 2);
	EXPECT_EQ(Affordable(kMax, 10), kMax / 10);
}

TEST(TradeRulesTest, RoomLeftIsNeverBelowNothing)
{
	EXPECT_EQ(RoomLeft(Carrying(0, 0, 100, 0)), 100);
	EXPECT_EQ(RoomLeft(Carrying(0, 99, 100, 0)), 1);
	EXPECT_EQ(RoomLeft(Carrying(0, 100, 100, 0)), 0);
	EXPECT_EQ(RoomLeft(Carrying(0, 130, 100, 0)), 0);
}

using Trade = TradeRefusal (*)(Player*, int32, int32, int32);

struct AmountCase {
	const char* name;
	Trade trade;
	int32 cash;
	int32 total;
	int32 coat;
	int32 held;
	int32 price;
	int32 amount;
	TradeRefusal refusal;
	int32 cashAfter;
	int32 heldAfter;
};

std::ostream& operator<<(std::ostream& out, const AmountCase& c)
{
	return out << c.name;
}

class TradeAmountTest : public testing::TestWithParam<AmountCase> {};

// Whatever else the trade does, the carried total moves with the holding, and a refusal
// changes nothing at all.
TEST_P(TradeAmountTest, AppliesTheAmountOrChangesNothing)
{
	const AmountCase& c = GetParam();
	const Player before = Carrying(c.cash, c.total, c.coat, c.held);
	Player after = before;
	EXPECT_EQ(c.trade(&after, kWeed, c.price, c.amount), c.refusal);
	EXPECT_EQ(after.getCash(), c.cashAfter);
	EXPECT_EQ(after.getDrugs(kWeed), c.heldAfter);
	EXPECT_EQ(after.getTotal() - before.getTotal(), c.heldAfter - c.held);
	if (c.refusal != TradeRefusal::kNone) {
		EXPECT_EQ(after, before);
	}
}

// Buying checks the cash as typed and pays for what fits.
INSTANTIATE_TEST_SUITE_P(
    Buy, TradeAmountTest,
    testing::Values(
        AmountCase{"OnePocketLeftOneBought", Buy, 5000, 99, 100, 0, 300, 1, kOk, 4700, 1},
        AmountCase{"OnePocketLeftFiveAskedOneBought", Buy, 5000, 99, 100, 0, 300, 5, kOk, 4700, 1},
        AmountCase{"TwoPocketsLeftTwoBought", Buy, 5000, 98, 100, 0, 300, 2, kOk, 4400, 2},
        AmountCase{"ExactlyTheRoom", Buy, 5000, 90, 100, 0, 300, 10, kOk, 2000, 10},
        AmountCase{"ExactlyTheCash", Buy, 1500, 0, 100, 0, 300, 5, kOk, 0, 5},
        AmountCase{"OneMoreThanTheCash", Buy, 1500, 0, 100, 0, 300, 6,
                   TradeRefusal::kNotEnoughMoney, 1500, 0},
        // The room would have cut 6 to an affordable 1, but the cash is checked first.
        AmountCase{"TheCashIsCheckedBeforeTheCut", Buy, 500, 99, 100, 0, 300, 6,
                   TradeRefusal::kNotEnoughMoney, 500, 0},
        AmountCase{"NothingBought", Buy, 500, 0, 100, 0, 300, 0, kOk, 500, 0},
        AmountCase{"NegativeIgnored", Buy, 500, 0, 100, 0, 300, -5, TradeRefusal::kIgnored, 500, 0},
        AmountCase{"ElevenNinesDoNotWrap", Buy, kMax, 0, 100, 0, 300, kMax,
                   TradeRefusal::kNotEnoughMoney, kMax, 0},
        AmountCase{"OverFullCoatGetsNothingForNothing", Buy, 5000, 120, 100, 0, 300, 3, kOk, 5000,
                   0},
        AmountCase{"AddsToWhatIsHeld", Buy, 5000, 10, 100, 10, 300, 4, kOk, 3800, 14}),
    CaseName<AmountCase>);

// Selling sells no more than is held.
INSTANTIATE_TEST_SUITE_P(
    Sell, TradeAmountTest,
    testing::Values(AmountCase{"ExactlyWhatIsHeld", Sell, 100, 20, 100, 20, 300, 20, kOk, 6100, 0},
                    AmountCase{"OneMoreThanIsHeld", Sell, 100, 20, 100, 20, 300, 21,
                               TradeRefusal::kSellTooMuch, 100, 20},
                    AmountCase{"Some", Sell, 100, 20, 100, 20, 300, 5, kOk, 1600, 15},
                    AmountCase{"NothingSold", Sell, 100, 20, 100, 20, 300, 0, kOk, 100, 20},
                    AmountCase{"NegativeIgnored", Sell, 100, 20, 100, 20, 300, -1,
                               TradeRefusal::kIgnored, 100, 20},
                    AmountCase{"ElevenNinesRefused", Sell, 100, 20, 100, 20, 300, kMax,
                               TradeRefusal::kSellTooMuch, 100, 20},
                    AmountCase{"ProceedsStopAtTheTop", Sell, kMax - 10, 100, 100, 100, 29999, 100,
                               kOk, kMax, 0}),
    CaseName<AmountCase>);

} // namespace
