// The bank and the loan shark: the loan limit where its three rules meet, each amount's
// refusals in their order, the buttons' refusals, and what follows a visit's window.
#include "MoneyRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "CaseName.h"

namespace {

// Feeds rows of starting values and expected results to the money rules, so that one test body
// serves each table. The limit table calls LoanLimit alone; the amount table runs Deposit,
// Withdraw, Repay and Borrow through one shared signature and looks at cash, debt and savings
// afterwards. Single tests cover the limit a refused loan reports and the two checks that take no
// amount, CheckRepay and CheckBorrow. The last table pairs a pending action with what follows when
// its window closes. The expected amounts are written out as numbers, so a changed rule shows up
// as a failing row.
constexpr int32 kMax = std::numeric_limits<int32>::max();

struct LimitCase {
	const char* name;
	int32 cash;
	// May be negative, and then even a loan of 0 is over the limit: cash of 1000000000 gives
	// 999999999 - 1000000000 = -1.
	int64 limit;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c)
{
	return out << c.name;
}

class LoanLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LoanLimitTest, ThirtyTimesTheCashAtLeastTheSmallestLoanAndNeverPastTheCap)
{
	const LimitCase& c = GetParam();
	EXPECT_EQ(LoanLimit(c.cash), c.limit);
	if (c.limit >= 0) {
		// Checks the row's own numbers against the cap, so a wrong row cannot simply agree with a
		// rule that lends too much. The tightest rows land exactly on it: 32258065 + 967741934 =
		// 999999999.
		EXPECT_LE(int64(c.cash) + c.limit, kMostCashAfterLoan);
	}
}

// The smallest loan gives way at 184: 30 * 183 = 5490 is raised to 5500, while 30 * 184 = 5520
// stands. At the other end the room under the cap takes over: for 32258064 it is 967741935, just
// above thirty times the cash, but for 32258065 it is 967741934, below 967741950. The cap also
// beats the smallest loan, so at 999999999 the limit is 0 and not 5500.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoanLimitTest,
    testing::Values(LimitCase{"NoCash", 0, 5500}, LimitCase{"Hundred", 100, 5500},
                    LimitCase{"ThirtyTimesJustBelowTheSmallestLoan", 183, 5500},
                    LimitCase{"ThirtyTimesJustAboveTheSmallestLoan", 184, 5520},
                    LimitCase{"Thousand", 1000, 30000},
                    LimitCase{"InDebtStillTheSmallestLoan", -100, 5500},
                    // 31 times the cash is 999999984: thirty times it still fits under the cap.
                    LimitCase{"ThirtyTimesLastFitsUnderTheCap", 32258064, 967741920},
                    // 31 times the cash is 1000000015: the cap cuts thirty times it.
                    LimitCase{"ThirtyTimesFirstMeetsTheCap", 32258065, 967741934},
                    LimitCase{"NearTheCap", 999990000, 9999}, LimitCase{"AtTheCap", 999999999, 0},
                    LimitCase{"AboveTheCapNothingIsLent", 1000000000, -1},
                    LimitCase{"LargestCash", kMax, 999999999 - int64(kMax)}),
    CaseName<LimitCase>);

// One amount from a player with this cash, debt and savings.
struct AmountCase {
	const char* name;
	// Holds any of the four operations, so deposits, withdrawals, repayments and loans can share
	// one table and one test body.
	std::function<MoneyRefusal(Player*, int32)> apply;
	int32 cash;
	int32 debt;
	int32 bank;
	int32 amount;
	MoneyRefusal refusal;
	// In a row with a refusal, the three values from here on must repeat the starting ones, since
	// the test also compares the whole player with its earlier copy.
	int32 cashAfter;
	int32 debtAfter;
	int32 bankAfter;
};

std::ostream& operator<<(std::ostream& out, const AmountCase& c)
{
	return out << c.name;
}

class MoneyAmountTest : public testing::TestWithParam<AmountCase> {};

TEST_P(MoneyAmountTest, MovesTheMoneyOrChangesNothing)
{
	const AmountCase& c = GetParam();
	Player player;
	player.setCash(c.cash);
	player.setDebt(c.debt);
	player.setBank(c.bank);
	// Taken after the setters and before the operation, so that a refused amount can be held
	// against the exact state it met. An accepted amount is checked by the three getters alone,
	// because it is meant to change the player.
	const Player before = player;
	EXPECT_EQ(c.apply(&player, c.amount), c.refusal);
	EXPECT_EQ(player.getCash(), c.cashAfter);
	EXPECT_EQ(player.getDebt(), c.debtAfter);
	EXPECT_EQ(player.getBank(), c.bankAfter);
	if (c.refusal != MoneyRefusal::kNone) {
		EXPECT_EQ(player, before);
	}
}

// Borrow also reports its limit through a third argument, which the table's signature has no place
// for. The limit is dropped here and checked in a test of its own below.
MoneyRefusal BorrowIt(Player* player, int32 amount)
{
	int64 limit = 0;
	return Borrow(player, amount, &limit);
}

constexpr MoneyRefusal kOk = MoneyRefusal::kNone;
constexpr MoneyRefusal kIgnored = MoneyRefusal::kIgnored;
constexpr MoneyRefusal kNoMoney = MoneyRefusal::kNotEnoughMoney;

// A loan is added to both cash and debt: 100 + 5500 = 5600 and 5500 + 5500 = 11000. That row also
// shows that an existing debt does not lower the limit. A negative amount is ignored in all four
// operations and never acts as the opposite one, so depositing -1 withdraws nothing. Zero is an
// accepted loan unless the limit itself is negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyAmountTest,
    testing::Values(
        AmountCase{"DepositAllTheCash", Deposit, 500, 0, 10, 500, kOk, 0, 0, 510},
        AmountCase{"DepositOneMore", Deposit, 500, 0, 10, 501, kNoMoney, 500, 0, 10},
        AmountCase{"DepositNegative", Deposit, 500, 0, 10, -1, kIgnored, 500, 0, 10},
        AmountCase{"WithdrawAllTheSavings", Withdraw, 5, 0, 300, 300, kOk, 305, 0, 0},
        AmountCase{"WithdrawOneMore", Withdraw, 5, 0, 300, 301, kNoMoney, 5, 0, 300},
        AmountCase{"WithdrawNegative", Withdraw, 5, 0, 300, -7, kIgnored, 5, 0, 300},
        AmountCase{"RepayAllTheDebt", Repay, 6000, 5500, 0, 5500, kOk, 500, 0, 0},
        AmountCase{"RepayAllTheCash", Repay, 500, 5500, 0, 500, kOk, 0, 5000, 0},
        AmountCase{"OverpayRefused", Repay, 6000, 5500, 0, 5501, MoneyRefusal::kOverpay, 6000, 5500,
                   0},
        // More than both: the cash is checked first.
        AmountCase{"RepayMoreThanCashAndDebt", Repay, 500, 400, 0, 600, kNoMoney, 500, 400, 0},
        AmountCase{"RepayNegative", Repay, 500, 400, 0, -1, kIgnored, 500, 400, 0},
        AmountCase{"BorrowNothingIsALoan", BorrowIt, 100, 5500, 0, 0, kOk, 100, 5500, 0},
        AmountCase{"BorrowTheSmallestLoan", BorrowIt, 100, 5500, 0, 5500, kOk, 5600, 11000, 0},
        AmountCase{"BorrowOneOverTheSmallestLoan", BorrowIt, 100, 5500, 0, 5501,
                   MoneyRefusal::kCreditRisk, 100, 5500, 0},
        AmountCase{"BorrowUpToTheCap", BorrowIt, 32258065, 0, 0, 967741934, kOk, 999999999,
                   967741934, 0},
        AmountCase{"BorrowOnePastTheCap", BorrowIt, 32258065, 0, 0, 967741935,
                   MoneyRefusal::kCreditRisk, 32258065, 0, 0},
        AmountCase{"BorrowThirtyTimesUnderTheCap", BorrowIt, 32258064, 0, 0, 967741920, kOk,
                   999999984, 967741920, 0},
        AmountCase{"BorrowOneMoreThanThirtyTimes", BorrowIt, 32258064, 0, 0, 967741921,
                   MoneyRefusal::kCreditRisk, 32258064, 0, 0},
        AmountCase{"AboveTheCapNotEvenNothing", BorrowIt, 1000000000, 0, 0, 0,
                   MoneyRefusal::kCreditRisk, 1000000000, 0, 0},
        AmountCase{"BorrowNegative", BorrowIt, 100, 5500, 0, -1, kIgnored, 100, 5500, 0}),
    CaseName<AmountCase>);

// The limit starts at 0, a value neither call should leave behind, so a Borrow that did not write
// it would fail. The same variable is used twice: the second refusal must replace 967741934 with
// -1.
TEST(MoneyRulesTest, ARefusedLoanTellsTheLimitItWasCheckedAgainst)
{
	Player player;
	player.setCash(32258065);
	int64 limit = 0;
	EXPECT_EQ(Borrow(&player, kMax, &limit), MoneyRefusal::kCreditRisk);
	EXPECT_EQ(limit, 967741934);
	player.setCash(1000000000);
	EXPECT_EQ(Borrow(&player, 1, &limit), MoneyRefusal::kCreditRisk);
	EXPECT_EQ(limit, -1);
}

// The boundary lies between 0 and 1: a debt of 1 can be repaid, while zero and a negative debt,
// which is a credit, are both refused as no debt.
TEST(MoneyRulesTest, RepayingNeedsADebt)
{
	Player player;
	player.setDebt(1);
	EXPECT_EQ(CheckRepay(player), MoneyRefusal::kNone);
	player.setDebt(0);
	EXPECT_EQ(CheckRepay(player), MoneyRefusal::kNoDebt);
	player.setDebt(-5);
	EXPECT_EQ(CheckRepay(player), MoneyRefusal::kNoDebt);
}

// The rule is given its flag by the caller, so whoever runs the visit has to remember that a loan
// was made and pass true from then on.
TEST(MoneyRulesTest, TheLoanSharkLendsOnceAVisit)
{
	EXPECT_EQ(CheckBorrow(false), MoneyRefusal::kNone);
	EXPECT_EQ(CheckBorrow(true), MoneyRefusal::kNoMoreLoans);
}

struct ClosedCase {
	const char* name;
	PendingAction awaited;
	AfterMoneyWindow after;
};

std::ostream& operator<<(std::ostream& out, const ClosedCase& c)
{
	return out << c.name;
}

class MoneyWindowClosedTest : public testing::TestWithParam<ClosedCase> {};

// The pending action is the sole argument, so a row is one kind of action and its outcome. Only
// the loan shark and the bank lead on to something; a purchase or a sale gets the same kNothing as
// no action at all.
TEST_P(MoneyWindowClosedTest, ClearsOnlyWhatTheVisitAwaits)
{
	EXPECT_EQ(MoneyWindowClosed(GetParam().awaited), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyWindowClosedTest,
    testing::Values(ClosedCase{"LoanSharkThenTheBank", PendingAction::LoanShark(),
                               AfterMoneyWindow::kOfferBank},
                    ClosedCase{"BankEndsTheVisit", PendingAction::Bank(),
                               AfterMoneyWindow::kEndVisit},
                    ClosedCase{"NothingAwaited", PendingAction::None(), AfterMoneyWindow::kNothing},
                    // A question opened after the visit is not the visit's to clear.
                    ClosedCase{"APurchase", PendingAction::Purchase(3), AfterMoneyWindow::kNothing},
                    ClosedCase{"ASale", PendingAction::Sale(0), AfterMoneyWindow::kNothing}),
    CaseName<ClosedCase>);

} // namespace
