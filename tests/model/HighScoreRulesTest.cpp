// The table of the five best results: who earns a row, where it goes, and what moves down.
#include "HighScoreRules.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "CaseName.h"

namespace {

using Names = std::array<std::string, 5>;
using Scores = std::array<int32, 5>;

// Names and scores are separate arrays joined only by their index, best first, so an insertion has
// to shift both by the same rows.
const Names kNames = {"a", "b", "c", "d", "e"};
const Scores kScores = {5000, 4000, 3000, 2000, 1000};

// The place counts from 0 at the top, and -1 means that no row was reached.
struct InsertCase {
	const char* name;
	Scores scores;
	int32 cash;
	bool earns;
	int32 place;
	Names namesAfter;
	Scores scoresAfter;
};

std::ostream& operator<<(std::ostream& out, const InsertCase& c)
{
	return out << c.name;
}

class HighScoreInsertTest : public testing::TestWithParam<InsertCase> {};

TEST_P(HighScoreInsertTest, GoesAboveTheFirstRowItReaches)
{
	const InsertCase& c = GetParam();
	// Earning a row is decided from the last score alone, without a look at the rest of the table.
	EXPECT_EQ(EarnsHighScore(c.scores[4], c.cash), c.earns);
	EXPECT_EQ(HighScorePlace(c.scores, c.cash), c.place);
	// InsertHighScore changes the arrays through pointers, so each case works on copies and leaves
	// the shared constants as they are.
	Names names = kNames;
	Scores scores = c.scores;
	InsertHighScore(&names, &scores, "new", c.cash);
	EXPECT_EQ(names, c.namesAfter);
	EXPECT_EQ(scores, c.scoresAfter);
}

// The place is the first row whose score is not above the cash: 4000 passes 5000 and stops at
// index 1. Earning is stricter and needs more than the last score. With 1000 the two part: nothing
// is earned, yet the place is 4 and an insertion replaces "e". With 999 no row is reached and the
// insertion changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreInsertTest,
    testing::Values(
        InsertCase{"Best",
                   kScores,
                   9000,
                   true,
                   0,
                   {"new", "a", "b", "c", "d"},
                   {9000, 5000, 4000, 3000, 2000}},
        // A tie goes above the row it ties with.
        InsertCase{"TiesTheSecond",
                   kScores,
                   4000,
                   true,
                   1,
                   {"a", "new", "b", "c", "d"},
                   {5000, 4000, 4000, 3000, 2000}},
        InsertCase{"JustAboveTheLast",
                   kScores,
                   1001,
                   true,
                   4,
                   {"a", "b", "c", "d", "new"},
                   {5000, 4000, 3000, 2000, 1001}},
        // Equal to the last row earns no place, and the window asks no name for it.
        InsertCase{"TiesTheLast",
                   kScores,
                   1000,
                   false,
                   4,
                   {"a", "b", "c", "d", "new"},
                   {5000, 4000, 3000, 2000, 1000}},
        InsertCase{"BelowEveryRow", kScores, 999, false, -1, kNames, kScores},
        InsertCase{"FirstOfAnEmptyTable",
                   {0, 0, 0, 0, 0},
                   1,
                   true,
                   0,
                   {"new", "a", "b", "c", "d"},
                   {1, 0, 0, 0, 0}},
        InsertCase{
            "InDebtOnAnEmptyTable", {0, 0, 0, 0, 0}, -1, false, -1, kNames, {0, 0, 0, 0, 0}}),
    CaseName<InsertCase>);

} // namespace
