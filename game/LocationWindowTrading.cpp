// The main window's trading: opening a purchase or a sale, and completing it on the answer.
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
#include "TradeRules.h"

namespace {

constexpr const char* kBuyTitle = "Buy";
constexpr const char* kSellTitle = "Sell";

constexpr const char* kErrorTitle = "Error";

// Each refusal in its own words; a trade made or an amount ignored is not among them.
struct RefusalWords {
	TradeRefusal refusal;
	const char* title;
	const char* text;
};

const RefusalWords kRefusals[] = {
    {TradeRefusal::kNobodySelling, kErrorTitle, "Nobody is selling that drug here."},
    {TradeRefusal::kCannotAfford, kErrorTitle, "You cannot afford any of that drug."},
    {TradeRefusal::kNoRoom, kErrorTitle, "You do not have enough room in your trenchcoat."},
    {TradeRefusal::kNoneToSell, kErrorTitle, "You do not have any of that drug to sell."},
    {TradeRefusal::kNobodyBuying, kErrorTitle, "Nobody wants to buy that drug here."},
    {TradeRefusal::kSellTooMuch, "Sell Drugs", "You don't have that much of that drug to sell."},
    {TradeRefusal::kNotEnoughMoney, kMoneyTitle, kNotEnoughMoney},
};

void ShowRefusal(TradeRefusal refusal)
{
	for (const RefusalWords& words : kRefusals) {
		if (words.refusal == refusal)
			ShowNotice(words.title, words.text);
	}
}

} // namespace

bool LocationWindow::myBuyDrugs(int i)
{
	if (!pendingAction.IsNone())
		return false;
	const TradeRefusal refusal = CheckPurchase(*player, prices[i]);
	if (refusal != TradeRefusal::kNone) {
		ShowRefusal(refusal);
		return false;
	}
	ask(kBuyTitle, std::string("At $") + priceButtons[i]->Label() + " each, you can afford "
	                   + std::to_string(Affordable(player->getCash(), prices[i]))
	                   + ". How many do you want to buy?");
	return true;
}

bool LocationWindow::mySellDrugs(int i)
{
	if (!pendingAction.IsNone())
		return false;
	const TradeRefusal refusal = CheckSale(*player, i, prices[i]);
	if (refusal != TradeRefusal::kNone) {
		ShowRefusal(refusal);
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
	if (answer->FindString(kValueField, &text) == B_OK && pendingAction.IsTrade()) {
		const int32 drug = pendingAction.drug();
		const int32 amount = ReadAmount(text);
		ShowRefusal(pendingAction.IsSale() ? Sell(player, drug, prices[drug], amount)
		                                   : Buy(player, drug, prices[drug], amount));
	}
	finishQuestion();
	if (trade)
		keepGame();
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
