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
#include "MoneyRules.h"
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

constexpr const char* kCreditRiskTitle = "Credit Risk";
constexpr const char* kCreditRiskText = "The Loan Shark is unwilling to loan you that much money. "
                                        "He will loan you a maximum of $%i";

// Each refusal in its own words but the loan's, which names the limit; an amount applied or
// ignored is not among them.
struct RefusalWords {
	MoneyRefusal refusal;
	const char* title;
	const char* text;
};

const RefusalWords kRefusals[] = {
    {MoneyRefusal::kNoDebt, kMoneyTitle, "You do not have any debt."},
    {MoneyRefusal::kNoMoreLoans, "Loan Shark",
     "The Loan Shark will not loan you any more money today."},
    {MoneyRefusal::kNotEnoughMoney, kMoneyTitle, kNotEnoughMoney},
    {MoneyRefusal::kOverpay, kMoneyTitle, "You should not overpay the Loan Shark."},
};

void ShowRefusal(MoneyRefusal refusal, int64 limit)
{
	if (refusal == MoneyRefusal::kCreditRisk) {
		char text[256];
		std::snprintf(text, sizeof(text), kCreditRiskText, int(limit));
		ShowNotice(kCreditRiskTitle, text);
		return;
	}
	for (const RefusalWords& words : kRefusals) {
		if (words.refusal == refusal)
			ShowNotice(words.title, words.text);
	}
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

MoneyWindow::MoneyWindow(Mode mode, std::string title, std::string prompt, std::string firstLabel,
                         std::string secondLabel, Player* player, LocationWindow* locationWindow)
    : BWindow(kFrame, title.c_str(), B_TITLED_WINDOW, kFlags, B_CURRENT_WORKSPACE), mode(mode),
      player(player), locationWindow(locationWindow), pendingAction(Action::kNone),
      hasBorrowed(false), question(prompt), locationMessenger(locationWindow)
{
	build(prompt, firstLabel, secondLabel);
	describeForScreenReader();
	// The creator holds the main window's lock, so this window is on its list before anything
	// can take the main window away.
	locationWindow->keepDialog(BMessenger(this));
	SetTransientFor(BMessenger(locationWindow));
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
		pendingAction = Action::kNone;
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
	if (pendingAction != Action::kNone)
		return;
	const bool first = action == kMsgMoneyFirstAction;
	pendingAction = first ? Action::kFirst : Action::kSecond;
	if (first)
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
	MoneyRefusal refusal = MoneyRefusal::kNone;
	if (!withPlayer([&](Player& p) { refusal = CheckRepay(p); })) {
		pendingAction = Action::kNone;
		return;
	}
	if (refusal != MoneyRefusal::kNone) {
		ShowRefusal(refusal, 0);
		pendingAction = Action::kNone;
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
	const MoneyRefusal refusal = CheckBorrow(hasBorrowed);
	if (refusal != MoneyRefusal::kNone) {
		ShowRefusal(refusal, 0);
		pendingAction = Action::kNone;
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
	pendingAction = Action::kNone;
	describeForScreenReader();
	locationMessenger.SendMessage(kMsgMoneyChanged);
}

void MoneyWindow::apply(int32 amount)
{
	const bool bank = mode == kBankMode;
	if (pendingAction == Action::kFirst) {
		if (bank)
			myDeposit(amount);
		else
			myRepay(amount);
	} else if (pendingAction == Action::kSecond) {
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
	MoneyRefusal refusal = MoneyRefusal::kIgnored;
	withPlayer([&](Player& p) { refusal = Deposit(&p, amount); });
	ShowRefusal(refusal, 0);
}

void MoneyWindow::myWithdraw(int32 amount)
{
	MoneyRefusal refusal = MoneyRefusal::kIgnored;
	withPlayer([&](Player& p) { refusal = Withdraw(&p, amount); });
	ShowRefusal(refusal, 0);
}

void MoneyWindow::myRepay(int32 amount)
{
	MoneyRefusal refusal = MoneyRefusal::kIgnored;
	withPlayer([&](Player& p) { refusal = Repay(&p, amount); });
	ShowRefusal(refusal, 0);
}

// A loan of nothing is still the one loan of this visit.
void MoneyWindow::myBorrow(int32 amount)
{
	MoneyRefusal refusal = MoneyRefusal::kIgnored;
	int64 limit = 0;
	withPlayer([&](Player& p) { refusal = Borrow(&p, amount, &limit); });
	if (refusal == MoneyRefusal::kNone)
		hasBorrowed = true;
	ShowRefusal(refusal, limit);
}
