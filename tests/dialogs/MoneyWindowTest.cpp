// The bank and loan shark window inside a running game: its layout in both modes, every amount
// and refusal, its questions and its closing, a restart while it is up, and its answers racing
// a move.
#include "MoneyWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Button.h"
#include "Font.h"
#include "GameMessages.h"
#include "GameSession.h"
#include "LocationWindow.h"
#include "Message.h"
#include "Player.h"
#include "SkelvaneApplication.h"
#include "StringView.h"
#include "View.h"

namespace {

using gametest::GameSession;

constexpr int32 kMax = std::numeric_limits<int32>::max();
constexpr int32 kMin = std::numeric_limits<int32>::min();

const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};
constexpr int kSpeed = 7;

// The two places the game opens the window for, as it opens them.
struct Mode {
	const char* name;
	MoneyWindow::Mode mode;
	const char* title;
	const char* prompt;
	const char* first;
	const char* second;
};

std::ostream& operator<<(std::ostream& out, const Mode& m)
{
	return out << m.name;
}

const Mode kBank{"Bank",         MoneyWindow::kBankMode,
                 "Bank Options", "What would you like to do at the Bank?",
                 "Deposit",      "Withdraw"};
const Mode kLoanShark{"LoanShark",          MoneyWindow::kLoanSharkMode,
                      "Loan Shark Options", "What would you like to do?",
                      "Repay Debt",         "Borrow"};

constexpr const char* kAmount = "Enter Amount";

// A coat changed behind the main window's back, and how its labels show it once refreshed.
constexpr int32 kQuietCoat = 123;
constexpr const char* kQuietCoatLabel = "0/123";

// The player's money as the main window shows it.
struct Money {
	int32 cash;
	int32 debt;
	int32 bank;
};

class MoneyWindowTest : public testing::Test {
public:
	void Arrive(Money money)
	{
		gametest::ScriptPrices(kPrices, {kSpeed, kSpeed, kSpeed});
		ASSERT_TRUE(game.Travel("Bronx"));
		ASSERT_TRUE(game.ChangePlayer([&](Player& p) {
			p.setCash(money.cash);
			p.setDebt(money.debt);
			p.setBank(money.bank);
		}));
	}
	// On the main window's thread, as the day's events will open it.
	BMessenger Open(const Mode& m)
	{
		auto opened = std::make_shared<std::promise<BMessenger>>();
		const bool posted = game.OnMainWindow([m, opened](LocationWindow& window, Player& player) {
			new MoneyWindow(m.mode, m.title, m.prompt, m.first, m.second, &player, &window);
			opened->set_value(BLooper::LastCreatedOnThisThread());
		});
		EXPECT_TRUE(posted);
		std::future<BMessenger> messenger = opened->get_future();
		if (!posted || messenger.wait_for(bot.Timeout()) != std::future_status::ready) {
			ADD_FAILURE() << "no " << m.title << " window";
			return BMessenger();
		}
		EXPECT_TRUE(bot.WaitForWindow(m.title));
		return messenger.get();
	}
	// A press of an action button that opens the amount question; the question's text.
	std::string Ask(const Mode& m, const char* button)
	{
		EXPECT_TRUE(bot.Press(m.title, button));
		EXPECT_TRUE(bot.WaitForWindow(kAmount));
		robot::ViewInfo prompt;
		EXPECT_TRUE(bot.FindView(kAmount, "LabelView", &prompt));
		return prompt.text;
	}
	void Answer(const std::string& typed)
	{
		if (!typed.empty()) {
			ASSERT_TRUE(bot.Type(kAmount, typed));
		}
		ASSERT_TRUE(bot.Press(kAmount, "Ok"));
		ASSERT_TRUE(bot.WaitForWindowGone(kAmount));
	}
	void ExpectRefusal(const std::string& title, const std::string& text)
	{
		ASSERT_NO_FATAL_FAILURE(gametest::ExpectNotice(bot, title, text));
	}
	// Nothing more is up, and the player and the main window's labels agree with money.
	void ExpectMoney(Money money)
	{
		ASSERT_TRUE(bot.WaitIdle());
		EXPECT_EQ(bot.CountAlerts(), 0);
		ASSERT_TRUE(game.ReadPlayer([&](const Player& p) {
			EXPECT_EQ(p.getCash(), money.cash);
			EXPECT_EQ(p.getDebt(), money.debt);
			EXPECT_EQ(p.getBank(), money.bank);
		}));
		const gametest::MainLabels labels = game.Labels("Bronx");
		EXPECT_EQ(labels.values[0], "$" + std::to_string(money.cash));
		EXPECT_EQ(labels.values[1], "$" + std::to_string(money.debt));
		EXPECT_EQ(labels.values[2], "$" + std::to_string(money.bank));
	}
	// Changes the player without a refresh: only a message from the bank window can show it.
	void ChangeQuietly(const std::function<void(Player&)>& change)
	{
		Player* player = game.AskPlayer();
		ASSERT_NE(player, nullptr);
		ASSERT_TRUE(game.WithWindowLocked(game.MainWindow(), [&](BWindow&) { change(*player); }));
	}

	// Work run on a bank window's own thread; each outlives the session, and so its window.
	std::vector<std::unique_ptr<BHandler>> hooks;
	GameSession game;
	robot::Robot& bot = game.Robot();
};

// Layout: the prompt over one row of buttons, measured from the plain font.
class MoneyWindowLayoutTest : public MoneyWindowTest, public testing::WithParamInterface<Mode> {};

TEST_P(MoneyWindowLayoutTest, ViewsNamesAndGeometry)
{
	const Mode& m = GetParam();
	ASSERT_NO_FATAL_FAILURE(Arrive({2000, 5500, 0}));
	const BMessenger window = Open(m);

	const std::vector<robot::ViewInfo> views = bot.Views(m.title);
	ASSERT_EQ(views.size(), 5u);
	const char* const names[] = {"MainView", "LabelView", "DoneButton", "ButtonOne", "ButtonTwo"};
	const char* const kinds[] = {"view", "string", "button", "button", "button"};
	const std::string texts[] = {"", m.prompt, "Done", m.first, m.second};
	for (size_t i = 0; i < views.size(); i++) {
		SCOPED_TRACE(names[i]);
		EXPECT_EQ(views[i].name, names[i]);
		EXPECT_EQ(views[i].kind, kinds[i]);
		EXPECT_EQ(views[i].text, texts[i]);
		EXPECT_TRUE(views[i].visible);
		EXPECT_FALSE(views[i].isDefault);
		if (i > 0) {
			EXPECT_EQ(views[i].accessibleName, texts[i]);
		}
	}
	EXPECT_EQ(views[0].red, 216);
	EXPECT_EQ(views[0].green, 216);
	EXPECT_EQ(views[0].blue, 216);

	robot::WindowInfo shown;
	ASSERT_TRUE(bot.FindWindow(m.title, &shown));
	BRect bounds;
	ASSERT_TRUE(game.WithWindowLocked(window, [&](BWindow& w) {
		EXPECT_STREQ(w.Title(), m.title);
		EXPECT_EQ(w.Type(), B_TITLED_WINDOW);
		EXPECT_EQ(w.Flags(), 0x42u);
		EXPECT_EQ(w.Frame().left, 200);
		EXPECT_EQ(w.Frame().top, 200);
		EXPECT_EQ(w.DefaultButton(), nullptr);
		EXPECT_EQ(w.CurrentFocus(), nullptr);
		ASSERT_EQ(w.CountChildren(), 1);
		BView* mainView = w.ChildAt(0);
		ASSERT_EQ(mainView->CountChildren(), 4);
		auto* label = dynamic_cast<BStringView*>(mainView->ChildAt(0));
		auto* done = dynamic_cast<BButton*>(mainView->ChildAt(1));
		auto* first = dynamic_cast<BButton*>(mainView->ChildAt(2));
		auto* second = dynamic_cast<BButton*>(mainView->ChildAt(3));
		ASSERT_TRUE(label && done && first && second);

		const float W = be_plain_font->StringWidth(m.prompt);
		font_height height;
		be_plain_font->GetHeight(&height);
		const float H = height.ascent + height.descent + height.leading;
		float wD = 0, hD = 0, w1 = 0, h1 = 0, w2 = 0, h2 = 0;
		done->GetPreferredSize(&wD, &hD);
		first->GetPreferredSize(&w1, &h1);
		second->GetPreferredSize(&w2, &h2);
		const float width = std::max(W + 10, wD + w1 + w2 + 20);

		EXPECT_EQ(mainView->Frame(), BRect(0, 0, width, H + h2 + 16));
		EXPECT_EQ(label->Frame(), BRect(5, 5, 5 + W, 5 + H));
		EXPECT_EQ(done->Frame(), BRect(5, H + 10, 5 + wD, H + 10 + hD));
		EXPECT_EQ(first->Frame(), BRect(wD + 10, H + 10, wD + 10 + w1, H + 10 + h1));
		EXPECT_EQ(second->Frame(), BRect(wD + w1 + 15, H + 10, wD + w1 + 15 + w2, H + 10 + h2));
		bounds = w.Bounds();
		EXPECT_EQ(bounds, BRect(0, 0, width, H + h2 + 15));

		struct Expected {
			BView* view;
			uint32 resizingMode;
			uint32 flags;
		};
		const Expected expected[] = {{mainView, 0, 0},
		                             {label, 0x1212, 0x20000000},
		                             {done, 0x1212, 0x22000000},
		                             {first, 0x1212, 0x22000000},
		                             {second, 0x1212, 0x22000000}};
		for (const Expected& row : expected) {
			SCOPED_TRACE(row.view->Name());
			EXPECT_EQ(row.view->ResizingMode(), row.resizingMode);
			EXPECT_EQ(row.view->Flags(), row.flags);
		}
		EXPECT_STREQ(label->Text(), m.prompt);
		EXPECT_EQ(done->Command(), kMsgMoneyDone);
		EXPECT_EQ(first->Command(), kMsgMoneyFirstAction);
		EXPECT_EQ(second->Command(), kMsgMoneySecondAction);
		EXPECT_FALSE(done->IsDefault() || first->IsDefault() || second->IsDefault());
		// Escape leaves as "Done" does.
		EXPECT_TRUE(done->IsCancel());
	}));
	// What the display shows is what the kit laid out: inclusive frames, whole pixels.
	EXPECT_EQ(shown.width, std::lround(bounds.Width()) + 1);
	EXPECT_EQ(shown.height, std::lround(bounds.Height()) + 1);
	EXPECT_TRUE(bot.Press(m.title, "Done"));
	EXPECT_TRUE(bot.WaitForWindowGone(m.title));
}

INSTANTIATE_TEST_SUITE_P(Modes, MoneyWindowLayoutTest, testing::Values(kBank, kLoanShark),
                         [](const testing::TestParamInfo<Mode>& info) {
	                         return std::string(info.param.name);
                         });

// One typed amount to one action button, and what it leaves.
struct AmountCase {
	const char* name;
	const Mode* mode;
	const char* button;
	Money before;
	const char* typed;
	const char* refusalTitle; // nullptr: no refusal
	std::string refusalText;
	Money after;
};

std::ostream& operator<<(std::ostream& out, const AmountCase& c)
{
	return out << c.name;
}

const char* const kMoney = "Money";
const char* const kNotThatMuch = "You do not have that much money.";
const char* const kOverpay = "You should not overpay the Loan Shark.";
const char* const kCreditRisk = "Credit Risk";

std::string Maximum(long long limit)
{
	return "The Loan Shark is unwilling to loan you that much money. He will loan you a maximum "
	       "of $"
	       + std::to_string(limit);
}

const AmountCase kAmounts[] = {
    // Deposit.
    {"DepositAllTheCash", &kBank, "Deposit", {2000, 5500, 0}, "2000", nullptr, "", {0, 5500, 2000}},
    {"DepositOneMore",
     &kBank,
     "Deposit",
     {2000, 5500, 0},
     "2001",
     kMoney,
     kNotThatMuch,
     {2000, 5500, 0}},
    {"DepositNegative", &kBank, "Deposit", {2000, 5500, 0}, "-5", nullptr, "", {2000, 5500, 0}},
    {"DepositEmpty", &kBank, "Deposit", {2000, 5500, 0}, "", nullptr, "", {2000, 5500, 0}},
    {"DepositDigitsThenLetters",
     &kBank,
     "Deposit",
     {2000, 5500, 0},
     "12abc",
     nullptr,
     "",
     {1988, 5500, 12}},
    // Cut to 32 bits this would be a deposit of nothing.
    {"DepositBeyond32Bits",
     &kBank,
     "Deposit",
     {2000, 5500, 0},
     "4294967296",
     kMoney,
     kNotThatMuch,
     {2000, 5500, 0}},
    // Withdraw.
    {"WithdrawAllTheSavings",
     &kBank,
     "Withdraw",
     {2000, 5500, 500},
     "500",
     nullptr,
     "",
     {2500, 5500, 0}},
    {"WithdrawOneMore",
     &kBank,
     "Withdraw",
     {2000, 5500, 500},
     "501",
     kMoney,
     kNotThatMuch,
     {2000, 5500, 500}},
    {"WithdrawNegative",
     &kBank,
     "Withdraw",
     {2000, 5500, 500},
     "-1",
     nullptr,
     "",
     {2000, 5500, 500}},
    // Savings at the bottom of the range minus one would wrap round to a fortune.
    {"WithdrawFromTheBottom",
     &kBank,
     "Withdraw",
     {2000, 5500, kMin},
     "1",
     kMoney,
     kNotThatMuch,
     {2000, 5500, kMin}},
    {"WithdrawIntoFullCash",
     &kBank,
     "Withdraw",
     {kMax, 5500, 10},
     "10",
     nullptr,
     "",
     {kMax, 5500, 0}},
    // Repay.
    {"RepayAllTheCash",
     &kLoanShark,
     "Repay Debt",
     {2000, 5500, 0},
     "2000",
     nullptr,
     "",
     {0, 3500, 0}},
    {"RepayOneMoreThanTheCash",
     &kLoanShark,
     "Repay Debt",
     {2000, 5500, 0},
     "2001",
     kMoney,
     kNotThatMuch,
     {2000, 5500, 0}},
    {"RepayAboveCashAndDebt",
     &kLoanShark,
     "Repay Debt",
     {2000, 1000, 0},
     "3000",
     kMoney,
     kNotThatMuch,
     {2000, 1000, 0}},
    {"RepayOverTheDebt",
     &kLoanShark,
     "Repay Debt",
     {3000, 1000, 0},
     "1001",
     kMoney,
     kOverpay,
     {3000, 1000, 0}},
    {"RepayTheDebtExactly",
     &kLoanShark,
     "Repay Debt",
     {3000, 1000, 0},
     "1000",
     nullptr,
     "",
     {2000, 0, 0}},
    {"RepayNegative",
     &kLoanShark,
     "Repay Debt",
     {3000, 1000, 0},
     "-7",
     nullptr,
     "",
     {3000, 1000, 0}},
    {"RepayFromCashAtTheBottom",
     &kLoanShark,
     "Repay Debt",
     {kMin, 5500, 0},
     "1",
     kMoney,
     kNotThatMuch,
     {kMin, 5500, 0}},
    // Borrow: thirty times the cash, at least 5500, the cash after it at most 999999999.
    {"BorrowTheMostWithNoCash",
     &kLoanShark,
     "Borrow",
     {0, 5500, 0},
     "5500",
     nullptr,
     "",
     {5500, 11000, 0}},
    {"BorrowMoreWithNoCash",
     &kLoanShark,
     "Borrow",
     {0, 5500, 0},
     "5501",
     kCreditRisk,
     Maximum(5500),
     {0, 5500, 0}},
    {"BorrowTheMostWith100",
     &kLoanShark,
     "Borrow",
     {100, 5500, 0},
     "5500",
     nullptr,
     "",
     {5600, 11000, 0}},
    {"BorrowMoreWith100",
     &kLoanShark,
     "Borrow",
     {100, 5500, 0},
     "5501",
     kCreditRisk,
     Maximum(5500),
     {100, 5500, 0}},
    {"BorrowTheMostWith1000",
     &kLoanShark,
     "Borrow",
     {1000, 5500, 0},
     "30000",
     nullptr,
     "",
     {31000, 35500, 0}},
    {"BorrowMoreWith1000",
     &kLoanShark,
     "Borrow",
     {1000, 5500, 0},
     "30001",
     kCreditRisk,
     Maximum(30000),
     {1000, 5500, 0}},
    {"BorrowUpTo999999999",
     &kLoanShark,
     "Borrow",
     {999990000, 5500, 0},
     "9999",
     nullptr,
     "",
     {999999999, 15499, 0}},
    {"BorrowPast999999999",
     &kLoanShark,
     "Borrow",
     {999990000, 5500, 0},
     "10000",
     kCreditRisk,
     Maximum(9999),
     {999990000, 5500, 0}},
    // Where thirty times the cash first meets the cap: 31 times 32258064 is 999999984, 31 times
    // 32258065 is 1000000015.
    {"BorrowThirtyTimesJustUnderTheCap",
     &kLoanShark,
     "Borrow",
     {32258064, 5500, 0},
     "967741921",
     kCreditRisk,
     Maximum(967741920),
     {32258064, 5500, 0}},
    {"BorrowWhereThirtyTimesMeetsTheCap",
     &kLoanShark,
     "Borrow",
     {32258065, 5500, 0},
     "967741934",
     nullptr,
     "",
     {999999999, 967747434, 0}},
    {"BorrowPastWhereThirtyTimesMeetsTheCap",
     &kLoanShark,
     "Borrow",
     {32258065, 5500, 0},
     "967741935",
     kCreditRisk,
     Maximum(967741934),
     {32258065, 5500, 0}},
    // Thirty times this cash is past 32 bits.
    {"BorrowWhereThirtyTimesOverflows",
     &kLoanShark,
     "Borrow",
     {100000000, 5500, 0},
     "900000000",
     kCreditRisk,
     Maximum(899999999),
     {100000000, 5500, 0}},
    {"BorrowAboveTheMost",
     &kLoanShark,
     "Borrow",
     {1000000000, 5500, 0},
     "0",
     kCreditRisk,
     Maximum(-1),
     {1000000000, 5500, 0}},
    {"BorrowWithTheMostCash",
     &kLoanShark,
     "Borrow",
     {kMax, 5500, 0},
     "0",
     kCreditRisk,
     Maximum(-1147483648),
     {kMax, 5500, 0}},
    {"BorrowZero", &kLoanShark, "Borrow", {2000, 5500, 0}, "0", nullptr, "", {2000, 5500, 0}},
    {"BorrowEmpty", &kLoanShark, "Borrow", {2000, 5500, 0}, "", nullptr, "", {2000, 5500, 0}},
    {"BorrowLetters", &kLoanShark, "Borrow", {2000, 5500, 0}, "abc", nullptr, "", {2000, 5500, 0}},
    {"BorrowNegative", &kLoanShark, "Borrow", {2000, 5500, 0}, "-5", nullptr, "", {2000, 5500, 0}},
    {"BorrowBeyond32Bits",
     &kLoanShark,
     "Borrow",
     {2000, 5500, 0},
     "4294967301",
     kCreditRisk,
     Maximum(60000),
     {2000, 5500, 0}},
};

class AmountTest : public MoneyWindowTest, public testing::WithParamInterface<AmountCase> {};

TEST_P(AmountTest, AppliesOrRefusesAndRefreshes)
{
	const AmountCase& c = GetParam();
	const Mode& m = *c.mode;
	ASSERT_NO_FATAL_FAILURE(Arrive(c.before));
	Open(m);
	const std::string question = Ask(m, c.button);
	const std::string verb = c.button == std::string("Deposit")    ? "deposit"
	                         : c.button == std::string("Withdraw") ? "withdraw"
	                         : c.button == std::string("Borrow")   ? "borrow"
	                                                               : "repay";
	EXPECT_EQ(question, "How much would you like to " + verb + "?");
	// Only the refresh that follows the answer can show this, refused or not.
	ASSERT_NO_FATAL_FAILURE(ChangeQuietly([](Player& p) { p.setCoat(kQuietCoat); }));
	ASSERT_NO_FATAL_FAILURE(Answer(c.typed));
	if (c.refusalTitle != nullptr) {
		ASSERT_NO_FATAL_FAILURE(ExpectRefusal(c.refusalTitle, c.refusalText));
	}
	ASSERT_NO_FATAL_FAILURE(ExpectMoney(c.after));
	EXPECT_EQ(game.Labels("Bronx").values[3], kQuietCoatLabel);

	// The question is over; a granted loan, even of nothing, is the visit's one loan, and a
	// debt paid off leaves nothing to repay.
	const bool loanGiven =
	    c.button == std::string("Borrow") && c.refusalTitle == nullptr && c.typed[0] != '-';
	const bool paidOff = c.button == std::string("Repay Debt") && c.after.debt < 1;
	ASSERT_TRUE(bot.Press(m.title, c.button));
	if (loanGiven) {
		ASSERT_NO_FATAL_FAILURE(
		    ExpectRefusal("Loan Shark", "The Loan Shark will not loan you any more money today."));
		EXPECT_EQ(bot.CountWindows(kAmount), 0);
	} else if (paidOff) {
		ASSERT_NO_FATAL_FAILURE(ExpectRefusal("Money", "You do not have any debt."));
		EXPECT_EQ(bot.CountWindows(kAmount), 0);
	} else {
		ASSERT_TRUE(bot.WaitForWindow(kAmount));
		ASSERT_TRUE(bot.Press(kAmount, "Cancel"));
		ASSERT_TRUE(bot.WaitForWindowGone(kAmount));
	}
	ASSERT_NO_FATAL_FAILURE(ExpectMoney(c.after));
}

INSTANTIATE_TEST_SUITE_P(Amounts, AmountTest, testing::ValuesIn(kAmounts),
                         [](const testing::TestParamInfo<AmountCase>& info) {
	                         return std::string(info.param.name);
                         });

TEST_F(MoneyWindowTest, RepayWithoutDebtIsRefusedAtThePress)
{
	ASSERT_NO_FATAL_FAILURE(Arrive({2000, 0, 0}));
	Open(kLoanShark);
	for (int press = 0; press < 2; press++) {
		ASSERT_TRUE(bot.Press(kLoanShark.title, "Repay Debt"));
		ASSERT_NO_FATAL_FAILURE(ExpectRefusal("Money", "You do not have any debt."));
		EXPECT_EQ(bot.CountWindows(kAmount), 0);
	}
	// Refused, the press left no question open.
	EXPECT_EQ(Ask(kLoanShark, "Borrow"), "How much would you like to borrow?");
}

// Paid off, the debt stays paid off for this window and the next.
TEST_F(MoneyWindowTest, ARepaidDebtRefusesTheNextRepay)
{
	ASSERT_NO_FATAL_FAILURE(Arrive({3000, 1000, 0}));
	Open(kLoanShark);
	Ask(kLoanShark, "Repay Debt");
	ASSERT_NO_FATAL_FAILURE(Answer("1000"));
	ASSERT_NO_FATAL_FAILURE(ExpectMoney({2000, 0, 0}));
	ASSERT_TRUE(bot.Press(kLoanShark.title, "Repay Debt"));
	ASSERT_NO_FATAL_FAILURE(ExpectRefusal("Money", "You do not have any debt."));
	ASSERT_TRUE(bot.Press(kLoanShark.title, "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone(kLoanShark.title));
	Open(kLoanShark);
	ASSERT_TRUE(bot.Press(kLoanShark.title, "Repay Debt"));
	ASSERT_NO_FATAL_FAILURE(ExpectRefusal("Money", "You do not have any debt."));
}

// One loan per window: the next loan shark window lends again.
TEST_F(MoneyWindowTest, ALaterWindowLendsAgain)
{
	ASSERT_NO_FATAL_FAILURE(Arrive({2000, 5500, 0}));
	Open(kLoanShark);
	Ask(kLoanShark, "Borrow");
	ASSERT_NO_FATAL_FAILURE(Answer("100"));
	ASSERT_TRUE(bot.Press(kLoanShark.title, "Borrow"));
	ASSERT_NO_FATAL_FAILURE(
	    ExpectRefusal("Loan Shark", "The Loan Shark will not loan you any more money today."));
	ASSERT_TRUE(bot.Press(kLoanShark.title, "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone(kLoanShark.title));
	Open(kLoanShark);
	Ask(kLoanShark, "Borrow");
	ASSERT_NO_FATAL_FAILURE(Answer("100"));
	ASSERT_NO_FATAL_FAILURE(ExpectMoney({2200, 5700, 0}));
}

TEST_F(MoneyWindowTest, ASecondPressWhileAQuestionIsOpenIsIgnored)
{
	ASSERT_NO_FATAL_FAILURE(Arrive({2000, 5500, 0}));
	Open(kBank);
	Ask(kBank, "Deposit");
	ASSERT_TRUE(bot.Press(kBank.title, "Deposit"));
	ASSERT_TRUE(bot.Press(kBank.title, "Withdraw"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountWindows(kAmount), 1);
	EXPECT_EQ(bot.CountAlerts(), 0);
	// The open question is still the deposit.
	ASSERT_NO_FATAL_FAILURE(Answer("300"));
	ASSERT_NO_FATAL_FAILURE(ExpectMoney({1700, 5500, 300}));
}

TEST_F(MoneyWindowTest, CancelEndsTheQuestionAndChangesNothing)
{
	ASSERT_NO_FATAL_FAILURE(Arrive({2000, 5500, 0}));
	Open(kBank);
	Ask(kBank, "Deposit");
	ASSERT_TRUE(bot.Type(kAmount, "300"));
	ASSERT_TRUE(bot.Press(kAmount, "Cancel"));
	ASSERT_TRUE(bot.WaitForWindowGone(kAmount));
	ASSERT_NO_FATAL_FAILURE(ExpectMoney({2000, 5500, 0}));
	EXPECT_EQ(Ask(kBank, "Withdraw"), "How much would you like to withdraw?");
}

// No answer ever comes: the buttons stay inert, "Done" still works.
TEST_F(MoneyWindowTest, AnAmountWindowClosedByItsCloseBoxLeavesTheButtonsInert)
{
	ASSERT_NO_FATAL_FAILURE(Arrive({2000, 5500, 0}));
	Open(kLoanShark);
	Ask(kLoanShark, "Borrow");
	ASSERT_TRUE(bot.Close(kAmount));
	ASSERT_TRUE(bot.WaitForWindowGone(kAmount));
	ASSERT_TRUE(bot.Press(kLoanShark.title, "Borrow"));
	ASSERT_TRUE(bot.Press(kLoanShark.title, "Repay Debt"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountWindows(kAmount), 0);
	EXPECT_EQ(bot.CountAlerts(), 0);
	ASSERT_NO_FATAL_FAILURE(ChangeQuietly([](Player& p) { p.setCash(1234); }));
	ASSERT_TRUE(bot.Press(kLoanShark.title, "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone(kLoanShark.title));
	ASSERT_NO_FATAL_FAILURE(ExpectMoney({1234, 5500, 0}));
}

// An answer that carries no amount still ends the question and refreshes the main window.
TEST_F(MoneyWindowTest, AnAnswerWithoutAValueEndsTheQuestion)
{
	ASSERT_NO_FATAL_FAILURE(Arrive({2000, 5500, 0}));
	const BMessenger window = Open(kBank);
	Ask(kBank, "Deposit");
	// Its own answer would carry a value; this one comes in its place.
	ASSERT_TRUE(bot.Close(kAmount));
	ASSERT_TRUE(bot.WaitForWindowGone(kAmount));
	ASSERT_NO_FATAL_FAILURE(ChangeQuietly([](Player& p) { p.setCoat(kQuietCoat); }));
	BMessage bare(kMsgAnswer);
	ASSERT_EQ(window.SendMessage(&bare, static_cast<BHandler*>(nullptr)), B_OK);
	ASSERT_NO_FATAL_FAILURE(ExpectMoney({2000, 5500, 0}));
	EXPECT_EQ(game.Labels("Bronx").values[3], kQuietCoatLabel);
	EXPECT_EQ(Ask(kBank, "Withdraw"), "How much would you like to withdraw?");
}

// Every way out tells the main window, which refreshes.
struct CloseCase {
	const char* name;
	std::function<bool(robot::Robot&, const char* title)> close;
};

std::ostream& operator<<(std::ostream& out, const CloseCase& c)
{
	return out << c.name;
}

class ClosingTest : public MoneyWindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTest, TellsTheMainWindow)
{
	ASSERT_NO_FATAL_FAILURE(Arrive({2000, 5500, 0}));
	Open(kBank);
	ASSERT_NO_FATAL_FAILURE(ChangeQuietly([](Player& p) { p.setBank(77); }));
	ASSERT_TRUE(GetParam().close(bot, kBank.title));
	ASSERT_TRUE(bot.WaitForWindowGone(kBank.title));
	EXPECT_FALSE(bot.FindWindow(kBank.title, nullptr));
	ASSERT_NO_FATAL_FAILURE(ExpectMoney({2000, 5500, 77}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    testing::Values(
        CloseCase{"Done", [](robot::Robot& r, const char* t) { return r.Press(t, "Done"); }},
        CloseCase{"CloseBox", [](robot::Robot& r, const char* t) { return r.Close(t); }},
        CloseCase{"Escape",
                  [](robot::Robot& r, const char* t) { return r.PressKey(t, "Escape"); }}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The question goes with the window, and an answer that comes late finds nobody.
TEST_F(MoneyWindowTest, ALateAnswerToAClosedWindowIsLost)
{
	ASSERT_NO_FATAL_FAILURE(Arrive({2000, 5500, 0}));
	const BMessenger window = Open(kBank);
	Ask(kBank, "Deposit");
	ASSERT_TRUE(bot.Type(kAmount, "500"));
	ASSERT_TRUE(bot.Press(kBank.title, "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone(kBank.title));
	ASSERT_TRUE(bot.WaitForWindowGone(kAmount));
	EXPECT_FALSE(window.IsValid());
	BMessage late(kMsgAnswer);
	late.AddString("Value", "500");
	EXPECT_NE(window.SendMessage(&late, static_cast<BHandler*>(nullptr)), B_OK);
	ASSERT_NO_FATAL_FAILURE(ExpectMoney({2000, 5500, 0}));
}

// A restart takes the bank window with it, whatever of it is up.
struct RestartCase {
	const char* name;
	// Leaves something of the bank window up.
	std::function<void(MoneyWindowTest&, robot::Robot&)> leaveUp;
	// Restarts the game from where that leaves the player.
	std::function<bool(GameSession&)> restart;
};

std::ostream& operator<<(std::ostream& out, const RestartCase& c)
{
	return out << c.name;
}

class RestartTest : public MoneyWindowTest, public testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, TakesTheBankWindowAlong)
{
	ASSERT_NO_FATAL_FAILURE(Arrive({2000, 5500, 0}));
	const BMessenger oldMain = game.MainWindow();
	const BMessenger window = Open(kBank);
	GetParam().leaveUp(*this, bot);
	ASSERT_TRUE(GetParam().restart(game));

	ASSERT_TRUE(bot.WaitForWindowGone(kBank.title));
	ASSERT_TRUE(bot.WaitForWindowGone(kAmount));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_FALSE(window.IsValid());
	EXPECT_FALSE(oldMain.IsValid());
	BMessage late(kMsgAnswer);
	late.AddString("Value", "5");
	EXPECT_NE(window.SendMessage(&late, static_cast<BHandler*>(nullptr)), B_OK);

	const std::vector<robot::WindowInfo> visible = bot.VisibleWindows();
	ASSERT_EQ(visible.size(), 1u);
	EXPECT_EQ(visible[0].title, "Jet");
	EXPECT_EQ(game.App()->CountWindows(), 2);
	ASSERT_TRUE(game.Travel("Ghetto"));
	const gametest::MainLabels labels = game.Labels("Ghetto");
	EXPECT_EQ(labels.values[0], "$2000");
	EXPECT_EQ(labels.values[2], "$0");
}

bool RestartFromTheMenu(GameSession& g)
{
	return g.Jet("Bronx") && g.Robot().ChooseMenu("Jet", "Menu", "Restart game");
}

// An alert takes all input, so nothing on screen can ask for the restart meanwhile.
bool RestartByMessage(GameSession& g)
{
	return BMessenger(static_cast<BHandler*>(g.App())).SendMessage(kMsgRestart) == B_OK;
}

INSTANTIATE_TEST_SUITE_P(
    WhatIsUp, RestartTest,
    testing::Values(RestartCase{"AmountWindow",
                                [](MoneyWindowTest& t, robot::Robot& r) {
	                                t.Ask(kBank, "Deposit");
	                                EXPECT_TRUE(r.Type(kAmount, "5"));
                                },
                                RestartFromTheMenu},
                    RestartCase{"RefusalAlert",
                                [](MoneyWindowTest& t, robot::Robot& r) {
	                                t.Ask(kBank, "Withdraw");
	                                EXPECT_TRUE(r.Type(kAmount, "5"));
	                                EXPECT_TRUE(r.Press(kAmount, "Ok"));
	                                EXPECT_TRUE(r.WaitForAlert());
                                },
                                RestartByMessage},
                    RestartCase{"NothingButTheWindow", [](MoneyWindowTest&, robot::Robot&) {},
                                RestartFromTheMenu}),
    [](const testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// One of the bank's operations pressed and answered over and over, straight into the window's
// queue, as the purchase and each move get under way: deposits race the purchase for the cash,
// withdrawals race each day's interest for the savings.
struct BurstCase {
	const char* name;
	uint32 press;
	Money before;
	// Before the purchase.
	int32 cashAfter;
	int32 bankAtLeast;
};

std::ostream& operator<<(std::ostream& out, const BurstCase& c)
{
	return out << c.name;
}

class BurstTest : public MoneyWindowTest, public testing::WithParamInterface<BurstCase> {};

constexpr int kBurst = 5;
constexpr int kBurstTotal = 4 * kBurst;
constexpr int kLudesBought = 5;
constexpr int kLudesPrice = 20;

// Answers from the bank's thread, moves on the travel window's (each day adding interest to the
// debt and the savings), a purchase and refreshes on the main window's, all at once: every read
// that decides a refusal and every change to the player is made under the one lock, so none is
// lost and the thread sanitizer has nothing to report.
TEST_P(BurstTest, AnswersRaceAMove)
{
	const BurstCase& c = GetParam();
	ASSERT_NO_FATAL_FAILURE(Arrive(c.before));
	const BMessenger window = Open(kBank);
	// Without waiting for the handling, which waits for the move or the purchase.
	const auto burst = [&](int answers) {
		for (int i = 0; i < answers; i++) {
			ASSERT_EQ(window.SendMessage(c.press), B_OK);
			BMessage answer(kMsgAnswer);
			answer.AddString("Value", "1");
			ASSERT_EQ(window.SendMessage(&answer, static_cast<BHandler*>(nullptr)), B_OK);
		}
	};
	// Trading meanwhile, on the main window's thread: five Ludes at $20.
	ASSERT_TRUE(bot.PressNoWait("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Type("Buy", std::to_string(kLudesBought)));
	ASSERT_TRUE(bot.PressNoWait("Buy", "Ok"));
	burst(kBurst);
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	ASSERT_TRUE(bot.PressNoWait("Bronx", "Jet"));
	ASSERT_TRUE(bot.WaitForWindow("Jet"));
	const char* const route[] = {"Ghetto", "Manhattan", "Coney Island"};
	for (const char* to : route) {
		gametest::ScriptPrices(kPrices, {kSpeed, kSpeed, kSpeed});
		ASSERT_TRUE(bot.PressNoWait("Jet", to));
		burst(kBurst);
		ASSERT_TRUE(bot.WaitForWindow(to));
		if (to != route[2]) {
			ASSERT_TRUE(bot.PressNoWait(to, "Jet"));
			ASSERT_TRUE(bot.WaitForWindow("Jet"));
		}
	}
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	ASSERT_TRUE(game.ReadPlayer([&](const Player& p) {
		EXPECT_EQ(p.getCash(), c.cashAfter - kLudesBought * kLudesPrice);
		EXPECT_EQ(p.getDrugs(2), kLudesBought);
		// The interest leaves the savings to the order of things.
		EXPECT_GE(p.getBank(), c.bankAtLeast);
		EXPECT_EQ(p.getTimeLeft(), 27);
	}));
	ASSERT_TRUE(bot.Press(kBank.title, "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone(kBank.title));
	ASSERT_TRUE(bot.WaitForWindowGone(kAmount));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, BurstTest,
    testing::Values(
        BurstCase{
            "Deposit", kMsgMoneyFirstAction, {2000, 5500, 0}, 2000 - kBurstTotal, kBurstTotal},
        BurstCase{"Withdraw", kMsgMoneySecondAction, {2000, 5500, 1000}, 2000 + kBurstTotal, 0}),
    [](const testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

// Runs work on the bank window's thread, as its answers are handled there.
class BankHook : public BHandler {
public:
	static constexpr uint32 kRun = FourCC('t', 'R', 'u', 'n');

	explicit BankHook(std::function<void(MoneyWindow&)> work)
	    : BHandler("test hook"), fWork(std::move(work))
	{
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what != kRun) {
			BHandler::MessageReceived(message);
			return;
		}
		fWork(*static_cast<MoneyWindow*>(Looper()));
	}

private:
	std::function<void(MoneyWindow&)> fWork;
};

// One of the four operations called a thousand times on the bank window's thread, each time
// for a dollar, as the purchase and each of three moves get under way: nothing in between
// orders the two threads but the main window's lock.
struct HeldCase {
	const char* name;
	const Mode* mode;
	void (MoneyWindow::*operation)(int32);
	// What each call does to the cash.
	int32 cashPerCall;
};

std::ostream& operator<<(std::ostream& out, const HeldCase& c)
{
	return out << c.name;
}

class HeldTest : public MoneyWindowTest, public testing::WithParamInterface<HeldCase> {};

constexpr int kCallsPerRun = 1000;
constexpr int kRuns = 4;
// Enough money that no call is refused.
constexpr int32 kPlenty = 100000000;

// Every read that decides a refusal and every change is made under the main window's lock, so
// none is lost and the thread sanitizer has nothing to report.
TEST_P(HeldTest, OperationsRaceThePurchaseAndTheMoves)
{
	const HeldCase& c = GetParam();
	ASSERT_NO_FATAL_FAILURE(Arrive({kPlenty, kPlenty, kPlenty}));
	const BMessenger window = Open(*c.mode);
	hooks.push_back(std::make_unique<BankHook>([&c](MoneyWindow& bank) {
		for (int i = 0; i < kCallsPerRun; i++)
			(bank.*c.operation)(1);
	}));
	BMessenger hook;
	ASSERT_TRUE(game.WithWindowLocked(window, [&](BWindow& bank) {
		bank.AddHandler(hooks.back().get());
		hook = BMessenger(hooks.back().get());
	}));

	ASSERT_TRUE(bot.PressNoWait("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Type("Buy", std::to_string(kLudesBought)));
	ASSERT_TRUE(bot.PressNoWait("Buy", "Ok"));
	ASSERT_EQ(hook.SendMessage(BankHook::kRun), B_OK);
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	ASSERT_TRUE(bot.PressNoWait("Bronx", "Jet"));
	ASSERT_TRUE(bot.WaitForWindow("Jet"));
	const char* const route[kRuns - 1] = {"Ghetto", "Manhattan", "Coney Island"};
	for (const char* to : route) {
		gametest::ScriptPrices(kPrices, {kSpeed, kSpeed, kSpeed});
		ASSERT_TRUE(bot.PressNoWait("Jet", to));
		ASSERT_EQ(hook.SendMessage(BankHook::kRun), B_OK);
		ASSERT_TRUE(bot.WaitForWindow(to));
		if (to != route[kRuns - 2]) {
			ASSERT_TRUE(bot.PressNoWait(to, "Jet"));
			ASSERT_TRUE(bot.WaitForWindow("Jet"));
		}
	}
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	ASSERT_TRUE(game.ReadPlayer([&](const Player& p) {
		EXPECT_EQ(p.getCash(),
		          kPlenty + c.cashPerCall * kRuns * kCallsPerRun - kLudesBought * kLudesPrice);
		EXPECT_EQ(p.getDrugs(2), kLudesBought);
		EXPECT_EQ(p.getTimeLeft(), 27);
	}));
	ASSERT_TRUE(bot.Press(c.mode->title, "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone(c.mode->title));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, HeldTest,
    testing::Values(HeldCase{"Deposit", &kBank, &MoneyWindow::myDeposit, -1},
                    HeldCase{"Withdraw", &kBank, &MoneyWindow::myWithdraw, 1},
                    HeldCase{"Repay", &kLoanShark, &MoneyWindow::myRepay, -1},
                    HeldCase{"Borrow", &kLoanShark, &MoneyWindow::myBorrow, 1}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

} // namespace
