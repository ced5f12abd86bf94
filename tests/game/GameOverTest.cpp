// The end of a game on arrival: the settlement, its sums at the ends of the range, a death in
// a chase, the game-over window and what follows it.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "ArrivalCheck.h"
#include "Chance.h"
#include "GameSession.h"
#include "Player.h"

namespace {

using gametest::ExpectedAlert;
using gametest::GameSession;

constexpr int32 kMax = std::numeric_limits<int32>::max();
constexpr int kCocaine = 1, kWeed = 5;

// The arrival's prices, then the final ones the holdings are sold at: Weed at 800, Cocaine at
// 29999.
const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 0};
const gametest::Prices kFinalPrices = {1000, 29999, 10, 1000, 5000, 800, 600, 70};

ExpectedAlert Verdict(const char* text)
{
	return {"Game Over", text, "Ok"};
}

struct EndCase {
	const char* name;
	std::function<void(Player&)> before;
	// Between the arrival's prices and the final ones: the police draw and the chase's.
	std::vector<int> draws;
	std::vector<ExpectedAlert> alerts;
	int32 finalCash;
	bool namePrompt;
};

std::ostream& operator<<(std::ostream& out, const EndCase& c)
{
	return out << c.name;
}

const char* const kChase =
    "Officer Hardass and two of his deputies are chasing you! What do you do?";

const EndCase kEnds[] = {
    // 3000 + 1700 savings - 5500 debt + 10 Weed at 800. No chase on the last day, even on a
    // police draw of 0, and nothing after the settlement.
    {"NoDaysLeft",
     [](Player& p) {
	     p.setTimeLeft(1);
	     p.setCash(3000);
	     p.setBank(1600);
	     p.addDrug(kWeed, 10);
     },
     {0},
     {Verdict("Congratulations! You didn't do half bad.")},
     7200,
     true},
    {"Negative",
     [](Player& p) {
	     p.setTimeLeft(1);
	     p.setCash(100);
     },
     {0},
     {Verdict("The Loan Shark's thugs broke your legs.")},
     -5400,
     false},
    {"ExactlyTheStartingCash",
     [](Player& p) {
	     p.setTimeLeft(1);
	     p.setCash(7500);
     },
     {1},
     {Verdict("You didn't make any money! Better luck next time.")},
     2000,
     true},
    // Cash and savings at the top of the range with no debt, and a full coat sold on top.
    {"SumsStopAtTheTop",
     [](Player& p) {
	     p.setTimeLeft(1);
	     p.setCash(kMax);
	     p.setBank(kMax);
	     p.setDebt(0);
	     p.addDrug(kCocaine, 100);
     },
     {1},
     {Verdict("You retired a millionaire in the Carribbean.")},
     kMax,
     true},
    // Fight with a gun, miss, and the cops shoot back and kill: the game ends on this arrival.
    {"DeathInAChase",
     [](Player& p) {
	     p.setTimeLeft(20);
	     p.setGuns(1);
	     p.addDrug(kWeed, 10);
     },
     {0, 1, 0, 0},
     {{"Police", kChase, "Fight"},
      {"Police", "You shot at the cops, but missed.", "Ok"},
      {"Police", "The cops shot you. You died.", "Ok"},
      Verdict("You're dead. Congratulations.")},
     4500,
     true},
};

class GameOverTest : public testing::TestWithParam<EndCase> {};

TEST_P(GameOverTest, SettlesShowsTheVerdictAndClosesTheMainWindow)
{
	const EndCase& c = GetParam();
	GameSession game;
	robot::Robot& bot = game.Robot();
	ASSERT_TRUE(game.ChangePlayer(c.before));
	gametest::ScriptPrices(kPrices, {7, 7, 7});
	Chance::ScriptDraws(c.draws);
	gametest::ScriptPrices(kFinalPrices, {});
	// Left over: a settlement that took a drug off the market would take Weed, which most
	// cases hold, and leave it unsold.
	Chance::ScriptDraws({kWeed});
	ASSERT_TRUE(bot.PressNoWait("Jet", "Ghetto"));
	ASSERT_TRUE(bot.WaitForWindow("Ghetto"));
	ASSERT_NO_FATAL_FAILURE(gametest::AnswerAlerts(bot, c.alerts));
	EXPECT_EQ(Chance::PendingDraws(), 1) << "the settlement took a drug off the market";

	ASSERT_TRUE(bot.WaitForWindowGone("Ghetto"));
	EXPECT_FALSE(bot.IsVisible("Jet"));
	ASSERT_TRUE(bot.WaitForWindow("Game Over"));
	robot::ViewInfo cash;
	EXPECT_TRUE(bot.FindView("Game Over", "Final Cash: $" + std::to_string(c.finalCash), &cash));
	EXPECT_EQ(bot.IsVisible("New High Score"), c.namePrompt);
	if (c.namePrompt) {
		ASSERT_TRUE(bot.Press("New High Score", "CancelButton"));
	}
	// The main window is gone, so the Player is read without its lock; nothing else touches
	// it any more.
	const Player* player = game.AskPlayer();
	ASSERT_NE(player, nullptr);
	EXPECT_EQ(player->getCash(), c.finalCash);
	EXPECT_EQ(player->getBank(), 0);
	EXPECT_EQ(player->getDebt(), 0);
	EXPECT_EQ(player->getTotal(), 0);
	for (int32 i = 0; i < 8; i++)
		EXPECT_EQ(player->getDrugs(i), 0) << "drug " << i;
	EXPECT_EQ(player->getTimeLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, GameOverTest, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<EndCase>& info) {
	                         return std::string(info.param.name);
                         });

// The last day still brings new prices, fresh labels and the new title before the end.
TEST(GameOverTest, TheLastMoveStillDrawsAndTitles)
{
	GameSession game;
	robot::Robot& bot = game.Robot();
	ASSERT_TRUE(game.ChangePlayer([](Player& p) { p.setTimeLeft(1); }));
	gametest::ScriptPrices({2500, 20000, 30, 2000, 9000, 800, 900, 200}, {0, 0, 0});
	Chance::ScriptDraws({1});
	gametest::ScriptPrices(kFinalPrices, {});
	ASSERT_TRUE(bot.PressNoWait("Jet", "Manhattan"));
	ASSERT_TRUE(bot.WaitForWindow("Manhattan"));
	robot::AlertInfo verdict;
	ASSERT_TRUE(bot.WaitForAlert(&verdict));
	EXPECT_EQ(verdict.title, "Game Over");
	const gametest::MainLabels labels = game.Labels("Manhattan");
	EXPECT_EQ(labels.time, "Time remaining: 0 days.");
	EXPECT_EQ(labels.prices, (std::array<std::string, 8>{"None", "20000", "30", "2000", "9000",
	                                                     "800", "900", "200"}));
	ASSERT_TRUE(bot.Answer("Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Manhattan"));
}

// A name confirmed is saved and read back by the next window; "Start New Game" then brings a
// fresh game, not the end of the program.
TEST(GameOverTest, TheNameIsSavedAndANewGameStarts)
{
	GameSession game;
	robot::Robot& bot = game.Robot();
	ASSERT_TRUE(game.ChangePlayer([](Player& p) {
		p.setTimeLeft(1);
		p.setCash(10000);
	}));
	gametest::ScriptPrices(kPrices, {7, 7, 7});
	Chance::ScriptDraws({1});
	gametest::ScriptPrices(kFinalPrices, {});
	ASSERT_TRUE(bot.PressNoWait("Jet", "Ghetto"));
	ASSERT_NO_FATAL_FAILURE(
	    gametest::AnswerAlerts(bot, {Verdict("Congratulations! You didn't do half bad.")}));
	ASSERT_TRUE(bot.WaitForWindow("New High Score"));
	ASSERT_TRUE(bot.Type("New High Score", "Dude"));
	ASSERT_TRUE(bot.Press("New High Score", "OKButton"));
	robot::ViewInfo row;
	EXPECT_TRUE(bot.FindView("Game Over", "Dude $4500", &row));

	ASSERT_TRUE(bot.Press("Game Over", "Start New Game"));
	ASSERT_TRUE(bot.WaitForWindow("Jet"));
	ASSERT_TRUE(bot.WaitForWindowGone("Game Over"));
	EXPECT_TRUE(game.ReadPlayer([](const Player& p) {
		EXPECT_EQ(p.getCash(), 2000);
		EXPECT_EQ(p.getTimeLeft(), 31);
	}));
	ASSERT_TRUE(bot.ChooseMenu("Jet", "Menu", "View Highscores"));
	ASSERT_TRUE(bot.WaitForWindow("Game Over"));
	EXPECT_TRUE(bot.FindView("Game Over", "Dude $4500", &row));
	ASSERT_TRUE(bot.Press("Game Over", "Ok"));
}

} // namespace
