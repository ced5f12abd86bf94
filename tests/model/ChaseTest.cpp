// The police chase move by move: the draws each answer takes, what the player is told, where
// the chase stands, and what is left of the player.
#include "Chase.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "DrawScript.h"
#include "Player.h"

namespace chase {

// What a failing case prints of a move.
void PrintTo(const Beat& beat, std::ostream* out)
{
	*out << "{news " << int(beat.news) << ", outcome " << int(beat.outcome)
	     << (beat.returnFire ? ", return fire}" : "}");
}

} // namespace chase

namespace {

using chase::Beat;
using chase::News;
using chase::Outcome;

// The ends of the 32-bit range, used as extreme draws and as extreme amounts of cash.
constexpr int32 kMax = std::numeric_limits<int32>::max();
constexpr int32 kMin = std::numeric_limits<int32>::min();

TEST(ChaseTest, OnlyASquadWithCopsLeftGivesChase)
{
	// kDeadCopCount is a marker kept in the cop count and not a number of cops, so it must end the
	// chase just as zero does.
	const struct {
		int32 cops;
		bool chases;
	} cases[] = {{3, true}, {1, true}, {5, true}, {0, false}, {chase::kDeadCopCount, false}};
	for (const auto& c : cases) {
		Player player;
		player.setCopCount(c.cops);
		EXPECT_EQ(chase::CopsLeft(player), c.chases) << c.cops << " cops";
	}
}

// The length of draws is part of what is expected: a row with one draw says that the move is
// settled without a second.
struct RunCase {
	const char* name;
	std::vector<int> draws;
	// Rows that give only news and outcome leave returnFire at its default, which PrintTo shows by
	// leaving the words out.
	Beat beat;
};

std::ostream& operator<<(std::ostream& out, const RunCase& c)
{
	return out << c.name;
}

class ChaseRunTest : public testing::TestWithParam<RunCase> {};

// Running touches nothing of the player: only a bust, told afterwards, does.
TEST_P(ChaseRunTest, DrawsAndTells)
{
	const RunCase& c = GetParam();
	DrawScript script(c.draws);
	// Run takes no player, so the result depends on the scripted draws alone.
	EXPECT_EQ(chase::Run(), c.beat);
	EXPECT_TRUE(DrawScript::AllTaken());
}

// A first draw that is no multiple of three gets away at once. Otherwise a second draw decides,
// and a multiple of five is a dead end: {3, 5} is busted, while {3, 4} is still chased. The
// largest draws follow the same path, as 2147483646 divides by three and 2147483645 by five.
INSTANTIATE_TEST_SUITE_P(
    Runs, ChaseRunTest,
    testing::Values(
        RunCase{"AwayOnOne", {1}, {News::kLostThem, Outcome::kEnded}},
        RunCase{"AwayOnTwo", {2}, {News::kLostThem, Outcome::kEnded}},
        // A multiple of three is not away, and takes a second draw.
        RunCase{"DeadEndOnZeros", {0, 0}, {News::kDeadEnd, Outcome::kBusted}},
        RunCase{"DeadEndOnMultiples", {3, 5}, {News::kDeadEnd, Outcome::kBusted}},
        RunCase{"StillChasedSaysNothing", {0, 1}, {News::kNothing, Outcome::kOn}},
        RunCase{"StillChasedOneShortOfADeadEnd", {3, 4}, {News::kNothing, Outcome::kOn}},
        RunCase{"LargestDraws", {kMax - 1, kMax - 2}, {News::kDeadEnd, Outcome::kBusted}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// The cops are given before and after the shot, so a row shows both what is told and whether the
// squad shrank.
struct FightCase {
	const char* name;
	int32 cops;
	int32 guns;
	std::vector<int> draws;
	Beat beat;
	int32 copsAfter;
};

std::ostream& operator<<(std::ostream& out, const FightCase& c)
{
	return out << c.name;
}

class ChaseFightTest : public testing::TestWithParam<FightCase> {};

TEST_P(ChaseFightTest, DrawsTellsAndCountsTheCops)
{
	const FightCase& c = GetParam();
	Player player;
	player.setCopCount(c.cops);
	player.setGuns(c.guns);
	// Ten units are carried so that a fight that wrongly took the dope would show in the total.
	player.addDrug(5, 10);
	DrawScript script(c.draws);
	EXPECT_EQ(chase::Fight(player), c.beat);
	EXPECT_TRUE(DrawScript::AllTaken());
	// The squad size is kept in the player, so Fight has to write a kill back there for the next
	// move to see it.
	EXPECT_EQ(player.getCopCount(), c.copsAfter);
	// Shooting is no bust and no death.
	EXPECT_EQ(player.getTimeLeft(), 31);
	// The dope is as set up above, and the cash and the days are those of a new player.
	EXPECT_EQ(player.getTotal(), 10);
	EXPECT_EQ(player.getCash(), 2000);
}

// With a gun, one draw decides, and a multiple of four kills: 0, 4, 8 and 12 hit, while 1, 3, 6
// and kMax, which leaves 3 over, miss. Return fire is expected after each shot that leaves a cop
// standing, so of the rows with a gun only the last cop's death goes without it.
INSTANTIATE_TEST_SUITE_P(
    Fights, ChaseFightTest,
    testing::Values(
        // Without a gun the exchange is lost: nothing drawn, nobody shoots.
        FightCase{"NoGun", 3, 0, {}, {News::kNoGun, Outcome::kOn}, 3},
        FightCase{"NoGunLastCop", 1, 0, {}, {News::kNoGun, Outcome::kOn}, 1},
        FightCase{"KillOneOfThree", 3, 1, {0}, {News::kKilledOne, Outcome::kOn, true}, 2},
        FightCase{"KillOneOfTwo", 2, 1, {8}, {News::kKilledOne, Outcome::kOn, true}, 1},
        // The last cop killed cannot shoot back, and the chase is over.
        FightCase{"KillTheLastCop", 1, 1, {4}, {News::kKilledOne, Outcome::kEnded}, 0},
        FightCase{"MoreCopsThanTheSquad", 5, 1, {12}, {News::kKilledOne, Outcome::kOn, true}, 4},
        FightCase{"MissOnOne", 3, 1, {1}, {News::kMissed, Outcome::kOn, true}, 3},
        FightCase{"MissOnThree", 1, 1, {3}, {News::kMissed, Outcome::kOn, true}, 1},
        FightCase{"MissOnSix", 2, 1, {6}, {News::kMissed, Outcome::kOn, true}, 2},
        FightCase{"MissOnTheLargestDraw", 1, 1, {kMax}, {News::kMissed, Outcome::kOn, true}, 1}),
    [](const testing::TestParamInfo<FightCase>& info) { return std::string(info.param.name); });

// The flag dead picks the expected days and cop count, the two values in which a death shows on
// the player.
struct ReturnFireCase {
	const char* name;
	std::vector<int> draws;
	Beat beat;
	bool dead;
};

std::ostream& operator<<(std::ostream& out, const ReturnFireCase& c)
{
	return out << c.name;
}

class ChaseReturnFireTest : public testing::TestWithParam<ReturnFireCase> {};

// Death is the only lasting harm: no days left, the squad marked for the game-over window. A
// wound is a bust, which the chase tells and takes afterwards.
TEST_P(ChaseReturnFireTest, DrawsTellsAndMayKill)
{
	const ReturnFireCase& c = GetParam();
	Player player;
	// Two cops and 17 days differ from the 0 and -1 that a death leaves, so a missing or unwanted
	// write to either shows up.
	player.setCopCount(2);
	player.setTimeLeft(17);
	player.addDrug(2, 7);
	DrawScript script(c.draws);
	EXPECT_EQ(chase::ReturnFire(player), c.beat);
	EXPECT_TRUE(DrawScript::AllTaken());
	EXPECT_EQ(player.getTimeLeft(), c.dead ? 0 : 17);
	EXPECT_EQ(player.getCopCount(), c.dead ? -1 : 2);
	// Even a wound, whose outcome is a bust, leaves dope and cash alone here, because Bust takes
	// them in a separate call.
	EXPECT_EQ(player.getTotal(), 7);
	EXPECT_EQ(player.getCash(), 2000);
}

// The first draw hits on a multiple of five and the second, taken only after a hit, kills on a
// multiple of five. So {11} misses with one draw, {5, 1} wounds and {10, 25} kills.
INSTANTIATE_TEST_SUITE_P(
    ReturnFire, ChaseReturnFireTest,
    testing::Values(
        ReturnFireCase{"MissOnOne", {1}, {News::kTheyMissed, Outcome::kOn}, false},
        ReturnFireCase{"MissOnFour", {4}, {News::kTheyMissed, Outcome::kOn}, false},
        ReturnFireCase{"MissOneAboveAHit", {11}, {News::kTheyMissed, Outcome::kOn}, false},
        ReturnFireCase{"WoundIsABust", {5, 1}, {News::kWounded, Outcome::kBusted}, false},
        ReturnFireCase{"WoundOneShortOfDeath", {0, 4}, {News::kWounded, Outcome::kBusted}, false},
        ReturnFireCase{"ShotDead", {0, 0}, {News::kDied, Outcome::kEnded}, true},
        ReturnFireCase{"ShotDeadOnMultiples", {10, 25}, {News::kDied, Outcome::kEnded}, true}),
    [](const testing::TestParamInfo<ReturnFireCase>& info) {
	    return std::string(info.param.name);
    });

// The days must be set to zero outright: taking one day off would pass with 1 day left but leave
// 29 of 30.
TEST(ChaseTest, DeathOnTheLastDayAndMidGameLeavesNoDays)
{
	for (int32 days : {1, 30}) {
		Player player;
		player.setTimeLeft(days);
		// Two zeros are a hit and then a death.
		DrawScript script({0, 0});
		EXPECT_EQ(chase::ReturnFire(player).news, News::kDied);
		EXPECT_EQ(player.getTimeLeft(), 0) << days << " days";
	}
}

struct BustCase {
	int32 cash;
	// Integer division rounds toward zero, so -3 becomes -1, where a right shift would usually
	// give -2. At the ends of the range, 2147483647 gives 1073741823 and -2147483648 gives exactly
	// half.
	int32 cashAfter;
};

std::ostream& operator<<(std::ostream& out, const BustCase& c)
{
	return out << "cash " << c.cash;
}

class ChaseBustTest : public testing::TestWithParam<BustCase> {};

// Bust gives back no news: it only changes the player, so the test sets up each field first and
// then reads them back one by one.
TEST_P(ChaseBustTest, TakesTheDopeAndHalfTheCash)
{
	const BustCase& c = GetParam();
	Player player;
	player.setCash(c.cash);
	player.setDebt(5500);
	player.setBank(123);
	player.setCoat(140);
	player.setGuns(1);
	player.setTimeLeft(12);
	player.setCopCount(2);
	// Each of the eight drugs gets its own amount, 1 to 8 and 36 in total, so a bust that skipped
	// one of them would leave something to find.
	for (int32 i = 0; i < 8; i++)
		player.addDrug(i, i + 1);
	// A bust takes no draw, since its losses are fixed once it happens.
	DrawScript script({});
	chase::Bust(player);
	EXPECT_TRUE(DrawScript::AllTaken());
	EXPECT_EQ(player.getCash(), c.cashAfter);
	for (int32 i = 0; i < 8; i++)
		EXPECT_EQ(player.getDrugs(i), 0) << "drug " << i;
	// The total is held apart from the amounts of the single drugs and can be set on its own, so
	// emptying the drugs does not prove that it was cleared.
	EXPECT_EQ(player.getTotal(), 0);
	// Nothing else is the police's business.
	EXPECT_EQ(player.getDebt(), 5500);
	EXPECT_EQ(player.getBank(), 123);
	EXPECT_EQ(player.getCoat(), 140);
	EXPECT_EQ(player.getGuns(), 1);
	EXPECT_EQ(player.getTimeLeft(), 12);
	EXPECT_EQ(player.getCopCount(), 2);
}

// Halves truncate toward zero, a debt in hand too.
INSTANTIATE_TEST_SUITE_P(Busts, ChaseBustTest,
                         testing::Values(BustCase{2000, 1000}, BustCase{2001, 1000}, BustCase{1, 0},
                                         BustCase{0, 0}, BustCase{-3, -1},
                                         BustCase{kMax, 1073741823}, BustCase{kMin, -1073741824}));

} // namespace
