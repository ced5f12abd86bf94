// The Bronx offers: the loan shark, then the bank, and the end of each visit; the exact title
// that brings them; trading refused while a visit is open.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "ArrivalCheck.h"
#include "Chance.h"
#include "GameSession.h"
#include "LocationWindow.h"
#include "Looper.h"
#include "Message.h"
#include "Player.h"

namespace {

using gametest::Arrival;
using gametest::ExpectedAlert;
using gametest::GameSession;

constexpr int32 kLoanShark = 10005;
constexpr int32 kBank = 10006;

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
		gametest::PlayArrival(game, arrival, alerts);
		ASSERT_TRUE(bot.WaitIdle());
	}
	int32 Pending() { return gametest::PendingAction(game).value_or(-1); }

	GameSession game;
	robot::Robot& bot = game.Robot();
};

TEST_F(BronxTest, BothDeclined)
{
	ArriveInTheBronx({kSharkNo, kBankNo});
	EXPECT_EQ(Pending(), 0);
	EXPECT_EQ(bot.CountWindows("Loan Shark Options"), 0);
	EXPECT_EQ(bot.CountWindows("Bank Options"), 0);
}

// Escape answers "No" to both offers.
TEST_F(BronxTest, EscapeDeclinesBothOffers)
{
	ArriveInTheBronx({{kSharkNo.title, kSharkNo.text, gametest::kEscapeKey},
	                  {kBankNo.title, kBankNo.text, gametest::kEscapeKey}});
	EXPECT_EQ(Pending(), 0);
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
	EXPECT_EQ(Pending(), 0);
}

TEST_F(BronxTest, LoanSharkDeclinedLeadsStraightToTheBank)
{
	ArriveInTheBronx({kSharkNo, kBankYes});
	ASSERT_TRUE(bot.WaitForWindow("Bank Options"));
	EXPECT_EQ(Pending(), kBank);
	ASSERT_TRUE(bot.Press("Bank Options", "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone("Bank Options"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(Pending(), 0);
}

// The bank is offered only once the loan shark's window has closed; meanwhile every trade is
// refused without a word.
TEST_F(BronxTest, LoanSharkAcceptedThenTheBankWhenHisWindowCloses)
{
	ArriveInTheBronx({kSharkYes});
	ASSERT_TRUE(bot.WaitForWindow("Loan Shark Options"));
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(Pending(), kLoanShark);
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.Press("Bronx", "SellButton") && bot.Answer("Ok"));
	EXPECT_EQ(bot.CountWindows("Buy"), 0);
	EXPECT_EQ(Pending(), kLoanShark);

	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	gametest::AnswerAlerts(bot, {kBankYes});
	ASSERT_TRUE(bot.WaitForWindow("Bank Options"));
	EXPECT_EQ(bot.CountWindows("Loan Shark Options"), 0);
	EXPECT_EQ(Pending(), kBank);
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	EXPECT_EQ(bot.CountWindows("Buy"), 0);

	ASSERT_TRUE(bot.Press("Bank Options", "Done"));
	ASSERT_TRUE(bot.WaitForWindowGone("Bank Options"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(Pending(), 0);
	// Trading is open again.
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Press("Buy", "Cancel"));
}

TEST_F(BronxTest, LoanSharkAcceptedAndTheBankDeclinedAfterwards)
{
	ArriveInTheBronx({kSharkYes});
	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	gametest::AnswerAlerts(bot, {kBankNo});
	EXPECT_EQ(Pending(), 0);
	EXPECT_EQ(bot.CountWindows("Bank Options"), 0);
}

// A loan shark window left open across a move ends nothing of the next visit: the bank is
// offered only when the window of this visit closes.
TEST_F(BronxTest, AWindowOfAnEarlierVisitEndsNothingOfThisOne)
{
	ArriveInTheBronx({kSharkYes});
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(game.Travel("Ghetto"));
	EXPECT_EQ(Pending(), 0);
	ASSERT_TRUE(game.Jet("Ghetto"));
	ArriveInTheBronx({kSharkYes});
	ASSERT_EQ(bot.CountWindows("Loan Shark Options"), 2);
	// The robot presses the first one shown: the earlier visit's.
	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(Pending(), kLoanShark);
	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	gametest::AnswerAlerts(bot, {kBankNo});
	EXPECT_EQ(Pending(), 0);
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
		EXPECT_EQ(Pending(), 0);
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
		if (!main.LockTarget())
			return false;
		BLooper* looper = nullptr;
		main.Target(&looper);
		static_cast<LocationWindow*>(looper)->doTravel(title);
		looper->Unlock();
		return true;
	});
	ASSERT_TRUE(game.Robot().WaitForWindow(title));
	if (GetParam().offers)
		gametest::AnswerAlerts(game.Robot(), {kSharkNo, kBankNo});
	else
		gametest::AnswerAlerts(game.Robot(), {});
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

} // namespace
