// The main window's arrivals: police, the end of the game, the offers, the market's news, the
// Bronx, and the end of a bank or loan shark visit.
#include <cstring>

#include "Alert.h"
#include "Arrival.h"
#include "GameMessages.h"
#include "LocationWindow.h"
#include "MarketEvents.h"
#include "Money.h"
#include "MoneyRules.h"
#include "MoneyWindow.h"
#include "Notice.h"
#include "Player.h"
#include "Settlement.h"
#include "SkelvaneHigh.h"

namespace {

constexpr int32 kYes = 1;

constexpr const char* kNo = "No";
constexpr const char* kYesLabel = "Yes";
constexpr const char* kCoatTitle = "Buy a Bigger Coat";
constexpr const char* kCoatQuestion =
    "Would you like to buy a trenchcoat with more pockets for $200?";
constexpr const char* kGunTitle = "Buy a Gun";
constexpr const char* kGunQuestion = "Would you like to buy a gun for $400?";
constexpr const char* kNewsTitle = "News Flash";
constexpr const char* kBronx = "Bronx";
constexpr const char* kLoanSharkTitle = "Loan Shark";
constexpr const char* kLoanSharkQuestion = "Would you like to visit the Loan Shark?";
constexpr const char* kBankTitle = "Bank";
constexpr const char* kBankQuestion = "Would you like to visit the Bank?";

// Escape answers "No".
bool Ask(const char* title, const char* question)
{
	auto* alert =
	    new BAlert(title, question, kNo, kYesLabel, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	return alert->Go() == kYes;
}

} // namespace

// Strictly in this order, one draw per test; the end of the game cuts the arrival short.
void LocationWindow::myEvents()
{
	police();
	if (player->getTimeLeft() == 0) {
		endGame();
		return;
	}
	offerCoat();
	offerGun();
	for (const MarketEvent& event : market_events)
		marketEvent(event);
	if (Title() != nullptr && std::strcmp(Title(), kBronx) == 0)
		offerLoanShark();
}

void LocationWindow::police()
{
	if (arrival::PoliceChase(*player)) {
		myCopHunt();
		myChangeAllLabels();
	}
}

// Everything becomes cash, at fresh prices with nothing withheld; the game-over window then
// has the last word and this window goes without ending the program.
void LocationWindow::endGame()
{
	settle();
	forgetGame();
	new SkelvaneHigh(player);
	quitAppOnClose = false;
	PostMessage(B_QUIT_REQUESTED);
}

void LocationWindow::settle()
{
	Settle(&state);
}

void LocationWindow::offerCoat()
{
	if (!arrival::CoatOffered() || !Ask(kCoatTitle, kCoatQuestion))
		return;
	if (!arrival::BuyCoat(*player)) {
		ShowNotice(kMoneyTitle, kNotEnoughMoney);
		return;
	}
	myChangeAllLabels();
	keepGame();
}

void LocationWindow::offerGun()
{
	if (!arrival::GunOffered(*player) || !Ask(kGunTitle, kGunQuestion))
		return;
	if (!arrival::BuyGun(*player)) {
		ShowNotice(kMoneyTitle, kNotEnoughMoney);
		return;
	}
	myChangeAllLabels();
	keepGame();
}

// The news is told before its effect is shown; a full coat gets the news and nothing else.
void LocationWindow::marketEvent(const MarketEvent& event)
{
	if (!event.Fires(prices[event.drug]))
		return;
	ShowNotice(kNewsTitle, event.newsText);
	event.Apply(prices[event.drug], *player);
	myChangeAllLabels();
}

// The loan shark first; the bank is offered when his window closes (moneyWindowClosed).
void LocationWindow::offerLoanShark()
{
	if (Ask(kLoanSharkTitle, kLoanSharkQuestion)) {
		pendingAction = PendingAction::LoanShark();
		openMoneyWindow(MoneyWindow::kLoanSharkMode, "Loan Shark Options",
		                "What would you like to do?", "Repay Debt", "Borrow");
		return;
	}
	offerBank();
}

void LocationWindow::offerBank()
{
	if (!Ask(kBankTitle, kBankQuestion)) {
		pendingAction = PendingAction::None();
		return;
	}
	pendingAction = PendingAction::Bank();
	openMoneyWindow(MoneyWindow::kBankMode, "Bank Options",
	                "What would you like to do at the Bank?", "Deposit", "Withdraw");
}

// The window shows itself and may be gone again before its pointer could be asked for a
// messenger; it goes with this window too.
void LocationWindow::openMoneyWindow(MoneyWindow::Mode mode, const char* title, const char* prompt,
                                     const char* first, const char* second)
{
	new MoneyWindow(mode, title, prompt, first, second, player, this);
	moneyDialog = BLooper::LastCreatedOnThisThread();
	keepDialog(moneyDialog);
}

// A window of an earlier visit, left open across a move, ends nothing of this one; this
// visit's window clears only what the visit itself awaits.
void LocationWindow::moneyWindowClosed(BMessage* message)
{
	myChangeAllLabels();
	const BMessenger sender = message->Sender();
	if (sender.LooperId() >= 0 && sender != moneyDialog)
		return;
	moneyDialog = BMessenger();
	switch (MoneyWindowClosed(pendingAction)) {
	case AfterMoneyWindow::kOfferBank:
		offerBank();
		break;
	case AfterMoneyWindow::kEndVisit:
		pendingAction = PendingAction::None();
		break;
	case AfterMoneyWindow::kNothing:
		break;
	}
	if (pendingAction.IsNone())
		keepGame();
}
