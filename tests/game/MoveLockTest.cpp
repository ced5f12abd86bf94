// A move holds the main window's lock for its whole length, its alerts, the chase and the
// game-over window included. Nothing in a move waits for the main window's own thread, so the
// player's presses there wait their turn: these runs, under the thread sanitizer too, show
// that nothing deadlocks and nothing races.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ArrivalCheck.h"
#include "Chance.h"
#include "GameSession.h"
#include "Message.h"
#include "Player.h"

namespace {

using gametest::ExpectedAlert;
using gametest::GameSession;

const PendingAction kLoanShark = PendingAction::LoanShark();
const PendingAction kBank = PendingAction::Bank();
const PendingAction kNothing = PendingAction::None();
constexpr uint32 kMsgSellBase = 2000;
constexpr uint32 kMsgBuyBase = 4000;
constexpr uint32 kMsgMoneyChanged = FourCC('m', 'O', 'N', '}');

const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 0};
const gametest::Prices kFinalPrices = {1000, 29999, 10, 1000, 5000, 800, 600, 70};

class MoveLockTest : public testing::Test {
protected:
	// While an alert of the move is up, the player goes at the main window: real clicks,
	// which the alert's modality swallows, and, when posted is set, the same presses let past
	// it, posted as the buttons post them, with a refresh as the bank window sends it. Those
	// wait for the move to let the main window go, so they are posted only during the move's
	// last alert: until they are handled the robot cannot see the game quiet.
	void PressTheMainWindow(const std::string& title, bool posted = true)
	{
		robot::AlertInfo alert;
		ASSERT_TRUE(bot.WaitForAlert(&alert));
		for (const char* label : {"JetButton", "BuyButton", "SellButton"})
			EXPECT_TRUE(bot.PressNoWait(title, label));
		if (!posted)
			return;
		const BMessenger main = game.MainWindow();
		for (uint32 i = 0; i < 8; i++) {
			EXPECT_EQ(main.SendMessage(kMsgBuyBase + i), B_OK);
			EXPECT_EQ(main.SendMessage(kMsgSellBase + i), B_OK);
			EXPECT_EQ(main.SendMessage(kMsgMoneyChanged), B_OK);
		}
	}
	void Answer(const ExpectedAlert& expected) { gametest::AnswerAlerts(bot, {expected}); }
	std::optional<PendingAction> Pending() { return gametest::Pending(game); }

	GameSession game;
	robot::Robot& bot = game.Robot();
};

// The loan shark, then the bank: every press made meanwhile is refused, since each comes after
// the move that opened a visit.
TEST_F(MoveLockTest, TheBronxWithTheLoanSharkAndThenTheBank)
{
	ASSERT_TRUE(game.ChangePlayer([](Player& p) { p.addDrug(5, 10); }));
	gametest::ScriptPrices(kPrices, {7, 7, 7});
	gametest::ScriptEvents({});
	ASSERT_TRUE(bot.PressNoWait("Jet", "Bronx"));
	ASSERT_TRUE(bot.WaitForWindow("Bronx"));
	PressTheMainWindow("Bronx");
	bot.Answer("Yes");
	ASSERT_TRUE(bot.WaitForWindow("Loan Shark Options"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(bot.CountWindows("Buy") + bot.CountWindows("Sell"), 0);
	EXPECT_EQ(Pending(), kLoanShark);

	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	PressTheMainWindow("Bronx");
	bot.Answer("Yes");
	ASSERT_TRUE(bot.WaitForWindow("Bank Options"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_EQ(bot.CountWindows("Buy") + bot.CountWindows("Sell"), 0);
	EXPECT_EQ(Pending(), kBank);

	// A deposit from the bank window while the main window is pressed.
	ASSERT_TRUE(bot.Press("Bank Options", "Deposit"));
	ASSERT_TRUE(bot.WaitForWindow("Enter Amount"));
	ASSERT_TRUE(bot.Type("Enter Amount", "500"));
	ASSERT_TRUE(bot.PressNoWait("Enter Amount", "OKButton"));
	for (uint32 i = 0; i < 8; i++)
		EXPECT_EQ(game.MainWindow().SendMessage(kMsgBuyBase + i), B_OK);
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(game.Labels("Bronx").values[2], "$500");
	ASSERT_TRUE(bot.Press("Bank Options", "Done"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(Pending(), kNothing);
	EXPECT_EQ(bot.CountWindows("Buy") + bot.CountWindows("Sell"), 0);
}

// Shot dead in a chase: the settlement, the game-over window and its name prompt all run in
// the move, with the main window locked; the window closes once the move lets it go.
TEST_F(MoveLockTest, ADeathInAChaseEndsTheGame)
{
	ASSERT_TRUE(game.ChangePlayer([](Player& p) {
		p.setGuns(1);
		p.addDrug(5, 10);
	}));
	gametest::ScriptPrices(kPrices, {7, 7, 7});
	Chance::ScriptDraws({0, 1, 0, 0});
	gametest::ScriptPrices(kFinalPrices, {});
	ASSERT_TRUE(bot.PressNoWait("Jet", "Ghetto"));
	ASSERT_TRUE(bot.WaitForWindow("Ghetto"));
	for (const char* answer : {"Fight", "Ok", "Ok"}) {
		PressTheMainWindow("Ghetto", false);
		ASSERT_TRUE(bot.Answer(answer));
	}
	PressTheMainWindow("Ghetto");
	robot::AlertInfo verdict;
	ASSERT_TRUE(bot.Answer("Ok", &verdict));
	EXPECT_EQ(verdict.text, "You're dead. Congratulations.");
	ASSERT_TRUE(bot.WaitForWindow("New High Score"));
	ASSERT_TRUE(bot.Press("New High Score", "CancelButton"));
	ASSERT_TRUE(bot.WaitForWindowGone("Ghetto"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountWindows("Buy") + bot.CountWindows("Sell"), 0);
	EXPECT_TRUE(bot.IsVisible("Game Over"));
}

// The last day's settlement opens the name prompt from the move; the name is taken on the
// game-over window's own thread once the move is over.
TEST_F(MoveLockTest, ASettlementThatOpensTheNamePrompt)
{
	ASSERT_TRUE(game.ChangePlayer([](Player& p) {
		p.setTimeLeft(1);
		p.addDrug(5, 10);
	}));
	gametest::ScriptPrices(kPrices, {7, 7, 7});
	Chance::ScriptDraws({0});
	gametest::ScriptPrices(kFinalPrices, {});
	ASSERT_TRUE(bot.PressNoWait("Jet", "Ghetto"));
	ASSERT_TRUE(bot.WaitForWindow("Ghetto"));
	PressTheMainWindow("Ghetto");
	ASSERT_TRUE(bot.Answer("Ok"));
	ASSERT_TRUE(bot.WaitForWindow("New High Score"));
	ASSERT_TRUE(bot.Type("New High Score", "Under the lock"));
	ASSERT_TRUE(bot.Press("New High Score", "OKButton"));
	ASSERT_TRUE(bot.WaitForWindowGone("Ghetto"));
	robot::ViewInfo row;
	EXPECT_TRUE(bot.FindView("Game Over", "Under the lock $4500", &row));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(bot.CountWindows("Buy") + bot.CountWindows("Sell"), 0);
}

} // namespace
