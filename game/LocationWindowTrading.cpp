// The main window's trading: opening a purchase or a sale, and completing it on the answer.
#include <algorithm>
#include <string>

#include "Button.h"
#include "GameLook.h"
#include "GameMessages.h"
#include "LocationWindow.h"
#include "Message.h"
#include "Money.h"
#include "Notice.h"
#include "Player.h"
#include "SingleInputWindow.h"

namespace {

constexpr const char* kBuyTitle = "Buy";
constexpr const char* kSellTitle = "Sell";

constexpr const char* kErrorTitle = "Error";
constexpr const char* kNobodySelling = "Nobody is selling that drug here.";
constexpr const char* kCannotAfford = "You cannot afford any of that drug.";
constexpr const char* kNoRoom = "You do not have enough room in your trenchcoat.";
constexpr const char* kNoneToSell = "You do not have any of that drug to sell.";
constexpr const char* kNobodyBuying = "Nobody wants to buy that drug here.";
constexpr const char* kSellTooMuchTitle = "Sell Drugs";
constexpr const char* kSellTooMuch = "You don't have that much of that drug to sell.";

} // namespace

bool LocationWindow::myBuyDrugs(int i)
{
	if (!pendingAction.IsNone())
		return false;
	const int32 price = prices[i];
	if (price == 0) {
		ShowNotice(kErrorTitle, kNobodySelling);
		return false;
	}
	if (price > player->getCash()) {
		ShowNotice(kErrorTitle, kCannotAfford);
		return false;
	}
	if (int64(player->getTotal()) + 1 > player->getCoat()) {
		ShowNotice(kErrorTitle, kNoRoom);
		return false;
	}
	// The free room is not counted here: the answer is cut to it silently.
	const int32 affordable = player->getCash() / price;
	ask(kBuyTitle, std::string("At $") + priceButtons[i]->Label() + " each, you can afford "
	                   + std::to_string(affordable) + ". How many do you want to buy?");
	return true;
}

bool LocationWindow::mySellDrugs(int i)
{
	if (!pendingAction.IsNone())
		return false;
	if (player->getDrugs(i) == 0) {
		ShowNotice(kErrorTitle, kNoneToSell);
		return false;
	}
	if (prices[i] == 0) {
		ShowNotice(kErrorTitle, kNobodyBuying);
		return false;
	}
	ask(kSellTitle, std::string("You can sell up to ") + std::to_string(player->getDrugs(i))
	                    + " at $" + priceButtons[i]->Label()
	                    + " each. How many do you want to sell?");
	return true;
}

// The answer names no question: pendingAction says which one it answers, if any.
void LocationWindow::completeTrade(BMessage* answer)
{
	if (answersAnOlderQuestion(answer)) {
		myChangeAllLabels();
		return;
	}
	const bool trade = pendingAction.IsTrade();
	const char* text = nullptr;
	if (answer->FindString(kValueField, &text) == B_OK) {
		const int32 amount = ReadAmount(text);
		if (amount >= 0 && pendingAction.IsSale())
			sell(pendingAction.drug(), amount);
		else if (amount >= 0 && pendingAction.IsPurchase())
			buy(pendingAction.drug(), amount);
	}
	finishQuestion();
	if (trade)
		keepGame();
}

// Proceeds beyond the 32-bit range leave the cash at its end.
void LocationWindow::sell(int32 i, int32 amount)
{
	if (int64(player->getDrugs(i)) - amount < 0) {
		ShowNotice(kSellTooMuchTitle, kSellTooMuch);
		return;
	}
	player->addCash(SaturateToInt32(int64(amount) * prices[i]));
	player->addDrug(i, -amount);
}

// The money check uses the amount as typed; only then is it cut to the free room, and only
// what fits is paid for.
void LocationWindow::buy(int32 i, int32 amount)
{
	const int64 price = prices[i];
	if (int64(amount) * price > player->getCash()) {
		ShowNotice(kMoneyTitle, kNotEnoughMoney);
		return;
	}
	const int64 room = int64(player->getCoat()) - player->getTotal();
	if (int64(player->getTotal()) + amount > player->getCoat())
		amount = int32(std::max<int64>(room, 0));
	player->addCash(int32(-(int64(amount) * price)));
	player->addDrug(i, amount);
}

void LocationWindow::cancelTrade(BMessage* answer)
{
	if (answersAnOlderQuestion(answer)) {
		myChangeAllLabels();
		return;
	}
	finishQuestion();
}

// The answer names no question. An amount window opened before a move can still answer after
// it, when a new question may be open: that answer is not the new question's.
bool LocationWindow::answersAnOlderQuestion(BMessage* answer) const
{
	const BMessenger sender = answer->Sender();
	return pendingAction.IsTrade() && sender.LooperId() >= 0 && sender != pendingDialog;
}

void LocationWindow::finishQuestion()
{
	myChangeAllLabels();
	pendingAction = PendingAction::None();
}

void LocationWindow::ask(const char* title, const std::string& prompt)
{
	// The window shows itself from its constructor and may be answered and gone at once, so
	// its messenger is not taken from the pointer.
	new SingleInputWindow(title, prompt, kOkLabel, kCancelLabel, BMessenger(this));
	pendingDialog = BLooper::LastCreatedOnThisThread();
	keepDialog(pendingDialog);
}
