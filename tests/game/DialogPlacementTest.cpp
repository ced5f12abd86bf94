// Alerts and dialogs belong to the window they are about: each stays over it as its dialog,
// which keeps it out of the task bar, and an alert is centred on it. A thread whose own window
// is hidden (a move runs on the travel window's) asks over the window the player sees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Chance.h"
#include "GameSession.h"
#include "Player.h"

namespace {

using gametest::GameSession;

const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};

class DialogPlacementTest : public testing::Test {
protected:
	// Waits for the alert, checks whose it is and where it stands, and answers it.
	void ExpectAlertOver(const std::string& title, const std::string& window,
	                     const std::string& answer)
	{
		SCOPED_TRACE("alert \"" + title + "\"");
		robot::AlertInfo alert;
		ASSERT_TRUE(bot.WaitForAlert(&alert));
		EXPECT_EQ(alert.title, title);
		EXPECT_EQ(alert.over, window);
		robot::WindowInfo parent;
		ASSERT_TRUE(bot.FindWindow(window, &parent));
		// Centred, give or take the window's frame.
		EXPECT_LE(std::abs((alert.x + alert.width / 2) - (parent.x + parent.width / 2)), 8);
		EXPECT_LE(std::abs((alert.y + alert.height / 2) - (parent.y + parent.height / 2)), 16);
		ASSERT_TRUE(bot.Answer(answer));
	}
	void ExpectWindowOver(const std::string& title, const std::string& window)
	{
		robot::WindowInfo info;
		ASSERT_TRUE(bot.WaitForWindow(title, &info));
		EXPECT_EQ(info.over, window) << "window \"" << title << "\"";
	}

	GameSession game;
	robot::Robot& bot = game.Robot();
};

// The application's thread has no window: its About is over the window the player sees.
TEST_F(DialogPlacementTest, TheAboutAlertIsOverTheTravelWindow)
{
	ExpectWindowOver("Jet", "");
	ASSERT_TRUE(bot.ChooseMenu("Jet", "Menu", "About"));
	ExpectAlertOver("About", "Jet", "I get it");
}

TEST_F(DialogPlacementTest, TheDaysAlertsAndDialogsAreOverTheMainWindow)
{
	gametest::ScriptPrices(kPrices, {7, 7, 7});
	gametest::ScriptEvents(gametest::EventDraws{});
	ASSERT_TRUE(bot.PressNoWait("Jet", "Bronx"));
	ExpectAlertOver("Loan Shark", "Bronx", "Yes");
	ExpectWindowOver("Loan Shark Options", "Bronx");
	ExpectWindowOver("Bronx", "");
	ASSERT_TRUE(bot.Press("Loan Shark Options", "Borrow"));
	ExpectWindowOver("Enter Amount", "Loan Shark Options");
	ASSERT_TRUE(bot.Press("Enter Amount", "CancelButton"));
	ASSERT_TRUE(bot.Press("Loan Shark Options", "Done"));
	ExpectAlertOver("Bank", "Bronx", "No");

	ASSERT_TRUE(bot.Press("Bronx", "1500"));
	ExpectWindowOver("Buy", "Bronx");
	ASSERT_TRUE(bot.Press("Buy", "CancelButton"));
	ASSERT_TRUE(bot.PressNoWait("Bronx", "BuyButton"));
	ExpectAlertOver("Info", "Bronx", "Ok");
}

TEST_F(DialogPlacementTest, TheVerdictAndTheNamePromptAreOverTheGameOverWindow)
{
	ASSERT_TRUE(game.ChangePlayer([](Player& p) {
		p.setTimeLeft(1);
		p.setCash(10000);
	}));
	gametest::ScriptPrices(kPrices, {7, 7, 7});
	Chance::ScriptDraws({1});
	gametest::ScriptPrices(kPrices, {});
	ASSERT_TRUE(bot.PressNoWait("Jet", "Ghetto"));
	ExpectAlertOver("Game Over", "Game Over", "Ok");
	ExpectWindowOver("New High Score", "Game Over");
	ExpectWindowOver("Game Over", "");
}

} // namespace
