// Prices and travel: the price draw, a move, the same location, and the clock behind them.
#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "Chance.h"
#include "GameMessages.h"
#include "GameSession.h"
#include "LocationWindow.h"
#include "Looper.h"
#include "Player.h"
#include "SkelvaneApplication.h"
#include "WindowLock.h"

namespace {

using gametest::GameSession;
using gametest::ScriptPrices;

struct Range {
	int low;
	int high;
};

constexpr Range kRanges[8] = {{1000, 4499},  {15000, 29999}, {10, 59},    {1000, 3499},
                              {5000, 13999}, {300, 899},     {600, 1349}, {70, 249}};

const char* const kPlaces[] = {"Bronx",     "Ghetto",       "Central Park",
                               "Manhattan", "Coney Island", "Brooklyn"};

// Whatever the generator gives, every price lies in its range and one to three are off the
// market, over many seconds of the clock.
TEST(TravelTest, EveryPriceLiesInItsRangeAndOneToThreeAreOff)
{
	GameSession game;
	std::string at = "";
	for (int move = 0; move < 24; move++) {
		SCOPED_TRACE("move " + std::to_string(move));
		Chance::FixClock(1700000000 + 7919 * move);
		const std::string to = kPlaces[move % 6];
		if (!at.empty()) {
			ASSERT_TRUE(game.Jet(at));
		}
		ASSERT_TRUE(game.Travel(to));
		at = to;
		int off = 0;
		const gametest::MainLabels labels = game.Labels(to);
		for (int i = 0; i < 8; i++) {
			if (labels.prices[i] == "None") {
				off++;
				continue;
			}
			const int price = std::stoi(labels.prices[i]);
			EXPECT_EQ(labels.prices[i], std::to_string(price)) << "drug " << i;
			EXPECT_GE(price, kRanges[i].low) << "drug " << i;
			EXPECT_LE(price, kRanges[i].high) << "drug " << i;
		}
		EXPECT_GE(off, 1);
		EXPECT_LE(off, 3);
	}
}

// "Jet" and a location press in flight at once take the two windows' locks; they must not
// wait on each other.
TEST(TravelTest, JetAndAMoveInFlightTogetherDoNotDeadlock)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Bronx"));
	const BMessenger travel = game.App()->SelectionWindowMessenger();
	const BMessenger main = game.MainWindow();
	for (int i = 0; i < 300; i++) {
		ASSERT_EQ(main.SendMessage(kMsgJet), B_OK);
		ASSERT_EQ(travel.SendMessage(kMsgFirstLocation), B_OK);
	}
	ASSERT_TRUE(game.Robot().WaitIdle());
	EXPECT_TRUE(game.Robot().IsVisible("Bronx") != game.Robot().IsVisible("Jet"));
}

// The draw reseeds with the time, so two moves in the same second agree exactly.
TEST(TravelTest, TwoDrawsInTheSameSecondGiveTheSamePrices)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Bronx"));
	const gametest::MainLabels first = game.Labels("Bronx");
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(game.Travel("Ghetto"));
	EXPECT_EQ(game.Labels("Ghetto").prices, first.prices);
}

// The seed is the clock's second at every draw: another second draws other prices, and
// coming back to a second draws its prices again. A seed that never changed, or one taken
// only once, would fail one of the two.
TEST(TravelTest, EachDrawIsSeededWithTheSecondItHappensIn)
{
	GameSession game;
	const auto drawAt = [&](std::time_t now, const std::string& place,
	                        std::array<std::string, 8>* prices) {
		Chance::FixClock(now);
		ASSERT_TRUE(game.Travel(place));
		*prices = game.Labels(place).prices;
		ASSERT_TRUE(game.Jet(place));
	};
	std::array<std::string, 8> first, other, again;
	drawAt(1700000000, "Bronx", &first);
	drawAt(1700000001, "Ghetto", &other);
	drawAt(1700000000, "Manhattan", &again);
	EXPECT_NE(other, first);
	EXPECT_EQ(again, first);
}

// A fixed seed repeats the game: the same moves give the same prices whatever the clock says,
// the stream goes on from move to move instead of starting again, and another seed differs.
TEST(TravelTest, AFixedSeedRepeatsTheGameWhateverTheClock)
{
	using Moves = std::vector<std::array<std::string, 8>>;
	const auto play = [](unsigned seed, std::time_t clock) {
		Moves seen;
		GameSession game;
		Chance::FixSeed(seed);
		for (int move = 0; move < 4; move++) {
			Chance::FixClock(clock + 3600 * move);
			if (move > 0 && !game.Jet(kPlaces[move - 1]))
				return Moves();
			if (!game.Travel(kPlaces[move]))
				return Moves();
			seen.push_back(game.Labels(kPlaces[move]).prices);
		}
		return seen;
	};
	const Moves first = play(42, 1700000000);
	ASSERT_EQ(first.size(), 4u);
	EXPECT_EQ(play(42, 1800000000), first);
	EXPECT_NE(first[0], first[1]);
	EXPECT_NE(play(43, 1700000000), first);
}

TEST(TravelTest, EachMoveTakesADayAndAddsInterest)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Bronx"));
	ASSERT_TRUE(game.ChangePlayer([](Player& p) { p.setBank(1600); }));
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(game.Travel("Ghetto"));
	const gametest::MainLabels labels = game.Labels("Ghetto");
	EXPECT_EQ(labels.values[1], "$6187");
	EXPECT_EQ(labels.values[2], "$1700");
	EXPECT_EQ(labels.time, "Time remaining: 29 days.");
}

TEST(TravelTest, InterestOnHugeSumsStopsAtTheTopOfTheRange)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Bronx"));
	ASSERT_TRUE(game.ChangePlayer([](Player& p) {
		p.setDebt(2000000000);
		p.setBank(2100000000);
	}));
	ASSERT_TRUE(game.Jet("Bronx"));
	for (const char* place : {"Ghetto", "Brooklyn"}) {
		ASSERT_TRUE(game.Travel(place));
		const gametest::MainLabels labels = game.Labels(place);
		EXPECT_EQ(labels.values[1], "$2147483647") << place;
		EXPECT_EQ(labels.values[2], "$2147483647") << place;
		ASSERT_TRUE(game.Jet(place));
	}
}

// One price draw on its own: the draws given to it, how many drugs it takes off the market
// and the price labels it leaves. A draw is cut to its range by the remainder, so a draw at a
// range's span gives the base again; the drug taken off is a draw cut to the eight drugs.
struct DrawCase {
	const char* name;
	std::vector<int> draws;
	int offMarket;
	std::array<std::string, 8> prices;
};

std::ostream& operator<<(std::ostream& out, const DrawCase& c)
{
	return out << c.name;
}

class PriceDrawTest : public testing::TestWithParam<DrawCase> {};

constexpr int kLargest = std::numeric_limits<int>::max();

TEST_P(PriceDrawTest, TakesEachDrawModuloItsRange)
{
	const DrawCase& c = GetParam();
	GameSession game;
	ASSERT_TRUE(game.Travel("Bronx"));
	Chance::ScriptDraws(c.draws);
	ASSERT_TRUE(game.WithWindowLocked(game.MainWindow(), [&](BWindow& window) {
		auto& main = static_cast<LocationWindow&>(window);
		main.makeDrugPrices(c.offMarket);
		main.myChangeAllLabels();
	}));
	EXPECT_EQ(Chance::PendingDraws(), 0);
	EXPECT_EQ(game.Labels("Bronx").prices, c.prices);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, PriceDrawTest,
    testing::Values(DrawCase{"NothingWithheld",
                             {0, 1, 2, 3, 4, 5, 6, 7},
                             0,
                             {"1000", "15001", "12", "1003", "5004", "305", "606", "77"}},
                    DrawCase{"AtTheSpanGivesTheBase",
                             {3500, 15000, 50, 2500, 9000, 600, 750, 180},
                             0,
                             {"1000", "15000", "10", "1000", "5000", "300", "600", "70"}},
                    DrawCase{"AboveTheSpanWraps",
                             {3501, 15002, 53, 2504, 9005, 606, 757, 188},
                             0,
                             {"1001", "15002", "13", "1004", "5005", "306", "607", "78"}},
                    DrawCase{"LargestDraws",
                             {kLargest, kLargest, kLargest, kLargest, kLargest, kLargest, kLargest,
                              kLargest},
                             0,
                             {"3647", "23647", "57", "2147", "7647", "547", "997", "197"}},
                    DrawCase{"OffMarketDrawsAtAndAboveEight",
                             {0, 0, 0, 0, 0, 0, 0, 0, 8, 15, kLargest},
                             3,
                             {"None", "15000", "10", "1000", "5000", "300", "600", "None"}}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// isSameLocation, asked directly under the main window's lock as a move asks it.
struct SameCase {
	const char* name;
	const char* current; // nullptr: before the first move
	const char* asked;
	bool same;
};

std::ostream& operator<<(std::ostream& out, const SameCase& c)
{
	return out << c.name;
}

class SameLocationTest : public testing::TestWithParam<SameCase> {};

TEST_P(SameLocationTest, ComparesTheWholeTitleCaseSensitively)
{
	const SameCase& c = GetParam();
	GameSession game;
	if (c.current != nullptr) {
		ASSERT_TRUE(game.Travel(c.current));
		ASSERT_TRUE(game.Jet(c.current));
	}
	BMessenger main = game.MainWindow();
	ASSERT_TRUE(robot::LockWindow(main, "the main window"));
	BLooper* looper = nullptr;
	main.Target(&looper);
	auto* window = static_cast<LocationWindow*>(looper);
	EXPECT_EQ(window->isSameLocation(c.asked), c.same);
	window->Unlock();
}

INSTANTIATE_TEST_SUITE_P(Names, SameLocationTest,
                         testing::Values(SameCase{"BeforeTheFirstMove", nullptr, "Bronx", false},
                                         SameCase{"EmptyBeforeTheFirstMove", nullptr, "", false},
                                         SameCase{"Same", "Bronx", "Bronx", true},
                                         SameCase{"OtherCase", "Bronx", "bronx", false},
                                         SameCase{"Longer", "Bronx", "Bronx ", false},
                                         SameCase{"Shorter", "Bronx", "Bron", false},
                                         SameCase{"TwoWords", "Central Park", "Central Park", true},
                                         SameCase{"Other", "Bronx", "Ghetto", false}),
                         [](const testing::TestParamInfo<SameCase>& info) {
	                         return std::string(info.param.name);
                         });

} // namespace
