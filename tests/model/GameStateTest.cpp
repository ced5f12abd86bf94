// One game's whole state as a value: a copy equals its original, and each part on its own
// makes two states differ; what the main window awaits names a drug only for a trade.
#include "GameState.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

// A state some way into a game, so that no part is at its start value.
GameState MidGame()
{
	// The change cases below are written against these exact values. When one is altered here,
	// check that the matching case still sets something different.
	GameState state;
	// A new player has 31 days, so this leaves 30, one more than the DaysLeft case sets.
	state.player.decreaseTimeLeft();
	state.player.addCash(1234);
	// The carried total becomes 20 with this, which the CarriedTotal case then moves to 21.
	state.player.addDrug(5, 20);
	state.player.setCoat(140);
	state.player.setGuns(1);
	state.location = "Bronx";
	// A price of 0 means off the market, here for drugs 1 and 5. That lets the cases cover both
	// directions: drug 1 comes back at 15000 and drug 7 drops from 100 to 0.
	state.prices = {1500, 0, 20, 1200, 6000, 0, 700, 100};
	// A purchase of drug 2 has two neighbours among the cases: the same kind with drug 3, and the
	// same drug as a sale. Comparing only the kind or only the drug would miss one of them.
	state.pendingAction = PendingAction::Purchase(2);
	return state;
}

struct ChangeCase {
	const char* name;
	// The change works on the state in place, so a row can reach the player's setters and the
	// plain members alike.
	std::function<void(GameState&)> change;
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& c)
{
	return out << c.name;
}

class GameStateChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(GameStateChangeTest, OnePartAloneMakesTheStatesDiffer)
{
	const GameState original = MidGame();
	GameState changed = original;
	// This has to hold before the change is made. If the copy already differed, the inequality
	// afterwards would prove nothing about the changed part.
	ASSERT_EQ(changed, original);
	GetParam().change(changed);
	EXPECT_FALSE(changed == original);
	// The original is compared with a newly built state and not with the copy, so a change that
	// leaked through shared storage would be seen.
	EXPECT_EQ(original, MidGame()) << "the copy shares nothing with its original";
}

// Each row touches one part, so a field forgotten in the comparison fails under its own name. The
// Bronx and bronx pair also fixes that locations are compared with regard to case.
INSTANTIATE_TEST_SUITE_P(
    Parts, GameStateChangeTest,
    testing::Values(
        ChangeCase{"Cash", [](GameState& s) { s.player.addCash(1); }},
        ChangeCase{"Debt", [](GameState& s) { s.player.addDebt(1); }},
        ChangeCase{"Savings", [](GameState& s) { s.player.addBank(1); }},
        ChangeCase{"Coat", [](GameState& s) { s.player.setCoat(141); }},
        ChangeCase{"Guns", [](GameState& s) { s.player.setGuns(0); }},
        ChangeCase{"OneDrugHeld", [](GameState& s) { s.player.setDrugs(7, 1); }},
        ChangeCase{"CarriedTotal", [](GameState& s) { s.player.setTotal(21); }},
        ChangeCase{"DaysLeft", [](GameState& s) { s.player.setTimeLeft(29); }},
        ChangeCase{"PoliceSquad", [](GameState& s) { s.player.setCopCount(2); }},
        ChangeCase{"PlayersLocationIndex", [](GameState& s) { s.player.setLocation(3); }},
        ChangeCase{"Location", [](GameState& s) { s.location = "Ghetto"; }},
        ChangeCase{"LocationCase", [](GameState& s) { s.location = "bronx"; }},
        ChangeCase{"APrice", [](GameState& s) { s.prices[0] = 1501; }},
        ChangeCase{"BackOnTheMarket", [](GameState& s) { s.prices[1] = 15000; }},
        ChangeCase{"OffTheMarket", [](GameState& s) { s.prices[7] = 0; }},
        ChangeCase{"AwaitsNothing", [](GameState& s) { s.pendingAction = PendingAction::None(); }},
        ChangeCase{"AwaitsAnotherDrug",
                   [](GameState& s) { s.pendingAction = PendingAction::Purchase(3); }},
        ChangeCase{"AwaitsASaleOfIt",
                   [](GameState& s) { s.pendingAction = PendingAction::Sale(2); }},
        ChangeCase{"AwaitsTheBank", [](GameState& s) { s.pendingAction = PendingAction::Bank(); }}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(GameStateTest, ANewGameStartsNowhereWithNoPricesAndAwaitsNothing)
{
	const GameState state;
	// The player in a new state must equal one built on its own, so GameState adds no start values
	// to it.
	EXPECT_EQ(state.player, Player());
	EXPECT_TRUE(state.location.empty());
	for (int32 i = 0; i < kDrugCount; i++) {
		EXPECT_EQ(state.prices[i], 0) << "drug " << i;
		// The price and the question are checked together because the market status follows from a
		// price of zero.
		EXPECT_TRUE(state.IsOffTheMarket(i)) << "drug " << i;
	}
	EXPECT_EQ(state.pendingAction, PendingAction::None());
}

TEST(GameStateTest, AssignmentReplacesEveryPart)
{
	// The target starts as a new game, which differs from MidGame in player, location, prices and
	// awaited action, so a part left out of the assignment would show.
	GameState state;
	const GameState other = MidGame();
	state = other;
	EXPECT_EQ(state, other);
	// Drug 0 costs 1500 and drug 1 costs 0, so one query of each kind confirms that the prices
	// came across.
	EXPECT_FALSE(state.IsOffTheMarket(0));
	EXPECT_TRUE(state.IsOffTheMarket(1));
}

// For what is not a trade, drug is expected to be 0. That is also a real drug's number, so code
// must ask IsTrade before it trusts the value.
struct ActionCase {
	const char* name;
	PendingAction action;
	PendingAction::Kind kind;
	int32 drug;
	bool trade;
	bool moneyVisit;
};

std::ostream& operator<<(std::ostream& out, const ActionCase& c)
{
	return out << c.name;
}

class PendingActionTest : public testing::TestWithParam<ActionCase> {};

TEST_P(PendingActionTest, SaysWhatIsAwaited)
{
	const ActionCase& c = GetParam();
	EXPECT_EQ(c.action.kind(), c.kind);
	EXPECT_EQ(c.action.drug(), c.drug);
	EXPECT_EQ(c.action.IsTrade(), c.trade);
	EXPECT_EQ(c.action.IsMoneyVisit(), c.moneyVisit);
	// These three answers are worked out from the expected kind, so a row cannot contradict
	// itself. IsTrade and IsMoneyVisit each cover two kinds and are spelled out in the rows
	// instead.
	EXPECT_EQ(c.action.IsNone(), c.kind == PendingAction::Kind::kNone);
	EXPECT_EQ(c.action.IsSale(), c.kind == PendingAction::Kind::kSale);
	EXPECT_EQ(c.action.IsPurchase(), c.kind == PendingAction::Kind::kPurchase);
}

using Kind = PendingAction::Kind;

// Drugs 0 and 7 are the ends of the range of eight. The rows with drug 0 matter most, since there
// only the kind separates a sale or purchase from awaiting nothing. The first row also fixes that
// a default-built action awaits nothing.
INSTANTIATE_TEST_SUITE_P(
    Actions, PendingActionTest,
    testing::Values(
        ActionCase{"Nothing", PendingAction(), Kind::kNone, 0, false, false},
        ActionCase{"SaleOfAcid", PendingAction::Sale(0), Kind::kSale, 0, true, false},
        ActionCase{"SaleOfSpeed", PendingAction::Sale(7), Kind::kSale, 7, true, false},
        ActionCase{"PurchaseOfAcid", PendingAction::Purchase(0), Kind::kPurchase, 0, true, false},
        ActionCase{"PurchaseOfSpeed", PendingAction::Purchase(7), Kind::kPurchase, 7, true, false},
        ActionCase{"LoanShark", PendingAction::LoanShark(), Kind::kLoanShark, 0, false, true},
        ActionCase{"Bank", PendingAction::Bank(), Kind::kBank, 0, false, true}),
    [](const testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

// The old codes told a sale of drug 0 from nothing only by the base they shared with the
// buttons; now no two different things compare equal.
TEST(PendingActionTest, EachAwaitedThingEqualsOnlyItself)
{
	// The list holds pairs that differ in one respect only: Sale(0) and Sale(1) in the drug,
	// Sale(0) and Purchase(0) in the kind. None, LoanShark and Bank report drug 0 as well, so
	// their kinds alone must keep them apart.
	const PendingAction all[] = {PendingAction::None(),      PendingAction::Sale(0),
	                             PendingAction::Sale(1),     PendingAction::Purchase(0),
	                             PendingAction::Purchase(1), PendingAction::LoanShark(),
	                             PendingAction::Bank()};
	for (size_t i = 0; i < std::size(all); i++) {
		// The inner loop starts at 0 and not at i, so each pair is compared in both orders and
		// each action with itself: 49 comparisons, of which the 7 with i == j must be equal.
		for (size_t j = 0; j < std::size(all); j++)
			EXPECT_EQ(all[i] == all[j], i == j) << i << " against " << j;
	}
}

} // namespace
