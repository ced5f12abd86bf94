// The bank's and the loan shark's rules.
#include "MoneyRules.h"

namespace {

// Moves money between a player's cash, savings and debt, and works out how large a loan may be.
// The functions that take an amount make all their checks before the first add, so a refusal
// leaves the player untouched.
constexpr int64 kLoanFactor = 30;
constexpr int64 kSmallestLoan = 5500;

} // namespace

int64 LoanLimit(int32 cash)
{
	// The 64-bit factor widens the product, which would pass the 32-bit range from a cash of
	// 71582789 up.
	int64 limit = kLoanFactor * cash;
	if (limit < kSmallestLoan)
		limit = kSmallestLoan;
	// With 100000000 in cash, thirty times that is 3000000000, so the limit is cut to 899999999.
	// Above 999999999 in cash it turns negative, and even a loan of 0 is refused.
	if (cash + limit > kMostCashAfterLoan)
		limit = kMostCashAfterLoan - cash;
	return limit;
}

MoneyRefusal CheckRepay(const Player& player)
{
	return player.getDebt() < 1 ? MoneyRefusal::kNoDebt : MoneyRefusal::kNone;
}

MoneyRefusal CheckBorrow(bool hasBorrowed)
{
	return hasBorrowed ? MoneyRefusal::kNoMoreLoans : MoneyRefusal::kNone;
}

MoneyRefusal Deposit(Player* player, int32 amount)
{
	if (amount < 0)
		return MoneyRefusal::kIgnored;
	if (amount > player->getCash())
		return MoneyRefusal::kNotEnoughMoney;
	player->addBank(amount);
	player->addCash(-amount);
	return MoneyRefusal::kNone;
}

MoneyRefusal Withdraw(Player* player, int32 amount)
{
	if (amount < 0)
		return MoneyRefusal::kIgnored;
	if (int64(player->getBank()) - amount < 0)
		return MoneyRefusal::kNotEnoughMoney;
	player->addBank(-amount);
	player->addCash(amount);
	return MoneyRefusal::kNone;
}

MoneyRefusal Repay(Player* player, int32 amount)
{
	if (amount < 0)
		return MoneyRefusal::kIgnored;
	if (int64(player->getCash()) - amount < 0)
		return MoneyRefusal::kNotEnoughMoney;
	// An amount above the debt is refused whole, not cut down to it.
	if (int64(player->getDebt()) - amount < 0)
		return MoneyRefusal::kOverpay;
	player->addDebt(-amount);
	player->addCash(-amount);
	return MoneyRefusal::kNone;
}

MoneyRefusal Borrow(Player* player, int32 amount, int64* limit)
{
	*limit = LoanLimit(player->getCash());
	if (amount < 0)
		return MoneyRefusal::kIgnored;
	if (amount > *limit)
		return MoneyRefusal::kCreditRisk;
	player->addDebt(amount);
	player->addCash(amount);
	return MoneyRefusal::kNone;
}

AfterMoneyWindow MoneyWindowClosed(PendingAction awaited)
{
	if (awaited == PendingAction::LoanShark())
		return AfterMoneyWindow::kOfferBank;
	if (awaited == PendingAction::Bank())
		return AfterMoneyWindow::kEndVisit;
	return AfterMoneyWindow::kNothing;
}
