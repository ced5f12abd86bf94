// The price draw and the settlement at the end of a game, from scripted draws: each price is
// its base plus the draw cut to its span, the drugs taken off the market take one draw each,
// the settlement takes none; and the verdict on the final cash.
#include "PriceRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "Chance.h"
#include "Settlement.h"

namespace {

constexpr int32 kMax = std::numeric_limits<int32>::max();
constexpr int32 kMin = std::numeric_limits<int32>::min();

// A draw left over after the rule is done: it shows how many draws the rule took.
constexpr int kLeftOver = 12345;

class ChanceScripted : public testing::Test {
protected:
	void SetUp() override { Chance::Reset(); }
	void TearDown() override { Chance::Reset(); }
};

struct DrawCase {
	const char* name;
	std::vector<int> draws;
	int32 offTheMarket;
	Prices prices;
};

std::ostream& operator<<(std::ostream& out, const DrawCase& c)
{
	return out << c.name;
}

class PriceDrawTest : public testing::TestWithParam<DrawCase> {
protected:
	void SetUp() override { Chance::Reset(); }
	void TearDown() override { Chance::Reset(); }
};

TEST_P(PriceDrawTest, EachPriceInItsRangeThenOneDrawPerDrugOffTheMarket)
{
	const DrawCase& c = GetParam();
	std::vector<int> draws = c.draws;
	draws.push_back(kLeftOver);
	Chance::ScriptDraws(draws);
	EXPECT_EQ(DrawPrices(c.offTheMarket), c.prices);
	EXPECT_EQ(Chance::PendingDraws(), 1) << "the draw takes exactly its own draws";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriceDrawTest,
    testing::Values(DrawCase{"LowestOfEachRange",
                             {0, 0, 0, 0, 0, 0, 0, 0},
                             0,
                             {1000, 15000, 10, 1000, 5000, 300, 600, 70}},
                    DrawCase{"HighestOfEachRange",
                             {3499, 14999, 49, 2499, 8999, 599, 749, 179},
                             0,
                             {4499, 29999, 59, 3499, 13999, 899, 1349, 249}},
                    // A draw is cut to its span: one span more gives the base again.
                    DrawCase{"DrawsCutToTheSpan",
                             {3500, 15001, 50, 2502, 9003, 600, 1500, 180 * 7 + 1},
                             0,
                             {1000, 15001, 10, 1002, 5003, 300, 600, 71}},
                    DrawCase{"ThreeDifferentDrugsOff",
                             {0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 7},
                             3,
                             {1000, 0, 10, 1000, 0, 300, 600, 0}},
                    DrawCase{"TheSameDrugTwice",
                             {0, 0, 0, 0, 0, 0, 0, 0, 2, 10, 8},
                             3,
                             {0, 15000, 0, 1000, 5000, 300, 600, 70}},
                    DrawCase{"OneDrugThreeTimes",
                             {0, 0, 0, 0, 0, 0, 0, 0, 13, 5, 21},
                             3,
                             {1000, 15000, 10, 1000, 5000, 0, 600, 70}}),
    CaseName<DrawCase>);

// Every draw reseeds with the time, so two in the same second agree, and a move takes one to
// three drugs off.
TEST_F(ChanceScripted, TwoDrawsInTheSameSecondAgree)
{
	Chance::FixClock(1700000000);
	const Prices first = DrawPrices(kDrugsOffTheMarket);
	const Prices second = DrawPrices(kDrugsOffTheMarket);
	EXPECT_EQ(first, second);
	int off = 0;
	for (int32 i = 0; i < kDrugCount; i++) {
		if (first[i] == 0) {
			off++;
			continue;
		}
		EXPECT_GE(first[i], price_ranges[i].base) << "drug " << i;
		EXPECT_LT(first[i], price_ranges[i].base + price_ranges[i].span) << "drug " << i;
	}
	EXPECT_GE(off, 1);
	EXPECT_LE(off, 3);
}

struct SettleCase {
	const char* name;
	int32 cash;
	int32 bank;
	int32 debt;
	int32 weed;
	int32 acid;
	int32 cashAfter;
};

std::ostream& operator<<(std::ostream& out, const SettleCase& c)
{
	return out << c.name;
}

class SettleTest : public testing::TestWithParam<SettleCase> {
protected:
	void SetUp() override { Chance::Reset(); }
	void TearDown() override { Chance::Reset(); }
};

// The lowest price of every drug: Acid 1000, Weed 300.
const std::vector<int> kLowestPrices = {0, 0, 0, 0, 0, 0, 0, 0};

TEST_P(SettleTest, EverythingBecomesCashAndNoDrugGoesOffTheMarket)
{
	const SettleCase& c = GetParam();
	GameState state;
	state.player.setCash(c.cash);
	state.player.setBank(c.bank);
	state.player.setDebt(c.debt);
	state.player.addDrug(5, c.weed);
	state.player.addDrug(0, c.acid);
	state.prices = {0, 0, 0, 0, 0, 0, 0, 0};
	std::vector<int> draws = kLowestPrices;
	// Were a drug taken off the market, this draw would take Acid off and leave its holding
	// unsold; it must stay where it is.
	draws.push_back(0);
	Chance::ScriptDraws(draws);

	Settle(&state);

	EXPECT_EQ(Chance::PendingDraws(), 1) << "the settlement took a drug off the market";
	EXPECT_EQ(state.prices, (Prices{1000, 15000, 10, 1000, 5000, 300, 600, 70}));
	EXPECT_EQ(state.player.getCash(), c.cashAfter);
	EXPECT_EQ(state.player.getBank(), 0);
	EXPECT_EQ(state.player.getDebt(), 0);
	for (int32 i = 0; i < kDrugCount; i++)
		EXPECT_EQ(state.player.getDrugs(i), 0) << "drug " << i;
	EXPECT_EQ(state.player.getTotal(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettleTest,
    testing::Values(SettleCase{"NothingHeld", 2000, 0, 5500, 0, 0, -3500},
                    SettleCase{"SavingsLessDebtPlusHoldings", 100, 700, 300, 10, 2, 5500},
                    SettleCase{"AcidIsSoldToo", 0, 0, 0, 0, 7, 7000},
                    SettleCase{"AFortuneStopsAtTheTop", kMax, kMax, 0, 100, 0, kMax},
                    SettleCase{"AHugeDebtStopsAtTheBottom", kMin, 0, kMax, 0, 0, kMin},
                    // The debt is taken before the holdings are sold, so they bring some back.
                    SettleCase{"HoldingsAfterTheBottom", kMin, 0, kMax, 0, 1, kMin + 1000}),
    CaseName<SettleCase>);

struct VerdictCase {
	const char* name;
	bool shotDead;
	int32 cash;
	Verdict verdict;
};

std::ostream& operator<<(std::ostream& out, const VerdictCase& c)
{
	return out << c.name;
}

class VerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, JudgesTheFinalCash)
{
	EXPECT_EQ(JudgeGame(GetParam().shotDead, GetParam().cash), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictTest,
    testing::Values(VerdictCase{"DeadWhateverTheCash", true, 5000000, Verdict::kDead},
                    VerdictCase{"DeadInDebt", true, -1, Verdict::kDead},
                    VerdictCase{"InDebt", false, -1, Verdict::kLegsBroken},
                    VerdictCase{"NothingAtAll", false, 0, Verdict::kNoMoney},
                    VerdictCase{"TheStartingCash", false, 2000, Verdict::kNoMoney},
                    VerdictCase{"OneMore", false, 2001, Verdict::kNotHalfBad},
                    VerdictCase{"JustShortOfAMillion", false, 999999, Verdict::kNotHalfBad},
                    VerdictCase{"AMillion", false, 1000000, Verdict::kMillionaire},
                    VerdictCase{"Largest", false, kMax, Verdict::kMillionaire}),
    CaseName<VerdictCase>);

} // namespace
