// The player's state: start values, the passing of a day, and sums that never wrap.
#include "Player.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace {

// Exercises Player through its setters, operations and getters, starting from a newly made one in
// each case. The day table sets debt, savings and days left, passes one day and reads all three
// back. The change table keeps an operation and a getter in each row, so one body can test drugs,
// cash, debt and savings alike. Whatever a row does not set keeps its start value, which some
// expected results build on.
constexpr int32 kMax = std::numeric_limits<int32>::max();
constexpr int32 kMin = std::numeric_limits<int32>::min();

TEST(PlayerTest, StartsWithTheGamesStartValues)
{
	const Player player;
	for (int32 i = 0; i < 8; i++)
		EXPECT_EQ(player.getDrugs(i), 0) << "drug " << i;
	EXPECT_EQ(player.getTotal(), 0);
	EXPECT_EQ(player.getCash(), 2000);
	// This debt reaches the round 5500 after the first day's interest: 4889 / 8 is 611 rounded
	// down, and 4889 + 611 = 5500.
	EXPECT_EQ(player.getDebt(), 4889);
	EXPECT_EQ(player.getBank(), 0);
	EXPECT_EQ(player.getCoat(), 100);
	EXPECT_EQ(player.getGuns(), 0);
	EXPECT_EQ(player.getLocation(), 0);
	EXPECT_EQ(player.getTimeLeft(), 31);
	EXPECT_EQ(player.getCopCount(), 3);
}

// One day on a player with the given debt and savings.
struct DayCase {
	const char* name;
	int32 debt;
	int32 bank;
	int32 debtAfter;
	int32 bankAfter;
};

std::ostream& operator<<(std::ostream& out, const DayCase& c)
{
	return out << c.name;
}

class PlayerDayTest : public testing::TestWithParam<DayCase> {};

TEST_P(PlayerDayTest, AddsInterestAndTakesADay)
{
	const DayCase& c = GetParam();
	Player player;
	player.setDebt(c.debt);
	player.setBank(c.bank);
	player.setTimeLeft(5);
	// One call does the whole day: interest on the debt, interest on the savings and one day off
	// the count.
	player.decreaseTimeLeft();
	EXPECT_EQ(player.getDebt(), c.debtAfter);
	EXPECT_EQ(player.getBank(), c.bankAfter);
	EXPECT_EQ(player.getTimeLeft(), 4);
}

// Debt grows by an eighth and savings by a sixteenth, each rounded down, so 7 and 15 earn nothing
// while 8 and 16 earn 1. For -9 the eighth rounds down to -2, giving -11. The largest debt that
// still fits is 1908874353: its interest of 238609294 brings it to exactly 2147483647. Beyond that
// the sum stops at the end of the range.
INSTANTIATE_TEST_SUITE_P(
    Days, PlayerDayTest,
    testing::Values(DayCase{"StartValues", 4889, 0, 5500, 0},
                    DayCase{"DebtTooSmallForInterest", 7, 15, 7, 15},
                    DayCase{"FirstSavingsInterest", 8, 16, 9, 17},
                    // Arithmetic shifts round a negative value towards minus infinity.
                    DayCase{"NegativeValuesRoundDown", -9, -17, -11, -19},
                    DayCase{"LargestDebtWithoutSaturation", 1908874353, 2021161080, 2147483647,
                            2147483647},
                    DayCase{"HugeDebtStopsAtTheTop", 2000000000, 2100000000, kMax, kMax},
                    DayCase{"MaximumStaysMaximum", kMax, kMax, kMax, kMax},
                    DayCase{"HugeCreditStopsAtTheBottom", kMin, -2100000000, kMin, kMin}),
    [](const testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

// The count has no floor at zero, so code that looks for the end of the game must not rely on it
// staying at 0.
TEST(PlayerTest, DaysGoOnBelowZero)
{
	Player player;
	player.setTimeLeft(0);
	player.decreaseTimeLeft();
	EXPECT_EQ(player.getTimeLeft(), -1);
}

// An operation on a fresh player and what it leaves.
struct ChangeCase {
	const char* name;
	std::function<void(Player&)> change;
	// Takes the player as const, so reading the result cannot alter what the change left.
	std::function<int32(const Player&)> read;
	int32 expected;
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& c)
{
	return out << c.name;
}

class PlayerChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(PlayerChangeTest, LeavesTheExpectedValue)
{
	const ChangeCase& c = GetParam();
	Player player;
	c.change(player);
	EXPECT_EQ(c.read(player), c.expected);
}

// These small functions give the table's read column one common signature. Drug2 and Drug4 fix the
// drug's index, since that column passes nothing but the player.
int32 Cash(const Player& p)
{
	return p.getCash();
}
int32 Debt(const Player& p)
{
	return p.getDebt();
}
int32 Bank(const Player& p)
{
	return p.getBank();
}
int32 Total(const Player& p)
{
	return p.getTotal();
}
int32 Drug2(const Player& p)
{
	return p.getDrugs(2);
}
int32 Drug4(const Player& p)
{
	return p.getDrugs(4);
}

// addDrug moves the entry and the total together, so 5 and then -3 leave 2 in both. setDrugs
// writes the entry alone: after 10 units are set to 0 the total is still 10, and a caller has to
// keep the two in step. The total has a limit of its own: with drug 2 at kMax, one unit of drug 3
// fits its entry but not the sum. The row that lands exactly on kMax shows that the stop does not
// come one too early.
INSTANTIATE_TEST_SUITE_P(
    Changes, PlayerChangeTest,
    testing::Values(
        ChangeCase{"AddDrugKeepsEntry", [](Player& p) { p.addDrug(2, 5), p.addDrug(2, -3); }, Drug2,
                   2},
        ChangeCase{"AddDrugKeepsTotal", [](Player& p) { p.addDrug(2, 5), p.addDrug(2, -3); }, Total,
                   2},
        ChangeCase{"SetDrugsLeavesTotal", [](Player& p) { p.addDrug(4, 10), p.setDrugs(4, 0); },
                   Total, 10},
        ChangeCase{"SetDrugsSetsEntry", [](Player& p) { p.addDrug(4, 10), p.setDrugs(4, 0); },
                   Drug4, 0},
        ChangeCase{"CashMayGoNegative", [](Player& p) { p.addCash(-2500); }, Cash, -500},
        ChangeCase{"CashStopsAtTheTop", [](Player& p) { p.setCash(kMax - 10), p.addCash(11); },
                   Cash, kMax},
        ChangeCase{"CashStopsAtTheBottom", [](Player& p) { p.setCash(kMin + 10), p.addCash(-11); },
                   Cash, kMin},
        ChangeCase{"CashUpToTheTopExactly", [](Player& p) { p.setCash(kMax - 10), p.addCash(10); },
                   Cash, kMax},
        ChangeCase{"DebtStopsAtTheTop", [](Player& p) { p.setDebt(kMax), p.addDebt(1); }, Debt,
                   kMax},
        ChangeCase{"BankStopsAtTheBottom", [](Player& p) { p.setBank(kMin), p.addBank(-1); }, Bank,
                   kMin},
        ChangeCase{"DrugStopsAtTheTop", [](Player& p) { p.addDrug(2, kMax), p.addDrug(2, 1); },
                   Drug2, kMax},
        ChangeCase{"TotalStopsAtTheTop", [](Player& p) { p.addDrug(2, kMax), p.addDrug(3, 1); },
                   Total, kMax}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

} // namespace
