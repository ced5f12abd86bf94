// The bank and the loan shark: what each button and each amount may do, and the loan limit.
#pragma once

#include "PendingAction.h"
#include "Player.h"
#include "SupportDefs.h"

// Why the bank or the loan shark says no; the window shows each with its own words.
enum class MoneyRefusal {
	kNone,
	// A negative amount: nothing happens, and nothing is said.
	kIgnored,
	// The buttons.
	kNoDebt,
	kNoMoreLoans,
	// The amounts.
	kNotEnoughMoney,
	kOverpay,
	kCreditRisk,
};

// The most cash anybody may hold after a loan.
constexpr int64 kMostCashAfterLoan = 999999999;

// Thirty times the cash, never less than 5500, and never so much that the cash would pass
// kMostCashAfterLoan. Negative when the cash is already above it: then nothing is lent.
int64 LoanLimit(int32 cash);

// The loan shark's two buttons: repaying needs a debt, and he lends once a visit.
MoneyRefusal CheckRepay(const Player& player);
MoneyRefusal CheckBorrow(bool hasBorrowed);

// An amount applied to the player; kNone when it was. A refused or ignored one changes
// nothing. Repaying checks the cash before the debt. A loan of 0 is a loan.
MoneyRefusal Deposit(Player* player, int32 amount);
MoneyRefusal Withdraw(Player* player, int32 amount);
MoneyRefusal Repay(Player* player, int32 amount);
// limit: the loan limit the answer was checked against.
MoneyRefusal Borrow(Player* player, int32 amount, int64* limit);

// What follows when the bank or loan shark window of this visit closes: after the loan shark
// the bank is offered; after the bank the visit is over. Anything else the main window awaits
// is not the visit's, and stays.
enum class AfterMoneyWindow { kOfferBank, kEndVisit, kNothing };
AfterMoneyWindow MoneyWindowClosed(PendingAction awaited);
