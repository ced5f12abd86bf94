// The main window's arrivals: police, the end of the game, the offers, the market's news, the
// Bronx, and the end of a bank or loan shark visit.
#include <algorithm>
#include <cstring>

#include "Alert.h"
#include "Chance.h"
#include "GameMessages.h"
#include "LocationWindow.h"
#include "MarketEvents.h"
#include "Money.h"
#include "MoneyWindow.h"
#include "Notice.h"
#include "Player.h"
#include "SkelvaneHigh.h"

namespace {

constexpr int32 kPoliceOneIn = 7;
constexpr int32 kCoatOneIn = 10;
constexpr int32 kGunOneIn = 10;
constexpr int32 kCoatPrice = 200;
constexpr int32 kCoatPockets = 40;
constexpr int32 kGunPrice = 400;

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

bool OneIn(int32 n)
{
	return Chance::Draw() % n == 0;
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
	if (player->getGuns() == 0)
		offerGun();
	for (const MarketEvent& event : market_events)
		marketEvent(event);
	if (Title() != nullptr && std::strcmp(Title(), kBronx) == 0)
		offerLoanShark();
}

void LocationWindow::police()
{
	if (OneIn(kPoliceOneIn) && player->getTimeLeft() != 0 && player->getTotal() != 0) {
		myCopHunt();
		myChangeAllLabels();
	}
}

// Everything becomes cash, at fresh prices with nothing withheld; the game-over window then
// has the last word and this window goes without ending the program.
void LocationWindow::endGame()
{
	settle();
	new SkelvaneHigh(player);
	quitAppOnClose = false;
	PostMessage(B_QUIT_REQUESTED);
}

// Sums in 64 bits, stopping at the ends of the range: a fortune must not wrap into a debt.
void LocationWindow::settle()
{
	player->setCash(
	    SaturateToInt32(int64(player->getCash()) + player->getBank() - player->getDebt()));
	player->setBank(0);
	player->setDebt(0);
	makeDrugPrices(0);
	for (int32 i = 0; i < kDrugCount; i++) {
		player->addCash(SaturateToInt32(int64(player->getDrugs(i)) * prices[i]));
		player->setDrugs(i, 0);
	}
	// The carried total follows the holdings it counts.
	player->setTotal(0);
}

void LocationWindow::offerCoat()
{
	if (!OneIn(kCoatOneIn) || !Ask(kCoatTitle, kCoatQuestion))
		return;
	if (player->getCash() < kCoatPrice) {
		ShowNotice(kMoneyTitle, kNotEnoughMoney);
		return;
	}
	player->addCash(-kCoatPrice);
	player->setCoat(SaturatingAdd(player->getCoat(), kCoatPockets));
	myChangeAllLabels();
}

// Drawn for only while the player has no gun.
void LocationWindow::offerGun()
{
	if (!OneIn(kGunOneIn) || !Ask(kGunTitle, kGunQuestion))
		return;
	if (player->getCash() < kGunPrice) {
		ShowNotice(kMoneyTitle, kNotEnoughMoney);
		return;
	}
	player->addCash(-kGunPrice);
	player->setGuns(1);
	myChangeAllLabels();
}

// A draw for every row, fired or not; a drug not on sale here today is never news.
void LocationWindow::marketEvent(const MarketEvent& event)
{
	if (!OneIn(event.oneIn) || prices[event.drug] == 0)
		return;
	ShowNotice(kNewsTitle, event.newsText);
	int32& price = prices[event.drug];
	if (event.priceMultiplier > 0)
		price = SaturateToInt32(int64(price) * event.priceMultiplier);
	if (event.priceDivisor > 0)
		price /= event.priceDivisor;
	// Only as much as the coat has room for; a full coat gets the news and nothing else.
	const int64 room = std::max<int64>(int64(player->getCoat()) - player->getTotal(), 0);
	player->addDrug(event.drug, int32(std::min<int64>(event.foundAmount, room)));
	myChangeAllLabels();
}

// The loan shark first; the bank is offered when his window closes (moneyWindowClosed).
void LocationWindow::offerLoanShark()
{
	if (Ask(kLoanSharkTitle, kLoanSharkQuestion)) {
		pendingAction = kPendingLoanShark;
		openMoneyWindow(MoneyWindow::kLoanSharkMode, "Loan Shark Options",
		                "What would you like to do?", "Repay Debt", "Borrow");
		return;
	}
	offerBank();
}

void LocationWindow::offerBank()
{
	if (!Ask(kBankTitle, kBankQuestion)) {
		pendingAction = 0;
		return;
	}
	pendingAction = kPendingBank;
	openMoneyWindow(MoneyWindow::kBankMode, "Bank Options",
	                "What would you like to do at the Bank?", "Deposit", "Withdraw");
}

// The window shows itself and may be gone again before its pointer could be asked for a
// messenger; it goes with this window too.
void LocationWindow::openMoneyWindow(int32 mode, const char* title, const char* prompt,
                                     const char* first, const char* second)
{
	new MoneyWindow(mode, title, prompt, first, second, player, this);
	moneyDialog = BLooper::LastCreatedOnThisThread();
	keepDialog(moneyDialog);
}

// After the loan shark comes the bank offer; after the bank, nothing. A window of an earlier
// visit, left open across a move, ends nothing of this one.
void LocationWindow::moneyWindowClosed(BMessage* message)
{
	myChangeAllLabels();
	const BMessenger sender = message->Sender();
	if (sender.LooperId() >= 0 && sender != moneyDialog)
		return;
	moneyDialog = BMessenger();
	if (pendingAction == kPendingLoanShark)
		offerBank();
	else
		pendingAction = 0;
}
