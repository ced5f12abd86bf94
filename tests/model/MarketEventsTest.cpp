// The market's news row by row: when a row fires, and what it does to its drug's price and to
// the coat's contents.
#include "MarketEvents.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "DrawScript.h"
#include "Player.h"

namespace {

constexpr int32 kMax = std::numeric_limits<int32>::max();
constexpr int32 kAcid = 0, kCocaine = 1, kLudes = 2, kPcp = 3;

// The chance of each row, as the game was designed with it.
constexpr int32 kOneIn[kMarketEventCount] = {13, 20, 25, 13, 35, 15, 25, 20, 20,
                                             17, 35, 17, 10, 11, 55, 45, 35};

class MarketFiresTest : public testing::TestWithParam<int> {};

// On a multiple of its chance and not one off it; never for a drug not sold today, though the
// draw is taken all the same.
TEST_P(MarketFiresTest, FiresOnAMultipleForADrugOnSale)
{
	const MarketEvent& event = market_events[GetParam()];
	const int32 n = kOneIn[GetParam()];
	EXPECT_EQ(event.oneIn, n);
	const struct {
		int draw;
		int32 price;
		bool fires;
	} cases[] = {{0, 1, true},        {n, 500, true}, {3 * n, kMax, true}, {n - 1, 500, false},
	             {n + 1, 500, false}, {0, 0, false},  {n, 0, false}};
	for (const auto& c : cases) {
		DrawScript script({c.draw});
		EXPECT_EQ(event.Fires(c.price), c.fires) << "draw " << c.draw << ", price " << c.price;
		EXPECT_TRUE(DrawScript::AllTaken());
	}
}

INSTANTIATE_TEST_SUITE_P(Rows, MarketFiresTest, testing::Range(0, int(kMarketEventCount)),
                         [](const testing::TestParamInfo<int>& info) {
	                         return "Row" + std::to_string(info.param);
                         });

struct ApplyCase {
	const char* name;
	int row;
	int32 price;
	int32 coat;
	int32 carried;
	int32 priceAfter;
	int32 found;
};

std::ostream& operator<<(std::ostream& out, const ApplyCase& c)
{
	return out << c.name;
}

class MarketApplyTest : public testing::TestWithParam<ApplyCase> {};

TEST_P(MarketApplyTest, ChangesThePriceAndFillsTheRoomLeft)
{
	const ApplyCase& c = GetParam();
	const MarketEvent& event = market_events[c.row];
	Player player;
	player.setCoat(c.coat);
	// What the coat holds already is all Speed, which no row concerns.
	player.addDrug(7, c.carried);
	int32 price = c.price;
	DrawScript script({});
	EXPECT_EQ(event.Apply(price, player), c.found);
	EXPECT_TRUE(DrawScript::AllTaken());
	EXPECT_EQ(price, c.priceAfter);
	EXPECT_EQ(player.getDrugs(event.drug), c.found);
	EXPECT_EQ(player.getTotal(), c.carried + c.found);
	EXPECT_EQ(player.getCoat(), c.coat);
	EXPECT_EQ(player.getCash(), 2000);
}

// Prices at the ends of each drug's daily range; finds against the room left in the coat.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarketApplyTest,
    testing::Values(
        ApplyCase{"WeedBustLowest", 0, 300, 100, 0, 1200, 0},
        ApplyCase{"WeedBustHighest", 0, 899, 100, 0, 3596, 0},
        ApplyCase{"CocaineAddictsHighest", 10, 29999, 100, 0, 239992, 0},
        ApplyCase{"HeroinAddictsHighest", 6, 13999, 100, 0, 111992, 0},
        ApplyCase{"LudesBustLowest", 3, 10, 100, 0, 40, 0},
        // A price beyond all reason stops at the top of the range instead of going negative.
        ApplyCase{"MultipliedPriceStopsAtTheTop", 6, 300000000, 100, 0, kMax, 0},
        ApplyCase{"AcidFloodLowest", 11, 1000, 100, 0, 125, 0},
        ApplyCase{"AcidFloodTruncates", 11, 4499, 100, 0, 562, 0},
        ApplyCase{"WeedFreighterLowest", 12, 300, 100, 0, 75, 0},
        ApplyCase{"WeedFreighterTruncates", 12, 899, 100, 0, 224, 0},
        // The cheapest Ludes there can be stay on the market at 1.
        ApplyCase{"LudesRaidLowest", 13, 10, 100, 0, 1, 0},
        ApplyCase{"LudesRaidHighest", 13, 59, 100, 0, 7, 0},
        // A price row gives nothing, whatever the room.
        ApplyCase{"PriceRowInAFullCoat", 0, 500, 100, 100, 2000, 0},
        ApplyCase{"FoundCocaine", 14, 16000, 100, 0, 16000, 3},
        ApplyCase{"FoundAcidWithRoomToSpare", 15, 1500, 100, 0, 1500, 6},
        ApplyCase{"FoundAcidFillsTheRoomExactly", 15, 1500, 100, 94, 1500, 6},
        ApplyCase{"FoundAcidWith95Of100", 15, 1500, 100, 95, 1500, 5},
        ApplyCase{"FoundAcidOnePocketLeft", 15, 1500, 100, 99, 1500, 1},
        ApplyCase{"FoundAcidFullCoat", 15, 1500, 100, 100, 1500, 0},
        // More carried than the coat holds is no room, not negative room.
        ApplyCase{"FoundPcpOverfullCoat", 16, 1200, 100, 130, 1200, 0},
        ApplyCase{"FoundPcpInTheLargestCoat", 16, 1200, kMax, kMax - 2, 1200, 2}),
    [](const testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

// Rows on the same drug compound in row order, and finds share the room that is left.
TEST(MarketEventsTest, RowsOfOneArrivalAddUp)
{
	int32 heroin = 6000;
	Player player;
	market_events[2].Apply(heroin, player);
	market_events[6].Apply(heroin, player);
	EXPECT_EQ(heroin, 192000);

	player.addDrug(kLudes, 92);
	int32 cocaine = 16000, acid = 1500, pcp = 1200;
	EXPECT_EQ(market_events[14].Apply(cocaine, player), 3);
	EXPECT_EQ(market_events[15].Apply(acid, player), 5);
	EXPECT_EQ(market_events[16].Apply(pcp, player), 0);
	EXPECT_EQ(player.getDrugs(kCocaine), 3);
	EXPECT_EQ(player.getDrugs(kAcid), 5);
	EXPECT_EQ(player.getDrugs(kPcp), 0);
	EXPECT_EQ(player.getTotal(), 100);
}

} // namespace
