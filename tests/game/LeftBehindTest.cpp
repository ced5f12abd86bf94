// What a closed window and an ended game leave behind: nothing. A player may open hundreds of
// windows and play many games in one sitting; every one of them must give back what it took
// (the display's records and widgets, the alerts' owners, the style's cached pictures, the
// loopers).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ArrivalCheck.h"
#include "Chance.h"
#include "GameSession.h"
#include "Player.h"

namespace {

using gametest::Arrival;
using gametest::ExpectedAlert;
using gametest::GameSession;

// Every price label is unique and none is a small number, so each can be pressed by its label.
const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};
const gametest::Prices kFinalPrices = {1000, 15000, 10, 1000, 5000, 300, 600, 70};
constexpr int kSpeed = 7;

const ExpectedAlert kSharkYes = {"Loan Shark", "Would you like to visit the Loan Shark?", "Yes"};
const ExpectedAlert kBankYes = {"Bank", "Would you like to visit the Bank?", "Yes"};

constexpr int kRounds = 3;

// One way of opening windows from the main window and closing them again, ending back in a
// main window.
struct Visit {
	const char* name;
	std::function<void(GameSession&, robot::Robot&)> openAndClose;
};

std::ostream& operator<<(std::ostream& out, const Visit& v)
{
	return out << v.name;
}

void Buy(GameSession&, robot::Robot& bot)
{
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Type("Buy", "1"));
	ASSERT_TRUE(bot.Press("Buy", "OKButton"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
}

void SellCancelledByEscape(GameSession& game, robot::Robot& bot)
{
	ASSERT_TRUE(game.ChangePlayer([](Player& p) {
		if (p.getDrugs(0) == 0)
			p.addDrug(0, 3);
	}));
	ASSERT_TRUE(bot.Press("Bronx", "3"));
	ASSERT_TRUE(bot.WaitForWindow("Sell"));
	ASSERT_TRUE(bot.PressKey("Sell", "Escape"));
	ASSERT_TRUE(bot.WaitForWindowGone("Sell"));
}

void ARefusal(GameSession&, robot::Robot& bot)
{
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Type("Buy", "99999"));
	ASSERT_TRUE(bot.Press("Buy", "OKButton"));
	robot::AlertInfo refusal;
	ASSERT_TRUE(bot.Answer("Ok", &refusal));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
}

void ADrugsDescription(GameSession&, robot::Robot& bot)
{
	ASSERT_TRUE(bot.Press("Bronx", "Acid"));
	robot::AlertInfo description;
	ASSERT_TRUE(bot.WaitForAlert(&description));
	ASSERT_FALSE(description.labels.empty());
	ASSERT_TRUE(bot.Answer(description.labels.back()));
}

void TheHighScores(GameSession& game, robot::Robot& bot)
{
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(bot.ChooseMenu("Jet", "Menu", "View Highscores"));
	ASSERT_TRUE(bot.WaitForWindow("Game Over"));
	ASSERT_TRUE(bot.Press("Game Over", "Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Game Over"));
	ASSERT_TRUE(game.Travel("Ghetto"));
	ASSERT_TRUE(game.Jet("Ghetto"));
	gametest::ScriptPrices(kPrices, {kSpeed, kSpeed, kSpeed});
	ASSERT_TRUE(game.Travel("Bronx"));
}

// The loan shark's and the bank's windows, each with its amount question, on a new visit; the
// first closed by its button, the second by its close box.
void TheLoanSharkAndTheBank(GameSession& game, robot::Robot& bot)
{
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(game.Travel("Ghetto"));
	ASSERT_TRUE(game.Jet("Ghetto"));
	Arrival arrival;
	arrival.place = "Bronx";
	arrival.prices = kPrices;
	ASSERT_NO_FATAL_FAILURE(gametest::PlayArrival(game, arrival, {kSharkYes}));
	for (const char* title : {"Loan Shark Options", "Bank Options"}) {
		ASSERT_TRUE(bot.WaitForWindow(title));
		ASSERT_TRUE(bot.Press(title, "ButtonOne"));
		ASSERT_TRUE(bot.WaitForWindow("Enter Amount"));
		ASSERT_TRUE(bot.Press("Enter Amount", "CancelButton"));
		ASSERT_TRUE(bot.WaitForWindowGone("Enter Amount"));
		const bool shark = std::string(title) == "Loan Shark Options";
		ASSERT_TRUE(shark ? bot.Press(title, "DoneButton") : bot.Close(title));
		ASSERT_TRUE(bot.WaitForWindowGone(title));
		if (shark) {
			ASSERT_NO_FATAL_FAILURE(gametest::AnswerAlerts(bot, {kBankYes}));
		}
	}
}

const Visit kVisits[] = {
    {"Buy", Buy},
    {"SellCancelledByEscape", SellCancelledByEscape},
    {"ARefusal", ARefusal},
    {"ADrugsDescription", ADrugsDescription},
    {"TheHighScores", TheHighScores},
    {"TheLoanSharkAndTheBank", TheLoanSharkAndTheBank},
};

class LeftBehindTest : public testing::TestWithParam<Visit> {
protected:
	GameSession game;
	robot::Robot& bot = game.Robot();
};

// Once to meet whatever Qt makes on first use, then each further visit must give back all it
// took.
TEST_P(LeftBehindTest, AClosedWindowLeavesNothing)
{
	gametest::ScriptPrices(kPrices, {kSpeed, kSpeed, kSpeed});
	ASSERT_TRUE(game.Travel("Bronx"));
	ASSERT_NO_FATAL_FAILURE(GetParam().openAndClose(game, bot));
	const robot::Holdings before = bot.Held();
	EXPECT_EQ(before.display.cachedPictures, 0) << "the style keeps pictures of drawn widgets";
	for (int round = 0; round < kRounds; round++) {
		SCOPED_TRACE("round " + std::to_string(round));
		ASSERT_NO_FATAL_FAILURE(GetParam().openAndClose(game, bot));
		EXPECT_EQ(bot.Held(), before);
	}
}

INSTANTIATE_TEST_SUITE_P(Visits, LeftBehindTest, testing::ValuesIn(kVisits),
                         [](const testing::TestParamInfo<Visit>& info) {
	                         return std::string(info.param.name);
                         });

// The last day's move, its verdict, and the name prompt that a final cash of 10,000 brings.
void EndTheGame(GameSession& game, robot::Robot& bot)
{
	ASSERT_TRUE(game.ChangePlayer([](Player& p) {
		p.setTimeLeft(1);
		p.setCash(10000);
	}));
	gametest::ScriptPrices(kPrices, {kSpeed, kSpeed, kSpeed});
	Chance::ScriptDraws({1});
	gametest::ScriptPrices(kFinalPrices, {});
	ASSERT_TRUE(bot.PressNoWait("Jet", "Ghetto"));
	ASSERT_NO_FATAL_FAILURE(gametest::AnswerAlerts(
	    bot, {{"Game Over", "Congratulations! You didn't do half bad.", "Ok"}}));
	ASSERT_TRUE(bot.WaitForWindow("Game Over"));
	ASSERT_TRUE(bot.WaitForWindow("New High Score"));
}

void StartANewGame(robot::Robot& bot)
{
	ASSERT_TRUE(bot.Press("Game Over", "Start New Game"));
	ASSERT_TRUE(bot.WaitForWindowGone("Game Over"));
	ASSERT_TRUE(bot.WaitForWindow("Jet"));
}

// Game after game in one sitting, each with the name given or left in its prompt when "Start
// New Game" takes it along: the new game's travel window holds what the first one did.
TEST(LeftBehindGamesTest, AGameEndedLeavesNothing)
{
	GameSession game;
	robot::Robot& bot = game.Robot();
	const robot::Holdings atTheStart = bot.Held();
	for (bool named : {true, false, true, false}) {
		SCOPED_TRACE(named ? "named" : "prompt left open");
		ASSERT_NO_FATAL_FAILURE(EndTheGame(game, bot));
		if (named) {
			ASSERT_TRUE(bot.Type("New High Score", "Dude"));
			ASSERT_TRUE(bot.Press("New High Score", "OKButton"));
			ASSERT_TRUE(bot.WaitForWindowGone("New High Score"));
		}
		ASSERT_NO_FATAL_FAILURE(StartANewGame(bot));
		ASSERT_TRUE(bot.WaitForWindowGone("New High Score"));
		EXPECT_EQ(bot.Held(), atTheStart);
	}
}

} // namespace
