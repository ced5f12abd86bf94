// The application shell through its real windows: launch, About, the end of the program,
// the player request, restarts and a construction that fails.
#include "SkelvaneApplication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <ostream>
#include <string>

#include "Chance.h"
#include "GameMessages.h"
#include "GameSession.h"
#include "Message.h"
#include "Player.h"
#include "ShowCounter.h"
#include "SkelvaneMain.h"

namespace {

using gametest::GameSession;
using gametest::ScriptPrices;

// Runs the real application inside a GameSession and works it from outside: a robot presses
// buttons, chooses menu items and closes windows, and the tests then read back the window list,
// the labels and the player. The restart tests share ExpectFreshGame, which makes the first move
// itself and hands over to ExpectStartLabels. Endings, open questions and faults are tables of
// cases fed to parameterised tests. The last two tests start no session: they arm a construction
// fault first and then call SkelvaneMain directly, which returns because the fault cuts the run
// short.
constexpr const char* kClosingLine =
    "Remember, this is for amusement only. Don't try this at home, kids.";

// Prices with unique labels, Speed off the market.
const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};

// Expects a game in which exactly one move has been made, with title naming the main window at
// that place; before the first move the same labels are empty. Its checks are non-fatal, so one
// wrong label doesn't hide the others.
void ExpectStartLabels(GameSession& game, const std::string& title)
{
	const gametest::MainLabels labels = game.Labels(title);
	EXPECT_EQ(labels.values[0], "$2000");
	EXPECT_EQ(labels.values[1], "$5500");
	EXPECT_EQ(labels.values[2], "$0");
	EXPECT_EQ(labels.values[3], "0/100");
	// A new player has 31 days left and the first move takes one, 31 - 1 = 30.
	EXPECT_EQ(labels.time, "Time remaining: 30 days.");
	for (const std::string& quantity : labels.quantities)
		EXPECT_EQ(quantity, "0");
}

TEST(SkelvaneApplicationTest, LaunchShowsTheTravelWindowAloneWithTheMainWindowHidden)
{
	GameSession game;
	const std::vector<robot::WindowInfo> visible = game.Robot().VisibleWindows();
	// Fatal, because visible[0] is read next and an empty list has no such element.
	ASSERT_EQ(visible.size(), 1u);
	EXPECT_EQ(visible[0].title, "Jet");
	// Two windows exist: the travel window and, hidden and untitled, the main window.
	EXPECT_EQ(game.App()->CountWindows(), 2);
	EXPECT_STREQ(game.App()->Signature(), "application/x-vnd.vorlund-beskelvane");
	robot::WindowInfo main;
	// The main window gets its title from the first move, so until then it is looked up by the
	// empty string.
	ASSERT_TRUE(game.Robot().FindWindow("", &main));
	EXPECT_FALSE(main.visible);
	// Labels can be read while their window is hidden. They are still blank here, not "$2000" or
	// "0".
	const gametest::MainLabels labels = game.Labels("");
	for (int i = 0; i < kDrugCount; i++) {
		EXPECT_EQ(labels.quantities[i], "") << "drug " << i;
		EXPECT_EQ(labels.prices[i], "") << "drug " << i;
	}
	for (const std::string& value : labels.values)
		EXPECT_EQ(value, "");
	EXPECT_EQ(labels.time, "");
}

TEST(SkelvaneApplicationTest, AboutShowsTheGamesLineageAndItsClosingLine)
{
	GameSession game;
	ASSERT_TRUE(game.Robot().ChooseMenu("Jet", "Menu", "About"));
	robot::AlertInfo alert;
	// One call fills in alert and dismisses the real one, so the checks below work on the copy.
	ASSERT_TRUE(game.Robot().Answer("I get it", &alert));
	EXPECT_EQ(alert.title, "About");
	EXPECT_EQ(alert.labels, std::vector<std::string>{"I get it"});
	EXPECT_EQ(alert.widthMode, B_WIDTH_AS_USUAL);
	EXPECT_EQ(alert.type, B_INFO_ALERT);
	// Starting the backward search at position 0 allows a match only there, which makes this a
	// "starts with" test.
	EXPECT_EQ(alert.text.rfind("BeOSSkelvane\n", 0), 0u) << alert.text;
	// The leading newline demands that the closing sentence stand on a line of its own.
	const std::string ending = std::string("\n") + kClosingLine;
	// Without this guard a shorter text would make the unsigned subtraction below wrap, and substr
	// would throw.
	ASSERT_GE(alert.text.size(), ending.size());
	EXPECT_EQ(alert.text.substr(alert.text.size() - ending.size()), ending) << alert.text;
	EXPECT_NE(alert.text.find("port"), std::string::npos);
	EXPECT_NE(alert.text.find("fun"), std::string::npos);
	// The travel window is back in charge afterwards.
	EXPECT_EQ(game.Robot().CountAlerts(), 0);
	EXPECT_TRUE(game.Robot().IsVisible("Jet"));
}

// Every way of ending the program, from the windows' life cycle.
struct EndCase {
	const char* name;
	// Returns false when a step could not be carried out; the && chains stop at the first such
	// step, and the test then fails before it waits for an end.
	std::function<bool(GameSession&)> act;
};

// googletest prints a parameter through this operator, so a failure shows the case's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const EndCase& c)
{
	return out << c.name;
}

class ProgramEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(ProgramEndTest, EndsTheProgram)
{
	GameSession game;
	ASSERT_TRUE(GetParam().act(game));
	EXPECT_TRUE(game.Runner().WaitFinished());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ProgramEndTest,
    testing::Values(
        EndCase{"TravelCloseBox", [](GameSession& g) { return g.Robot().Close("Jet"); }},
        EndCase{"QuitItem",
                [](GameSession& g) { return g.Robot().ChooseMenu("Jet", "Menu", "Quit"); }},
        EndCase{"CancelBeforeTheFirstMove",
                [](GameSession& g) { return g.Robot().Press("Jet", "Cancel"); }},
        EndCase{"MainCloseBoxDuringAGame",
                [](GameSession& g) { return g.Travel("Bronx") && g.Robot().Close("Bronx"); }},
        EndCase{"TravelCloseBoxDuringAGame",
                [](GameSession& g) {
	                // Jet brings the travel window back after a move, so this close box is pressed
	                // with a game under way, unlike in TravelCloseBox.
	                return g.Travel("Bronx") && g.Jet("Bronx") && g.Robot().Close("Jet");
                }},
        EndCase{"QuitItemWithAnAmountWindowOpen",
                [](GameSession& g) {
	                // Prices are scripted before the move that puts them on the buttons. The third
	                // one, 20, is the label pressed next, which is why the labels must be unique.
	                ScriptPrices(kPrices, {7, 7, 7});
	                return g.Travel("Bronx") && g.Robot().Press("Bronx", "20")
	                       && g.Robot().WaitForWindow("Buy") && g.Jet("Bronx")
	                       && g.Robot().ChooseMenu("Jet", "Menu", "Quit");
                }}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(SkelvaneApplicationTest, PlayerRequestAnswersWithTheGameInProgress)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Bronx"));
	ASSERT_TRUE(game.ChangePlayer([](Player& p) { p.setCash(777); }));
	// The main window shows the change, so the player that was handed out is the one in play and
	// not a copy.
	EXPECT_EQ(game.Labels("Bronx").values[0], "$777");
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(game.Robot().ChooseMenu("Jet", "Menu", "Restart game"));
	// The new game's player, whatever address it was given.
	ASSERT_TRUE(game.ReadPlayer([](const Player& p) {
		// 2000 and not the 777 set above: the answer comes from the new game.
		EXPECT_EQ(p.getCash(), 2000);
		// No move has been made since the restart, so the full 31 days are left.
		EXPECT_EQ(p.getTimeLeft(), 31);
	}));
}

// Call it straight after a restart, with the travel window up and no move made: it uses the new
// game's first move to reach Ghetto. A fatal check here returns only from this function, so
// callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void ExpectFreshGame(GameSession& game)
{
	const std::vector<robot::WindowInfo> visible = game.Robot().VisibleWindows();
	ASSERT_EQ(visible.size(), 1u);
	EXPECT_EQ(visible[0].title, "Jet");
	// Hidden windows count too, so a window left over from the old game would raise this above
	// two.
	EXPECT_EQ(game.App()->CountWindows(), 2);
	ASSERT_TRUE(game.Travel("Ghetto"));
	ASSERT_NO_FATAL_FAILURE(ExpectStartLabels(game, "Ghetto"));
}

TEST(SkelvaneApplicationTest, RestartInMidGameDisposesOfTheOldWindows)
{
	GameSession game;
	ScriptPrices(kPrices, {7, 7, 7});
	ASSERT_TRUE(game.Travel("Bronx"));
	// Marks the old game: if its player survived the restart, Ghetto would show "$5" instead of
	// "$2000".
	ASSERT_TRUE(game.ChangePlayer([](Player& p) { p.setCash(5); }));
	// Taken before the restart, since afterwards the session would give the new window. Checking
	// that it is valid now gives meaning to the later check that it no longer is.
	const BMessenger oldMain = game.MainWindow();
	ASSERT_TRUE(oldMain.IsValid());
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(game.Robot().ChooseMenu("Jet", "Menu", "Restart game"));
	EXPECT_FALSE(oldMain.IsValid());
	EXPECT_FALSE(game.Robot().FindWindow("Bronx", nullptr));
	ASSERT_NO_FATAL_FAILURE(ExpectFreshGame(game));
}

TEST(SkelvaneApplicationTest, RestartTwiceInARow)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Manhattan"));
	ASSERT_TRUE(game.Jet("Manhattan"));
	for (int round = 0; round < 2; round++) {
		SCOPED_TRACE(round);
		// Fetched anew in each round: the second round's old window is the one the first restart
		// made, still hidden and untitled because no move came between.
		const BMessenger oldMain = game.MainWindow();
		ASSERT_TRUE(game.Robot().ChooseMenu("Jet", "Menu", "Restart game"));
		EXPECT_FALSE(oldMain.IsValid());
		EXPECT_EQ(game.Robot().VisibleWindows().size(), 1u);
		EXPECT_EQ(game.App()->CountWindows(), 2);
		robot::WindowInfo main;
		ASSERT_TRUE(game.Robot().FindWindow("", &main));
		EXPECT_FALSE(main.visible);
	}
	ASSERT_NO_FATAL_FAILURE(ExpectFreshGame(game));
}

// A question of the old game still open when the restart comes.
struct OpenQuestionCase {
	const char* name;
	// "20" is a price label and opens the purchase; "3" is a quantity label and opens the sale.
	const char* button; // in the main window, at "Bronx"
	const char* title;  // of the amount window
};

std::ostream& operator<<(std::ostream& out, const OpenQuestionCase& c)
{
	return out << c.name;
}

class RestartWithQuestionTest : public testing::TestWithParam<OpenQuestionCase> {};

TEST_P(RestartWithQuestionTest, LeavesNothingThatCanReachTheOldGame)
{
	const OpenQuestionCase& c = GetParam();
	GameSession game;
	ScriptPrices(kPrices, {7, 7, 7});
	ASSERT_TRUE(game.Travel("Bronx"));
	// Holding three of drug 5 puts the "3" on the quantity button that the Sell case presses.
	ASSERT_TRUE(game.ChangePlayer([](Player& p) { p.addDrug(5, 3); }));
	ASSERT_TRUE(game.Robot().Press("Bronx", c.button));
	ASSERT_TRUE(game.Robot().WaitForWindow(c.title));
	// Typed but not confirmed, so the question is still waiting when the restart comes.
	ASSERT_TRUE(game.Robot().Type(c.title, "2"));
	const BMessenger oldMain = game.MainWindow();
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(game.Robot().ChooseMenu("Jet", "Menu", "Restart game"));

	// The question went with the old game, so its Ok can no longer be pressed; an answer
	// that was on its way finds nobody to take it.
	EXPECT_EQ(game.Robot().CountWindows(c.title), 0);
	EXPECT_FALSE(game.Robot().FindWindow(c.title, nullptr));
	BMessage late(kMsgAnswer);
	late.AddString(kValueField, "2");
	// The cast picks the overload that takes a reply handler; a bare nullptr would fit a reply
	// message as well and be ambiguous.
	EXPECT_NE(oldMain.SendMessage(&late, static_cast<BHandler*>(nullptr)), B_OK);
	ASSERT_NO_FATAL_FAILURE(ExpectFreshGame(game));
}

INSTANTIATE_TEST_SUITE_P(Questions, RestartWithQuestionTest,
                         testing::Values(OpenQuestionCase{"Buy", "20", "Buy"},
                                         OpenQuestionCase{"Sell", "3", "Sell"}),
                         [](const testing::TestParamInfo<OpenQuestionCase>& info) {
	                         return std::string(info.param.name);
                         });

// A construction that throws: the two lines on standard output, no travel window, status 0.
struct FaultCase {
	const char* name;
	SkelvaneApplication::ConstructionFault where;
	const char* firstLine;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c)
{
	return out << c.name;
}

class ConstructionFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(ConstructionFaultTest, WritesTheTwoLinesAndEndsWithoutAWindow)
{
	const FaultCase& c = GetParam();
	robot::Robot robot;
	// Made before the run so that it also counts a window that was shown and had gone again by the
	// end.
	robot::ShowCounter shown;
	// Must come before SkelvaneMain, which constructs the application itself.
	SkelvaneApplication::ArmConstructionFault(c.where, "out of everything");
	testing::internal::CaptureStdout();
	const int status = SkelvaneMain();
	const std::string output = testing::internal::GetCapturedStdout();
	EXPECT_EQ(status, 0);
	// The whole output is compared, so an extra line fails as surely as a missing one.
	EXPECT_EQ(output, std::string(c.firstLine) + "\nout of everything\n");
	EXPECT_EQ(shown.Count(), 0) << "a window came up on the way";
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ConstructionFaultTest,
    testing::Values(FaultCase{"WhileMakingTheGame",
                              SkelvaneApplication::ConstructionFault::kWhileMakingGame,
                              "FATAL ERROR IN Player or LocationSelector"},
                    FaultCase{"EscapingTheConstructor",
                              SkelvaneApplication::ConstructionFault::kBeforeGame,
                              "FATAL ERROR in SkelvaneApplication"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The program ignores SIGPIPE: writing to a pipe whose reader has gone fails with EPIPE
// instead of ending the game.
TEST(SkelvaneMainTest, ABrokenPipeIsAFailedWriteNotTheEnd)
{
	// Puts the default action back first. A SIGPIPE already ignored, by the parent process or an
	// earlier test, would otherwise let this pass without SkelvaneMain doing anything.
	std::signal(SIGPIPE, SIG_DFL);
	// The fault makes SkelvaneMain return quickly; what it set for the signal belongs to the
	// process and stays in force.
	SkelvaneApplication::ArmConstructionFault(SkelvaneApplication::ConstructionFault::kBeforeGame,
	                                          "pipe check");
	testing::internal::CaptureStdout();
	SkelvaneMain();
	testing::internal::GetCapturedStdout();
	int ends[2];
	ASSERT_EQ(pipe(ends), 0);
	close(ends[0]);
	// Clears any earlier error, so that EPIPE below can only come from the write.
	errno = 0;
	// Under the default action this write would kill the test process instead of returning -1.
	EXPECT_EQ(write(ends[1], "x", 1), -1);
	EXPECT_EQ(errno, EPIPE);
	close(ends[1]);
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

} // namespace
