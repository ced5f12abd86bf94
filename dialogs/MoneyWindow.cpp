// The bank and loan shark window: its layout, its questions and the four money operations.
#include "MoneyWindow.h"

#include <cstdio>

#include "Button.h"
#include "Font.h"
#include "GameLook.h"
#include "GameMessages.h"
#include "LocationWindow.h"
#include "Message.h"
#include "Money.h"
#include "Notice.h"
#include "Player.h"
#include "SingleInputWindow.h"
#include "StringView.h"
#include "View.h"

namespace {

// Only the top left corner lasts; the layout sets the size.
const BRect kFrame(200, 200, 100, 100);
constexpr uint32 kFlags = B_NOT_RESIZABLE | B_NOT_ZOOMABLE;

constexpr const char* kMainViewName = "MainView";
constexpr const char* kLabelViewName = "LabelView";
constexpr const char* kDoneButtonName = "DoneButton";
constexpr const char* kFirstButtonName = "ButtonOne";
constexpr const char* kSecondButtonName = "ButtonTwo";
constexpr const char* kDoneLabel = "Done";

constexpr const char* kAmountTitle = "Enter Amount";
constexpr const char* kDepositQuestion = "How much would you like to deposit?";
constexpr const char* kWithdrawQuestion = "How much would you like to withdraw?";
constexpr const char* kRepayQuestion = "How much would you like to repay?";
constexpr const char* kBorrowQuestion = "How much would you like to borrow?";

constexpr const char* kNoDebt = "You do not have any debt.";
constexpr const char* kOverpay = "You should not overpay the Loan Shark.";
constexpr const char* kLoanSharkTitle = "Loan Shark";
constexpr const char* kNoMoreLoans = "The Loan Shark will not loan you any more money today.";
constexpr const char* kCreditRiskTitle = "Credit Risk";
constexpr const char* kCreditRiskText = "The Loan Shark is unwilling to loan you that much money. "
                                        "He will loan you a maximum of $%i";

// The loan shark lends thirty times the cash, never less than the smallest loan, and never so
// much that the cash would pass the most he lets anybody carry.
constexpr int64 kLoanFactor = 30;
constexpr int64 kSmallestLoan = 5500;
constexpr int64 kMostCashAfterLoan = 999999999;

// Negative when the cash is already above the most.
int64 LoanLimit(int32 cash)
{
	int64 limit = kLoanFactor * cash;
	if (limit < kSmallestLoan)
		limit = kSmallestLoan;
	if (cash + limit > kMostCashAfterLoan)
		limit = kMostCashAfterLoan - cash;
	return limit;
}

BButton* AddButton(BView* parent, BRect frame, const char* name, const std::string& label,
                   uint32 code, float* width, float* height)
{
	auto* button =
	    new BButton(frame, name, label.c_str(), new BMessage(code), kFollowTopLeft, kButtonFlags);
	button->GetPreferredSize(width, height);
	button->ResizeToPreferred();
	parent->AddChild(button);
	return button;
}

} // namespace

MoneyWindow::MoneyWindow(int32 mode, std::string title, std::string prompt, std::string firstLabel,
                         std::string secondLabel, Player* player, LocationWindow* locationWindow)
    : BWindow(kFrame, title.c_str(), B_TITLED_WINDOW, kFlags, B_CURRENT_WORKSPACE), mode(mode),
      player(player), locationWindow(locationWindow), pendingAction(0), hasBorrowed(0),
      question(prompt), locationMessenger(locationWindow)
{
	build(prompt, firstLabel, secondLabel);
	describeForScreenReader();
	// The creator holds the main window's lock, so this window is on its list before anything
	// can take the main window away.
	locationWindow->keepDialog(BMessenger(this));
	Show();
}

// Runs on this window's thread as it ends. The amount question goes with it: its answer
// would find nobody.
MoneyWindow::~MoneyWindow()
{
	for (const BMessenger& dialog : openDialogs)
		BLooper::QuitLooper(dialog.LooperId());
}

void MoneyWindow::build(const std::string& prompt, const std::string& firstLabel,
                        const std::string& secondLabel)
{
	BView* mainView = AddBackground(this, kMainViewName);
	const float promptWidth = be_plain_font->StringWidth(prompt.c_str());
	const float h = PlainLineHeight();
	mainView->AddChild(new BStringView(BRect(5, 5, 5 + promptWidth, 5 + h), kLabelViewName,
	                                   prompt.c_str(), kFollowTopLeft, B_WILL_DRAW));

	float doneWidth = 0, doneHeight = 0;
	BButton* done = AddButton(mainView, BRect(5, h + 10, 10, h + 15), kDoneButtonName, kDoneLabel,
	                          kMsgMoneyDone, &doneWidth, &doneHeight);
	// Escape leaves, as "Done" does; no button is the default.
	done->MakeCancel(true);
	float firstWidth = 0, firstHeight = 0;
	AddButton(mainView, BRect(doneWidth + 10, h + 10, doneWidth + 15, h + 15), kFirstButtonName,
	          firstLabel, kMsgMoneyFirstAction, &firstWidth, &firstHeight);
	const float secondLeft = doneWidth + firstWidth + 15;
	float secondWidth = 0, secondHeight = 0;
	AddButton(mainView, BRect(secondLeft, h + 10, secondLeft + 5, h + 15), kSecondButtonName,
	          secondLabel, kMsgMoneySecondAction, &secondWidth, &secondHeight);

	const float buttonsWidth = doneWidth + firstWidth + secondWidth + 20;
	const float width = promptWidth + 10 > buttonsWidth ? promptWidth + 10 : buttonsWidth;
	mainView->ResizeTo(width, h + secondHeight + 16);
	ResizeTo(width, h + secondHeight + 15);
}

void MoneyWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgMoneyDone:
		PostMessage(B_QUIT_REQUESTED);
		break;
	case kMsgMoneyFirstAction:
	case kMsgMoneySecondAction:
		actionPressed(message->what);
		break;
	case kMsgAnswer:
		answered(message);
		break;
	case kMsgCancelled:
		pendingAction = 0;
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

// "Done" and the close box both end here.
bool MoneyWindow::QuitRequested()
{
	locationMessenger.SendMessage(kMsgMoneyDone);
	return true;
}

// One question at a time: a press while one is open does nothing.
void MoneyWindow::actionPressed(uint32 action)
{
	if (pendingAction != 0)
		return;
	pendingAction = int32(action);
	if (action == kMsgMoneyFirstAction)
		firstActionPressed();
	else
		secondActionPressed();
}

void MoneyWindow::firstActionPressed()
{
	if (mode == kBankMode) {
		ask(kDepositQuestion);
		return;
	}
	bool noDebt = false;
	if (!withPlayer([&](Player& p) { noDebt = p.getDebt() < 1; })) {
		pendingAction = 0;
		return;
	}
	if (noDebt) {
		ShowNotice(kMoneyTitle, kNoDebt);
		pendingAction = 0;
		return;
	}
	ask(kRepayQuestion);
}

void MoneyWindow::secondActionPressed()
{
	if (mode == kBankMode) {
		ask(kWithdrawQuestion);
		return;
	}
	if (hasBorrowed == 1) {
		ShowNotice(kLoanSharkTitle, kNoMoreLoans);
		pendingAction = 0;
		return;
	}
	ask(kBorrowQuestion);
}

// The refresh goes out after every answer, refused or not, with or without a value.
void MoneyWindow::answered(BMessage* answer)
{
	const char* text = nullptr;
	if (answer->FindString(kValueField, &text) == B_OK)
		apply(ReadAmount(text));
	pendingAction = 0;
	describeForScreenReader();
	locationMessenger.SendMessage(kMsgMoneyChanged);
}

void MoneyWindow::apply(int32 amount)
{
	const bool bank = mode == kBankMode;
	if (pendingAction == int32(kMsgMoneyFirstAction)) {
		if (bank)
			myDeposit(amount);
		else
			myRepay(amount);
	} else if (pendingAction == int32(kMsgMoneySecondAction)) {
		if (bank)
			myWithdraw(amount);
		else
			myBorrow(amount);
	}
}

void MoneyWindow::ask(const char* question)
{
	std::erase_if(openDialogs, [](const BMessenger& dialog) { return !dialog.IsValid(); });
	new SingleInputWindow(kAmountTitle, question, kOkLabel, kCancelLabel, BMessenger(this));
	openDialogs.push_back(BLooper::LastCreatedOnThisThread());
}

// The Player is there for as long as the main window is: its lock keeps both.
bool MoneyWindow::withPlayer(const std::function<void(Player&)>& use)
{
	if (!locationMessenger.LockTarget())
		return false;
	use(*player);
	locationWindow->Unlock();
	return true;
}

void MoneyWindow::myDeposit(int32 amount)
{
	if (amount < 0)
		return;
	bool refused = false;
	withPlayer([&](Player& p) {
		refused = amount > p.getCash();
		if (refused)
			return;
		p.addBank(amount);
		p.addCash(-amount);
	});
	if (refused)
		ShowNotice(kMoneyTitle, kNotEnoughMoney);
}

void MoneyWindow::myWithdraw(int32 amount)
{
	if (amount < 0)
		return;
	bool refused = false;
	withPlayer([&](Player& p) {
		refused = int64(p.getBank()) - amount < 0;
		if (refused)
			return;
		p.addBank(-amount);
		p.addCash(amount);
	});
	if (refused)
		ShowNotice(kMoneyTitle, kNotEnoughMoney);
}

// The cash is checked first, so an amount above both the cash and the debt is a money matter.
void MoneyWindow::myRepay(int32 amount)
{
	if (amount < 0)
		return;
	const char* refusal = nullptr;
	withPlayer([&](Player& p) {
		if (int64(p.getCash()) - amount < 0)
			refusal = kNotEnoughMoney;
		else if (int64(p.getDebt()) - amount < 0)
			refusal = kOverpay;
		if (refusal != nullptr)
			return;
		p.addDebt(-amount);
		p.addCash(-amount);
	});
	if (refusal != nullptr)
		ShowNotice(kMoneyTitle, refusal);
}

// A loan of nothing is still the one loan of this visit.
void MoneyWindow::myBorrow(int32 amount)
{
	if (amount < 0)
		return;
	int64 limit = 0;
	bool granted = false;
	const bool reached = withPlayer([&](Player& p) {
		limit = LoanLimit(p.getCash());
		granted = amount <= limit;
		if (!granted)
			return;
		p.addDebt(amount);
		p.addCash(amount);
	});
	if (granted) {
		hasBorrowed = 1;
		return;
	}
	if (!reached)
		return;
	char text[256];
	std::snprintf(text, sizeof(text), kCreditRiskText, int(limit));
	ShowNotice(kCreditRiskTitle, text);
}
