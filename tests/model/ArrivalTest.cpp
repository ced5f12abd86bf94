// An arrival's tests before the market's news: the police, the coat and gun offers, and the two
// purchases at the edge of what the cash covers.
#include "Arrival.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "DrawScript.h"
#include "Player.h"

namespace {

// The top of the 32-bit range, where a purchase must neither lose cash to overflow nor let the
// coat's room wrap.
constexpr int32 kMax = std::numeric_limits<int32>::max();

// One row sets the scripted draw and the two facts about the player that can rule a chase out, the
// days left and the amount carried.
struct PoliceCase {
	const char* name;
	int draw;
	int32 timeLeft;
	int32 carried;
	bool chase;
};

std::ostream& operator<<(std::ostream& out, const PoliceCase& c)
{
	return out << c.name;
}

class ArrivalPoliceTest : public testing::TestWithParam<PoliceCase> {};

// The draw is taken whether or not the player could be chased.
TEST_P(ArrivalPoliceTest, ChaseOnlyAPlayerWithDaysAndDope)
{
	const PoliceCase& c = GetParam();
	Player player;
	player.setTimeLeft(c.timeLeft);
	player.addDrug(3, c.carried);
	// The script must stay alive until AllTaken has run, because its destructor resets Chance and
	// drops the draw kept back as a marker.
	DrawScript script({c.draw});
	EXPECT_EQ(arrival::PoliceChase(player), c.chase);
	EXPECT_TRUE(DrawScript::AllTaken());
}

// The rows chase on 0, 7 and 14 and not on 6 or 8, which fits a one-in-seven test. The last two
// rows draw 0, which would bring the police, so their false can come only from the empty pockets
// or the spent days.
INSTANTIATE_TEST_SUITE_P(Police, ArrivalPoliceTest,
                         testing::Values(PoliceCase{"Come", 0, 30, 5, true},
                                         PoliceCase{"ComeOnAMultipleOfSeven", 14, 30, 5, true},
                                         PoliceCase{"StayAwayOneAbove", 8, 30, 5, false},
                                         PoliceCase{"StayAwayOneBelow", 6, 30, 5, false},
                                         PoliceCase{"OneUnitIsEnough", 0, 30, 1, true},
                                         PoliceCase{"LastDay", 7, 1, 100, true},
                                         PoliceCase{"NothingCarried", 0, 30, 0, false},
                                         PoliceCase{"NoDaysLeft", 0, 0, 5, false}),
                         [](const testing::TestParamInfo<PoliceCase>& info) {
	                         return std::string(info.param.name);
                         });

TEST(ArrivalTest, CoatOfferedOnAMultipleOfTen)
{
	// 9 and 11 stand on either side of 10, so a test for "ten or more" or "up to ten" would fail
	// here just as a wrong divisor would.
	const struct {
		int draw;
		bool offered;
	} cases[] = {{0, true}, {10, true}, {9, false}, {11, false}, {1, false}};
	for (const auto& c : cases) {
		// A fresh script in each pass resets Chance, so a draw left over from one row cannot feed
		// the next.
		DrawScript script({c.draw});
		EXPECT_EQ(arrival::CoatOffered(), c.offered) << "draw " << c.draw;
		EXPECT_TRUE(DrawScript::AllTaken()) << "draw " << c.draw;
	}
}

// No draw at all for the gun while the player has one.
TEST(ArrivalTest, GunOfferedOnlyToAPlayerWithoutOne)
{
	// The row with a gun scripts nothing. Only the marker draw is then pending, and a rule that
	// drew before looking at the guns would use it up and fail AllTaken.
	const struct {
		int32 guns;
		std::vector<int> draws;
		bool offered;
	} cases[] = {{0, {0}, true}, {0, {20}, true}, {0, {9}, false}, {1, {}, false}};
	for (const auto& c : cases) {
		Player player;
		player.setGuns(c.guns);
		DrawScript script(c.draws);
		EXPECT_EQ(arrival::GunOffered(player), c.offered) << c.guns << " guns";
		EXPECT_TRUE(DrawScript::AllTaken()) << c.guns << " guns";
	}
}

// In a row that buys nothing, cashAfter and coatAfter repeat the starting values, so a refusal
// must leave both untouched.
struct PurchaseCase {
	const char* name;
	int32 cash;
	int32 coat;
	bool bought;
	int32 cashAfter;
	int32 coatAfter;
};

std::ostream& operator<<(std::ostream& out, const PurchaseCase& c)
{
	return out << c.name;
}

class ArrivalCoatTest : public testing::TestWithParam<PurchaseCase> {};

TEST_P(ArrivalCoatTest, BuysWhatTheCashCovers)
{
	const PurchaseCase& c = GetParam();
	Player player;
	player.setCash(c.cash);
	player.setCoat(c.coat);
	// Goods are carried so that the later check of the total can tell whether changing coats loses
	// them.
	player.addDrug(1, 30);
	// The empty script shows that buying is settled by cash alone: one draw would already fail
	// AllTaken.
	DrawScript script({});
	EXPECT_EQ(arrival::BuyCoat(player), c.bought);
	EXPECT_TRUE(DrawScript::AllTaken());
	EXPECT_EQ(player.getCash(), c.cashAfter);
	EXPECT_EQ(player.getCoat(), c.coatAfter);
	EXPECT_EQ(player.getTotal(), 30);
	EXPECT_EQ(player.getGuns(), 0);
}

// A coat costs 200 and adds 40 of room: 200 in cash becomes 0 and 100 of room becomes 140, while
// 199 buys nothing. With room at kMax - 10, adding 40 would pass the range by 30, so kMax is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Coats, ArrivalCoatTest,
    testing::Values(PurchaseCase{"Exactly200", 200, 100, true, 0, 140},
                    PurchaseCase{"Only199", 199, 100, false, 199, 100},
                    PurchaseCase{"NoCash", 0, 100, false, 0, 100},
                    PurchaseCase{"InDebtInHand", -50, 100, false, -50, 100},
                    PurchaseCase{"OnTopOfABiggerOne", 2000, 140, true, 1800, 180},
                    PurchaseCase{"AFortune", kMax, 100, true, kMax - 200, 140},
                    // The room stops at the top of the range instead of wrapping round.
                    PurchaseCase{"RoomAtTheTop", 2000, kMax - 10, true, 1800, kMax}),
    [](const testing::TestParamInfo<PurchaseCase>& info) { return std::string(info.param.name); });

TEST(ArrivalTest, GunBoughtWithWhatTheCashCovers)
{
	// The gun costs 400, and the first two rows sit at the edge: 400 leaves 0, while 399 is
	// refused and kept whole.
	const struct {
		int32 cash;
		bool bought;
		int32 cashAfter;
	} cases[] = {{400, true, 0},
	             {399, false, 399},
	             {2000, true, 1600},
	             {0, false, 0},
	             {kMax, true, kMax - 400}};
	for (const auto& c : cases) {
		Player player;
		player.setCash(c.cash);
		DrawScript script({});
		EXPECT_EQ(arrival::BuyGun(player), c.bought) << "cash " << c.cash;
		EXPECT_TRUE(DrawScript::AllTaken());
		EXPECT_EQ(player.getCash(), c.cashAfter) << "cash " << c.cash;
		// A new player has no gun, so the count after the call is 1 exactly when the purchase went
		// through.
		EXPECT_EQ(player.getGuns(), c.bought ? 1 : 0) << "cash " << c.cash;
		// The coat keeps the 100 a new player starts with, since a gun must not change the room.
		EXPECT_EQ(player.getCoat(), 100);
	}
}

} // namespace
