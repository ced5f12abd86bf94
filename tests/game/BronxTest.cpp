// The Bronx offers: the loan shark, then the bank, and the end of each visit; the exact title
// that brings them; trading refused while a visit is open.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "ArrivalCheck.h"
#include "Chance.h"
#include "GameSession.h"
#include "LocationWindow.h"
#include "Looper.h"
#include "Message.h"
#include "Player.h"
#include "SavedGameFile.h"
#include "WindowLock.h"

namespace {

using gametest::Arrival;
using gametest::ExpectedAlert;
using gametest::GameSession;

const PendingAction kLoanShark = PendingAction::LoanShark();
const PendingAction kBank = PendingAction::Bank();
const PendingAction kNothing = PendingAction::None();

const ExpectedAlert kSharkNo = {"Loan Shark", "Would you like to visit the Loan Shark?", "No"};
const ExpectedAlert kSharkYes = {"Loan Shark", "Would you like to visit the Loan Shark?", "Yes"};
const ExpectedAlert kBankNo = {"Bank", "Would you like to visit the Bank?", "No"};
const ExpectedAlert kBankYes = {"Bank", "Would you like to visit the Bank?", "Yes"};

class BronxTest : public testing::Test {
protected:
	void ArriveInTheBronx(const std::vector<ExpectedAlert>& alerts)
	{
		Arrival arrival;
		arrival.place = "Bronx";
		ASSERT_NO_FATAL_FAILURE(gametest::PlayArrival(game, arrival, alerts));
		ASSERT_TRUE(bot.WaitIdle());
	}
	std::optional<PendingAction> Pending() { return gametest::Pending(game); }
	// The amount window of a bank or loan shark action, answered and gone.
	void EnterAmount(const char* amount)
	{
		ASSERT_TRUE(bot.WaitForWindow("Enter Amount"));
		ASSERT_TRUE(bot.Type("Enter Amount", amount));
		ASSERT_TRUE(bot.Press("Enter Amount", "Ok"));
		ASSERT_TRUE(bot.WaitForWindowGone("Enter Amount"));
	}

	GameSession game;
	robot::Robot& bot = game.Robot();
};

TEST_F(BronxTest, BothDeclined)
{
	ASSERT_NO_FATAL_FAILURE(ArriveInTheBronx({kSharkNo, kBankNo}));
	EXPECT_EQ(Pending(), kNothing);
	EXPECT_EQ(bot.CountWindows("Loan Shark Options"), 0);
	EXPECT_EQ(bot.CountWindows("Bank Options"), 0);
}

// Escape answers "No" to both offers.
TEST_F(BronxTest, EscapeDeclinesBothOffers)
{
	ArriveInTheBronx({{kSharkNo.title, kSharkNo.text, gametest::kEscapeKey},
	                  {kBankNo.title, kBankNo.text, gametest::kEscapeKey}});
	EXPECT_EQ(Pending(), kNothing);
	EXPECT_EQ(bot.CountWindows("Loan Shark Options"), 0);
	EXPECT_EQ(bot.CountWindows("Bank Options"), 0);
}

// Escape is "Done" in both windows, and each says its question with the money it deals in.
TEST_F(BronxTest, EscapeLeavesEachVisitAndEachWindowSaysTheMoney)
{
	ArriveInTheBronx({kSharkYes});
	robot::WindowInfo shark;
	ASSERT_TRUE(bot.WaitForWindow("Loan Shark Options", &shark));
	EXPECT_EQ(shark.accessibleDescription, "What would you like to do? Cash $2000. Debt $5500.");
	ASSERT_TRUE(bot.PressKey("Loan Shark Options", "Escape"));
	ASSERT_TRUE(bot.WaitForWindowGone("Loan Shark Options"));
	gametest::AnswerAlerts(bot, {kBankYes});
	robot::WindowInfo bank;
	ASSERT_TRUE(bot.WaitForWindow("Bank Options", &bank));
	EXPECT_EQ(bank.accessibleDescription,
	          "What would you like to do at the Bank? Cash $2000. Savings $0.");
	ASSERT_TRUE(bot.PressKey("Bank Options", "Escape"));
	ASSERT_TRUE(bot.WaitForWindowGone("Bank Options"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(Pending(), kNothing);
}

TEST_F(BronxTest, LoanSharkDeclinedLeadsStraightToTheBank)
{
	ASSERT_NO_FATAL_FAILURE(ArriveInTheBronx({kSharkNo, kBankYes}));
	ASSERT_TRUE(bot.WaitForWindow("Bank Options"));
	EXPECT_EQ(Pending(), kBank);
	ASSERT_TRUE(bot.Press("Bank Options", "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone("Bank Options"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(Pending(), kNothing);
}

// The bank is offered only once the loan shark's window has closed; meanwhile every trade is
// refused without a word.
TEST_F(BronxTest, LoanSharkAcceptedThenTheBankWhenHisWindowCloses)
{
	ASSERT_NO_FATAL_FAILURE(ArriveInTheBronx({kSharkYes}));
	ASSERT_TRUE(bot.WaitForWindow("Loan Shark Options"));
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(Pending(), kLoanShark);
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.Press("Bronx", "SellButton") && bot.Answer("Ok"));
	EXPECT_EQ(bot.CountWindows("Buy"), 0);
	EXPECT_EQ(Pending(), kLoanShark);

	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	ASSERT_NO_FATAL_FAILURE(gametest::AnswerAlerts(bot, {kBankYes}));
	ASSERT_TRUE(bot.WaitForWindow("Bank Options"));
	EXPECT_EQ(bot.CountWindows("Loan Shark Options"), 0);
	EXPECT_EQ(Pending(), kBank);
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	EXPECT_EQ(bot.CountWindows("Buy"), 0);

	ASSERT_TRUE(bot.Press("Bank Options", "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone("Bank Options"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(Pending(), kNothing);
	// Trading is open again.
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Press("Buy", "Cancel"));
}

TEST_F(BronxTest, LoanSharkAcceptedAndTheBankDeclinedAfterwards)
{
	ASSERT_NO_FATAL_FAILURE(ArriveInTheBronx({kSharkYes}));
	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	ASSERT_NO_FATAL_FAILURE(gametest::AnswerAlerts(bot, {kBankNo}));
	EXPECT_EQ(Pending(), kNothing);
	EXPECT_EQ(bot.CountWindows("Bank Options"), 0);
}

// A loan shark window left open across a move ends nothing of the next visit: the bank is
// offered only when the window of this visit closes.
TEST_F(BronxTest, AWindowOfAnEarlierVisitEndsNothingOfThisOne)
{
	ASSERT_NO_FATAL_FAILURE(ArriveInTheBronx({kSharkYes}));
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(game.Travel("Ghetto"));
	EXPECT_EQ(Pending(), kNothing);
	ASSERT_TRUE(game.Jet("Ghetto"));
	ASSERT_NO_FATAL_FAILURE(ArriveInTheBronx({kSharkYes}));
	ASSERT_EQ(bot.CountWindows("Loan Shark Options"), 2);
	// The robot presses the first one shown: the earlier visit's.
	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(Pending(), kLoanShark);
	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	ASSERT_NO_FATAL_FAILURE(gametest::AnswerAlerts(bot, {kBankNo}));
	EXPECT_EQ(Pending(), kNothing);
}

// The bank window of an earlier visit, closed while a purchase of this one is open, takes
// nothing from it: the purchase is made.
TEST_F(BronxTest, ClosingAnEarlierVisitsBankWindowDropsNoPurchase)
{
	ASSERT_NO_FATAL_FAILURE(ArriveInTheBronx({kSharkNo, kBankYes}));
	ASSERT_TRUE(bot.Press("Bank Options", "Deposit"));
	ASSERT_NO_FATAL_FAILURE(EnterAmount("500"));
	ASSERT_TRUE(game.Jet("Bronx"));
	gametest::ScriptPrices({1500, 16000, 20, 1200, 6000, 500, 700, 100}, {7, 7, 7});
	ASSERT_TRUE(game.Travel("Ghetto"));
	int32 cash = 0;
	ASSERT_TRUE(game.ReadPlayer([&](const Player& p) { cash = p.getCash(); }));
	EXPECT_EQ(cash, 1500);

	ASSERT_TRUE(bot.Press("Ghetto", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Press("Bank Options", "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone("Bank Options"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(Pending(), PendingAction::Purchase(2));
	ASSERT_TRUE(bot.Type("Buy", "1"));
	ASSERT_TRUE(bot.Press("Buy", "Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	ASSERT_TRUE(bot.WaitIdle());

	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(Pending(), kNothing);
	ASSERT_TRUE(game.ReadPlayer([&](const Player& p) {
		EXPECT_EQ(p.getDrugs(2), 1);
		EXPECT_EQ(p.getCash(), cash - 20);
		EXPECT_EQ(p.getBank(), 531) << "the deposit, with a day's interest";
	}));
	EXPECT_EQ(game.Labels("Ghetto").quantities[2], "1");
}

// A bank window's close with no visit open only refreshes; its money notice only refreshes.
TEST_F(BronxTest, TheVisitsMessagesRefresh)
{
	ASSERT_TRUE(game.Travel("Ghetto"));
	Player* player = game.AskPlayer();
	ASSERT_NE(player, nullptr);
	for (uint32 code : {FourCC('m', 'O', 'N', '}'), FourCC('m', 'O', 'N', 'z')}) {
		const int32 cash = code == FourCC('m', 'O', 'N', '}') ? 1234 : 4321;
		ASSERT_TRUE(
		    game.WithWindowLocked(game.MainWindow(), [&](BWindow&) { player->setCash(cash); }));
		ASSERT_EQ(game.MainWindow().SendMessage(code), B_OK);
		ASSERT_TRUE(bot.WaitIdle());
		EXPECT_EQ(game.Labels("Ghetto").values[0], "$" + std::to_string(cash));
		EXPECT_EQ(bot.CountAlerts(), 0);
		EXPECT_EQ(Pending(), kNothing);
	}
}

// Only the title "Bronx" itself brings the offers. The move is made as the travel window
// makes it, from a thread of its own with the main window locked.
struct TitleCase {
	const char* title;
	bool offers;
};

class BronxTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(BronxTitleTest, OnlyTheExactTitleBringsTheOffers)
{
	GameSession game;
	gametest::ScriptGeneratorPrices(3);
	gametest::ScriptEvents({});
	BMessenger main = game.MainWindow();
	const std::string title = GetParam().title;
	auto move = std::async(std::launch::async, [&] {
		if (main.LockTargetWithTimeout(robot::kLockTimeout) != B_OK)
			return false;
		BLooper* looper = nullptr;
		main.Target(&looper);
		static_cast<LocationWindow*>(looper)->doTravel(title);
		looper->Unlock();
		return true;
	});
	ASSERT_TRUE(game.Robot().WaitForWindow(title));
	if (GetParam().offers)
		ASSERT_NO_FATAL_FAILURE(gametest::AnswerAlerts(game.Robot(), {kSharkNo, kBankNo}));
	else
		ASSERT_NO_FATAL_FAILURE(gametest::AnswerAlerts(game.Robot(), {}));
	ASSERT_EQ(move.wait_for(std::chrono::seconds(10)), std::future_status::ready);
	EXPECT_TRUE(move.get());
}

INSTANTIATE_TEST_SUITE_P(Titles, BronxTitleTest,
                         testing::Values(TitleCase{"Bronx", true}, TitleCase{"Bronx ", false},
                                         TitleCase{"Bronxville", false}, TitleCase{"bronx", false},
                                         TitleCase{"Bron", false}),
                         [](const testing::TestParamInfo<TitleCase>& info) {
	                         std::string name;
	                         for (const char* c = info.param.title; *c != '\0'; c++)
		                         name += *c == ' ' ? std::string("Blank") : std::string(1, *c);
	                         return name;
                         });

// Each amount the loan shark or the bank handles is a completed step and is kept, though the
// visit goes on; the end of the visit keeps the day too. The bank visit in progress is not.
TEST_F(BronxTest, EachAmountOfAVisitIsKept)
{
	const SavedGameFile file(game.StateFolder());
	ASSERT_NO_FATAL_FAILURE(ArriveInTheBronx({kSharkYes}));
	ASSERT_TRUE(bot.WaitForWindow("Loan Shark Options"));
	SavedGame saved;
	EXPECT_EQ(file.Read(&saved), B_ENTRY_NOT_FOUND) << "the arrival is not over yet";
	ASSERT_TRUE(bot.Press("Loan Shark Options", "Borrow"));
	ASSERT_NO_FATAL_FAILURE(EnterAmount("1000"));
	ASSERT_TRUE(bot.WaitIdle());
	ASSERT_EQ(file.Read(&saved), B_OK);
	EXPECT_EQ(saved.state.location, "Bronx");
	EXPECT_EQ(saved.state.player.getCash(), 3000);
	EXPECT_EQ(saved.state.player.getDebt(), 6500);
	EXPECT_TRUE(saved.state.pendingAction.IsNone());

	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	ASSERT_NO_FATAL_FAILURE(gametest::AnswerAlerts(bot, {kBankYes}));
	ASSERT_TRUE(bot.WaitForWindow("Bank Options"));
	ASSERT_TRUE(bot.Press("Bank Options", "Deposit"));
	ASSERT_NO_FATAL_FAILURE(EnterAmount("500"));
	ASSERT_TRUE(bot.WaitIdle());
	ASSERT_EQ(file.Read(&saved), B_OK);
	EXPECT_EQ(saved.state.player.getCash(), 2500);
	EXPECT_EQ(saved.state.player.getBank(), 500);
}

} // namespace
