// The game-over and high-score window through its real windows: the table as read, the
// verdicts, the name prompt and the insertion, the save, "Start New Game" and the close box, and
// the view from the travel window's menu.
#include "SkelvaneHigh.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "GameMessages.h"
#include "GameSession.h"
#include "HighScoreFile.h"
#include "Looper.h"
#include "Message.h"
#include "Messenger.h"
#include "Player.h"
#include "SingleInputWindow.h"
#include "Storage.h"
#include "Window.h"
#include "WindowLock.h"

namespace {

namespace fs = std::filesystem;
using gametest::GameSession;

constexpr const char* kTitle = "Game Over";
constexpr const char* kPromptTitle = "New High Score";
constexpr const char* kRefusal = "No, I don't want my name in the High Score";

// Five rows, best first, in the file's own text form.
constexpr const char* kFiveRows = "what = 0\n"
                                  "string Name = Ann\n"
                                  "string Name = Bo\n"
                                  "string Name = Cy\n"
                                  "string Name = Di\n"
                                  "string Name = Ed\n"
                                  "int32 Score = 5000\n"
                                  "int32 Score = 4000\n"
                                  "int32 Score = 3000\n"
                                  "int32 Score = 2000\n"
                                  "int32 Score = 1000\n";

const std::vector<std::string> kFiveRowTexts = {"Ann $5000", "Bo $4000", "Cy $3000", "Di $2000",
                                                "Ed $1000"};
const std::vector<std::string> kEmptyRows(5, " $0");

fs::path TablePath()
{
	return HighScoreFile().Path();
}

std::string ReadAll(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

void WriteTable(const std::string& text)
{
	fs::create_directories(TablePath().parent_path());
	std::ofstream out(TablePath(), std::ios::binary | std::ios::trunc);
	out << text;
}

// The rows as the file holds them now.
std::vector<std::string> FileRows()
{
	HighScoreNames names;
	HighScoreScores scores;
	HighScoreFile().Read(&names, &scores);
	std::vector<std::string> rows;
	for (int32 i = 0; i < kHighScoreRows; i++)
		rows.push_back(names[i] + " $" + std::to_string(scores[i]));
	return rows;
}

// The game's own arrival is a move on the travel window's thread; here a thread of its own
// makes the window, with the main window locked as a move has it.
class Arrival {
public:
	Arrival(GameSession& game, Player* player)
	    : fDone(std::async(std::launch::async, [&game, player] {
		      BMessenger window;
		      game.WithWindowLocked(game.MainWindow(), [&](BWindow&) {
			      window = BMessenger(new SkelvaneHigh(player));
		      });
		      return window;
	      }))
	{
	}

	// The messenger once the constructor has returned (the verdict answered).
	bool Window(BMessenger* window, std::chrono::milliseconds timeout)
	{
		if (fDone.wait_for(timeout) != std::future_status::ready) {
			ADD_FAILURE() << "the game-over window's constructor did not return";
			return false;
		}
		*window = fDone.get();
		return true;
	}

private:
	std::future<BMessenger> fDone;
};

class SkelvaneHighTest : public testing::Test {
protected:
	void SetUp() override
	{
		std::error_code ignored;
		fs::remove_all(TablePath().parent_path(), ignored);
	}

	robot::Robot& Robot() { return fGame.Robot(); }

	// Ends a game with this cash and death mark; answers the verdict and hands it back.
	bool EndGame(int32 cash, bool dead, robot::AlertInfo* verdict = nullptr)
	{
		fPlayer.setCash(cash);
		fPlayer.setCopCount(dead ? -1 : 0);
		fArrival = std::make_unique<Arrival>(fGame, &fPlayer);
		robot::AlertInfo alert;
		if (!Robot().Answer("Ok", &alert))
			return false;
		if (verdict != nullptr)
			*verdict = alert;
		return fArrival->Window(&fWindow, Robot().Timeout()) && Robot().WaitIdle();
	}

	// The five row labels of the window with the title, and their accessible names.
	std::vector<std::string> Rows(std::vector<std::string>* accessible = nullptr)
	{
		std::vector<std::string> rows;
		const std::vector<robot::ViewInfo> views = Robot().Views(kTitle);
		size_t heading = 0;
		while (heading < views.size() && views[heading].text != "High Scores")
			heading++;
		for (size_t i = heading + 1; i < views.size() && views[i].kind == "string"; i++) {
			rows.push_back(views[i].text);
			if (accessible != nullptr)
				accessible->push_back(views[i].accessibleName);
		}
		return rows;
	}

	bool Name(const std::string& typed)
	{
		return Robot().WaitForWindow(kPromptTitle)
		       && (typed.empty() || Robot().Type(kPromptTitle, typed))
		       && Robot().Press(kPromptTitle, "Ok") && Robot().WaitForWindowGone(kPromptTitle)
		       && Robot().WaitIdle();
	}

	// The close box of the game-over window ends the program.
	void CloseAndExpectTheEnd()
	{
		ASSERT_TRUE(Robot().Close(kTitle));
		EXPECT_TRUE(fGame.Runner().WaitFinished());
	}

	GameSession fGame;
	Player fPlayer;
	std::unique_ptr<Arrival> fArrival;
	BMessenger fWindow;
};

// The view from the travel window's menu, for each kind of file.
struct TableCase {
	const char* name;
	std::string file; // empty: no file
	std::vector<std::string> rows;
};

void PrintTo(const TableCase& c, std::ostream* out)
{
	*out << c.name;
}

class ViewTableTest : public SkelvaneHighTest, public testing::WithParamInterface<TableCase> {};

TEST_P(ViewTableTest, ShowsTheRowsTheFileHolds)
{
	const TableCase& c = GetParam();
	if (!c.file.empty())
		WriteTable(c.file);
	ASSERT_TRUE(Robot().ChooseMenu("Jet", "Menu", "View Highscores"));
	ASSERT_TRUE(Robot().WaitForWindow(kTitle));
	EXPECT_EQ(Rows(), c.rows);
	EXPECT_EQ(Robot().CountAlerts(), 0);
	ASSERT_TRUE(Robot().Press(kTitle, "Ok"));
	ASSERT_TRUE(Robot().WaitForWindowGone(kTitle));
	EXPECT_TRUE(Robot().IsVisible("Jet"));
	EXPECT_FALSE(fGame.Runner().IsFinished()) << "the view ended the program";
	if (!c.file.empty()) {
		EXPECT_EQ(ReadAll(TablePath()), c.file) << "the view wrote the file";
	}
}

INSTANTIATE_TEST_SUITE_P(
    Files, ViewTableTest,
    testing::Values(TableCase{"NoFile", "", kEmptyRows},
                    TableCase{"FiveRows", kFiveRows, kFiveRowTexts},
                    TableCase{"RowsMissing",
                              "what = 0\nstring Name = Ann\nstring Name = Bo\nstring Name = Cy\n"
                              "int32 Score = 5000\nint32 Score = 4000\n",
                              {"Ann $5000", "Bo $4000", " $0", " $0", " $0"}},
                    TableCase{"ScoresWithoutNames",
                              "what = 0\nstring Name = Ann\nint32 Score = 5000\n"
                              "int32 Score = 4000\nint32 Score = 3000\n",
                              {"Ann $5000", " $0", " $0", " $0", " $0"}},
                    TableCase{
                        "MoreThanFive",
                        "what = 0\nstring Name = Ann\nstring Name = Bo\nstring Name = Cy\n"
                        "string Name = Di\nstring Name = Ed\nstring Name = Fay\nstring Name = Gus\n"
                        "int32 Score = 5000\nint32 Score = 4000\nint32 Score = 3000\n"
                        "int32 Score = 2000\nint32 Score = 1000\nint32 Score = 500\n"
                        "int32 Score = 100\n",
                        kFiveRowTexts},
                    TableCase{"CrLfLineEnds",
                              "what = 0\r\nstring Name = Ann\r\nstring Name = Bo\r\n"
                              "int32 Score = 5000\r\nint32 Score = 4000\r\n",
                              {"Ann $5000", "Bo $4000", " $0", " $0", " $0"}},
                    TableCase{"OutOfOrder",
                              "what = 0\nstring Name = Lo\nstring Name = Hi\nstring Name = Mid\n"
                              "int32 Score = 10\nint32 Score = 300\nint32 Score = 200\n",
                              {"Hi $300", "Mid $200", "Lo $10", " $0", " $0"}},
                    TableCase{"NotATable", "this is no table\n", kEmptyRows}),
    [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// A FIFO in the file's place used to block the reader for ever: the view comes up empty.
TEST_F(SkelvaneHighTest, AFifoInTheFilesPlaceShowsAnEmptyTable)
{
	fs::create_directories(TablePath().parent_path());
	ASSERT_EQ(mkfifo(TablePath().c_str(), 0644), 0);
	testing::internal::CaptureStderr();
	ASSERT_TRUE(Robot().ChooseMenu("Jet", "Menu", "View Highscores"));
	ASSERT_TRUE(Robot().WaitForWindow(kTitle));
	EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
	EXPECT_EQ(Rows(), kEmptyRows);
	ASSERT_TRUE(Robot().Press(kTitle, "Ok"));
	ASSERT_TRUE(Robot().WaitForWindowGone(kTitle));
	EXPECT_TRUE(fs::is_fifo(TablePath()));
}

// The whole row of a megabyte name is in the label and its accessible name.
TEST_F(SkelvaneHighTest, AMegabyteNameIsShownWhole)
{
	const std::string huge(1000000, 'm');
	WriteTable("what = 0\nstring Name = " + huge + "\nint32 Score = 77\n");
	ASSERT_TRUE(Robot().ChooseMenu("Jet", "Menu", "View Highscores"));
	ASSERT_TRUE(Robot().WaitForWindow(kTitle));
	std::vector<std::string> accessible;
	const std::vector<std::string> rows = Rows(&accessible);
	ASSERT_EQ(rows.size(), 5u);
	EXPECT_TRUE(rows[0] == huge + " $77") << rows[0].size() << " bytes";
	EXPECT_TRUE(accessible[0] == huge + " $77") << accessible[0].size() << " bytes";
	ASSERT_TRUE(Robot().Press(kTitle, "Ok"));
	ASSERT_TRUE(Robot().WaitForWindowGone(kTitle));
}

// The view's frames, names, texts and flags; several at once; the close box ends nothing.
TEST_F(SkelvaneHighTest, ViewModeLayoutAndSeveralAtOnce)
{
	WriteTable(kFiveRows);
	ASSERT_TRUE(Robot().ChooseMenu("Jet", "Menu", "View Highscores"));
	ASSERT_TRUE(Robot().ChooseMenu("Jet", "Menu", "View Highscores"));
	ASSERT_TRUE(Robot().WaitIdle());
	EXPECT_EQ(Robot().CountWindows(kTitle), 2);

	struct Expected {
		const char* kind;
		std::string text;
		int x, y, width, height;
	};
	std::vector<Expected> expected = {{"view", "", 0, 0, 255, 166},
	                                  {"string", "High Scores", 97, 24, 61, 15}};
	for (int i = 0; i < 5; i++)
		expected.push_back({"string", kFiveRowTexts[size_t(i)], 5, 43 + 19 * i, 246, 15});
	expected.push_back({"button", "Ok", 74, 138, 107, 25});
	const std::vector<robot::ViewInfo> views = Robot().Views(kTitle);
	ASSERT_EQ(views.size(), expected.size());
	for (size_t i = 0; i < views.size(); i++) {
		SCOPED_TRACE(expected[i].text);
		EXPECT_EQ(views[i].kind, expected[i].kind);
		EXPECT_EQ(views[i].text, expected[i].text);
		EXPECT_EQ(views[i].x, expected[i].x);
		EXPECT_EQ(views[i].y, expected[i].y);
		EXPECT_EQ(views[i].width, expected[i].width);
		EXPECT_EQ(views[i].height, expected[i].height);
		EXPECT_EQ(views[i].name, i == 0 ? "MainView" : "");
	}
	EXPECT_EQ(views[0].red, 216);
	EXPECT_EQ(views[0].green, 216);
	EXPECT_EQ(views[0].blue, 216);
	robot::WindowInfo window;
	ASSERT_TRUE(Robot().FindWindow(kTitle, &window));
	EXPECT_EQ(window.type, B_TITLED_WINDOW);
	EXPECT_EQ(window.flags, 0x42u);
	EXPECT_EQ(window.width, 255);
	EXPECT_EQ(window.height, 166);

	ASSERT_TRUE(Robot().Close(kTitle));
	ASSERT_TRUE(Robot().WaitIdle());
	EXPECT_EQ(Robot().CountWindows(kTitle), 1);
	ASSERT_TRUE(Robot().Press(kTitle, "Ok"));
	ASSERT_TRUE(Robot().WaitForWindowGone(kTitle));
	EXPECT_FALSE(fGame.Runner().IsFinished());
	EXPECT_TRUE(Robot().IsVisible("Jet"));
}

// The verdicts at their boundaries, in their order: death first, whatever the cash. With no
// file any cash above 0 earns a row.
struct VerdictCase {
	const char* name;
	int32 cash;
	bool dead;
	const char* verdict;
};

void PrintTo(const VerdictCase& c, std::ostream* out)
{
	*out << c.name;
}

class VerdictTest : public SkelvaneHighTest, public testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, TellsTheVerdictThenAsksForANameWhenTheCashEarnsARow)
{
	const VerdictCase& c = GetParam();
	robot::AlertInfo verdict;
	ASSERT_TRUE(EndGame(c.cash, c.dead, &verdict));
	EXPECT_EQ(verdict.title, "Game Over");
	EXPECT_EQ(verdict.text, c.verdict);
	EXPECT_EQ(verdict.labels, std::vector<std::string>{"Ok"});
	EXPECT_EQ(verdict.widthMode, B_WIDTH_AS_USUAL);
	EXPECT_EQ(verdict.type, B_INFO_ALERT);

	const std::vector<robot::ViewInfo> views = Robot().Views(kTitle);
	ASSERT_GE(views.size(), 2u);
	EXPECT_EQ(views[1].text, "Final Cash: $" + std::to_string(c.cash));
	EXPECT_EQ(views[1].x, 59);
	EXPECT_EQ(views[1].width, 137);
	EXPECT_EQ(Rows(), kEmptyRows);
	EXPECT_EQ(Robot().CountWindows(kPromptTitle), c.cash > 0 ? 1 : 0);
	if (c.cash > 0) {
		ASSERT_TRUE(Robot().Press(kPromptTitle, kRefusal));
		ASSERT_TRUE(Robot().WaitForWindowGone(kPromptTitle));
	}
	EXPECT_FALSE(fs::exists(TablePath())) << "nothing was confirmed, nothing is written";
	ASSERT_NO_FATAL_FAILURE(CloseAndExpectTheEnd());
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, VerdictTest,
    testing::Values(
        VerdictCase{"Nothing", 0, false, "You didn't make any money! Better luck next time."},
        VerdictCase{"StartingCash", 2000, false,
                    "You didn't make any money! Better luck next time."},
        VerdictCase{"OneMore", 2001, false, "Congratulations! You didn't do half bad."},
        VerdictCase{"JustShort", 999999, false, "Congratulations! You didn't do half bad."},
        VerdictCase{"Millionaire", 1000000, false, "You retired a millionaire in the Carribbean."},
        VerdictCase{"InDebt", -1, false, "The Loan Shark's thugs broke your legs."},
        VerdictCase{"DeadAndRich", 5000000, true, "You're dead. Congratulations."},
        VerdictCase{"DeadAndInDebt", -300, true, "You're dead. Congratulations."}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

// A tie with the fifth row earns nothing; a tie with the second goes to place 2.
TEST_F(SkelvaneHighTest, ACashEqualToTheFifthScoreAsksNothing)
{
	WriteTable(kFiveRows);
	ASSERT_TRUE(EndGame(1000, false));
	EXPECT_EQ(Robot().CountWindows(kPromptTitle), 0);
	EXPECT_EQ(Rows(), kFiveRowTexts);
	ASSERT_NO_FATAL_FAILURE(CloseAndExpectTheEnd());
	EXPECT_EQ(ReadAll(TablePath()), kFiveRows);
}

TEST_F(SkelvaneHighTest, ATieWithTheSecondRowGoesAboveIt)
{
	WriteTable(kFiveRows);
	ASSERT_TRUE(EndGame(4000, false));
	ASSERT_TRUE(Name("Tie"));
	const std::vector<std::string> expected = {"Ann $5000", "Tie $4000", "Bo $4000", "Cy $3000",
	                                           "Di $2000"};
	EXPECT_EQ(Rows(), expected);
	EXPECT_EQ(FileRows(), expected);
	ASSERT_NO_FATAL_FAILURE(CloseAndExpectTheEnd());
}

// Only the first five rows of a longer file are read, and the save stores exactly five.
TEST_F(SkelvaneHighTest, TheSaveAfterALongerFileStoresExactlyFive)
{
	WriteTable("what = 0\nstring Name = Ann\nstring Name = Bo\nstring Name = Cy\n"
	           "string Name = Di\nstring Name = Ed\nstring Name = Fay\n"
	           "int32 Score = 5000\nint32 Score = 4000\nint32 Score = 3000\n"
	           "int32 Score = 2000\nint32 Score = 1000\nint32 Score = 500\n");
	ASSERT_TRUE(EndGame(6000, false));
	ASSERT_TRUE(Name("Top"));
	EXPECT_EQ(ReadAll(TablePath()), "what = 0\n"
	                                "string Name = Top\n"
	                                "string Name = Ann\n"
	                                "string Name = Bo\n"
	                                "string Name = Cy\n"
	                                "string Name = Di\n"
	                                "int32 Score = 6000\n"
	                                "int32 Score = 5000\n"
	                                "int32 Score = 4000\n"
	                                "int32 Score = 3000\n"
	                                "int32 Score = 2000\n");
	ASSERT_NO_FATAL_FAILURE(CloseAndExpectTheEnd());
}

// What the prompt's answer stores: an empty name, line breaks as blanks.
struct NameCase {
	const char* name;
	std::string typed;
	std::string stored;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
	*out << c.name;
}

class NameTest : public SkelvaneHighTest, public testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, TheConfirmedNameIsStoredAndShown)
{
	const NameCase& c = GetParam();
	WriteTable(kFiveRows);
	ASSERT_TRUE(EndGame(3500, false));
	ASSERT_TRUE(Name(c.typed));
	const std::vector<std::string> expected = {"Ann $5000", "Bo $4000", c.stored + " $3500",
	                                           "Cy $3000", "Di $2000"};
	EXPECT_EQ(Rows(), expected);
	EXPECT_EQ(FileRows(), expected);
	EXPECT_NE(ReadAll(TablePath()).find("string Name = " + c.stored + "\n"), std::string::npos);
	ASSERT_NO_FATAL_FAILURE(CloseAndExpectTheEnd());
}

INSTANTIATE_TEST_SUITE_P(Names, NameTest,
                         testing::Values(NameCase{"Plain", "Flo", "Flo"}, NameCase{"Empty", "", ""},
                                         NameCase{"TwoLines", "Jo\nAnn", "Jo Ann"},
                                         NameCase{"ThreeLines", "a\nb\nc", "a b c"}),
                         [](const testing::TestParamInfo<NameCase>& info) {
	                         return info.param.name;
                         });

// Cancelling the prompt, or closing the window before answering it, leaves the file alone.
TEST_F(SkelvaneHighTest, CancellingThePromptWritesNothing)
{
	WriteTable(kFiveRows);
	struct stat before;
	ASSERT_EQ(stat(TablePath().c_str(), &before), 0);
	ASSERT_TRUE(EndGame(9000, false));
	ASSERT_TRUE(Robot().WaitForWindow(kPromptTitle));
	ASSERT_TRUE(Robot().Type(kPromptTitle, "Nobody"));
	ASSERT_TRUE(Robot().Press(kPromptTitle, kRefusal));
	ASSERT_TRUE(Robot().WaitForWindowGone(kPromptTitle));
	ASSERT_TRUE(Robot().WaitIdle());
	EXPECT_EQ(Rows(), kFiveRowTexts);
	struct stat after;
	ASSERT_EQ(stat(TablePath().c_str(), &after), 0);
	EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
	EXPECT_EQ(ReadAll(TablePath()), kFiveRows);
	ASSERT_NO_FATAL_FAILURE(CloseAndExpectTheEnd());
}

TEST_F(SkelvaneHighTest, ClosingBeforeTheNameIsGivenLeavesTheFileAlone)
{
	WriteTable(kFiveRows);
	ASSERT_TRUE(EndGame(9000, false));
	ASSERT_TRUE(Robot().WaitForWindow(kPromptTitle));
	ASSERT_NO_FATAL_FAILURE(CloseAndExpectTheEnd());
	EXPECT_EQ(ReadAll(TablePath()), kFiveRows);
}

// A damaged table at game over: the player is told where it was kept before the verdict, the
// table starts empty, and the new row is saved in a new file; the kept file is as it was.
TEST_F(SkelvaneHighTest, ADamagedTableIsKeptAndThePlayerToldWhere)
{
	const std::string damaged = "what = 0\nstring Name = Ann\n}\nint32 Score = 5000\n";
	WriteTable(damaged);
	const fs::path kept = TablePath().parent_path() / HighScoreFile::kSetAsideName;
	fPlayer.setCash(9000);
	fArrival = std::make_unique<Arrival>(fGame, &fPlayer);
	testing::internal::CaptureStderr();
	robot::AlertInfo notice;
	ASSERT_TRUE(Robot().Answer("Ok", &notice));
	const std::string said = testing::internal::GetCapturedStderr();
	EXPECT_EQ(notice.text, "The high-score table could not be read. It was kept as " + kept.string()
	                           + ", and a new table was started.");
	EXPECT_EQ(notice.labels, std::vector<std::string>{"Ok"});
	EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
	robot::AlertInfo verdict;
	ASSERT_TRUE(Robot().Answer("Ok", &verdict));
	EXPECT_EQ(verdict.text, "Congratulations! You didn't do half bad.");
	ASSERT_TRUE(fArrival->Window(&fWindow, Robot().Timeout()));
	ASSERT_TRUE(Robot().WaitIdle());
	EXPECT_EQ(Rows(), kEmptyRows);
	EXPECT_EQ(ReadAll(kept), damaged);
	ASSERT_TRUE(Name("Kept"));
	EXPECT_EQ(Rows(), (std::vector<std::string>{"Kept $9000", " $0", " $0", " $0", " $0"}));
	EXPECT_EQ(FileRows(), Rows());
	EXPECT_EQ(ReadAll(kept), damaged);
	CloseAndExpectTheEnd();
}

// Types the name, presses Ok, and answers the alert that says the score was not saved.
bool NameAndHearItWasNotSaved(robot::Robot& robot, const std::string& typed,
                              robot::AlertInfo* alert)
{
	return robot.WaitForWindow(kPromptTitle) && robot.Type(kPromptTitle, typed)
	       && robot.Press(kPromptTitle, "Ok") && robot.Answer("Ok", alert) && robot.WaitIdle();
}

// Something that is not a file in the table's place stays there; the player hears that no score
// can be saved, then that this one was not, and the row is shown as not saved.
TEST_F(SkelvaneHighTest, AFolderInTheTablesPlaceIsLeftAndTheScoreNotSaved)
{
	fs::create_directories(TablePath());
	fPlayer.setCash(9000);
	fArrival = std::make_unique<Arrival>(fGame, &fPlayer);
	testing::internal::CaptureStderr();
	robot::AlertInfo notice;
	ASSERT_TRUE(Robot().Answer("Ok", &notice));
	EXPECT_EQ(notice.text, "The high-score table could not be read: " + TablePath().string()
	                           + " is not a regular file. It was left as it is, and no score can "
	                             "be saved there.");
	ASSERT_TRUE(Robot().Answer("Ok"));
	ASSERT_TRUE(fArrival->Window(&fWindow, Robot().Timeout()));
	robot::AlertInfo alert;
	ASSERT_TRUE(NameAndHearItWasNotSaved(Robot(), "Lost", &alert));
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(alert.text,
	          "Your score could not be saved: " + TablePath().string() + " is not a regular file.");
	EXPECT_EQ(Rows(),
	          (std::vector<std::string>{"Lost $9000 (not saved)", " $0", " $0", " $0", " $0"}));
	EXPECT_TRUE(fs::is_directory(TablePath()));
	ASSERT_NO_FATAL_FAILURE(CloseAndExpectTheEnd());
}

// A save that fails on a full disk: the old table stays, the player is told why, and the new
// row is not shown as saved.
TEST_F(SkelvaneHighTest, AFullDiskIsToldAndTheRowShownAsNotSaved)
{
	WriteTable(kFiveRows);
	ASSERT_TRUE(EndGame(3500, false));
	set_save_write_fault(ENOSPC);
	testing::internal::CaptureStderr();
	robot::AlertInfo alert;
	const bool answered = NameAndHearItWasNotSaved(Robot(), "Full", &alert);
	testing::internal::GetCapturedStderr();
	set_save_write_fault(0);
	ASSERT_TRUE(answered);
	EXPECT_EQ(alert.text, "Your score could not be saved: no space left on device.");
	EXPECT_EQ(alert.labels, std::vector<std::string>{"Ok"});
	EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann $5000", "Bo $4000", "Full $3500 (not saved)",
	                                            "Cy $3000", "Di $2000"}));
	EXPECT_EQ(ReadAll(TablePath()), kFiveRows);
	CloseAndExpectTheEnd();
}

// The name prompt fits its buttons: "Ok" is no longer off the window's left edge.
TEST_F(SkelvaneHighTest, ThePromptsButtonsAreInsideIt)
{
	ASSERT_TRUE(EndGame(100, false));
	ASSERT_TRUE(Robot().WaitForWindow(kPromptTitle));
	robot::WindowInfo window;
	ASSERT_TRUE(Robot().FindWindow(kPromptTitle, &window));
	robot::ViewInfo question, ok, cancel;
	ASSERT_TRUE(Robot().FindView(kPromptTitle, "LabelView", &question));
	EXPECT_EQ(question.text, "You have achieved a new high score! Enter your name:");
	ASSERT_TRUE(Robot().FindView(kPromptTitle, "OKButton", &ok));
	ASSERT_TRUE(Robot().FindView(kPromptTitle, "CancelButton", &cancel));
	EXPECT_EQ(ok.text, "Ok");
	EXPECT_EQ(ok.x, 5);
	EXPECT_GE(cancel.x, ok.x + ok.width);
	EXPECT_EQ(cancel.x + cancel.width, window.width - 5);
	// A real click on Ok, which no mouse could reach before.
	ASSERT_TRUE(Name("Reached"));
	EXPECT_EQ(FileRows()[0], "Reached $100");
	ASSERT_NO_FATAL_FAILURE(CloseAndExpectTheEnd());
}

// "Start New Game" restarts and closes this window; the program goes on with a fresh game.
// Once its alerts are answered the window tells the final cash and the rows; Enter presses
// "Start New Game".
TEST_F(SkelvaneHighTest, TheWindowTellsTheFinalCashAndRowsAndEnterStartsANewGame)
{
	WriteTable(kFiveRows);
	ASSERT_TRUE(EndGame(4500, false));
	ASSERT_TRUE(Name("Flo"));
	robot::WindowInfo window;
	ASSERT_TRUE(Robot().FindWindow(kTitle, &window));
	EXPECT_EQ(window.accessibleDescription, "Final Cash: $4500. High Scores: Ann $5000, "
	                                        "Flo $4500, Bo $4000, Cy $3000, Di $2000.");
	ASSERT_TRUE(Robot().PressKey(kTitle, "Return"));
	ASSERT_TRUE(Robot().WaitForWindowGone(kTitle));
	ASSERT_TRUE(Robot().WaitForWindow("Jet"));
	EXPECT_FALSE(fGame.Runner().IsFinished());
}

// The table viewed from the menu goes with Enter or Escape, and reads only the rows it has.
TEST_F(SkelvaneHighTest, TheViewedTableGoesWithEnterOrEscape)
{
	struct Case {
		const char* key;
		const char* file;
		const char* told;
	} cases[] = {
	    {"Return", kFiveRows, "High Scores: Ann $5000, Bo $4000, Cy $3000, Di $2000, Ed $1000."},
	    {"Escape", "", "High Scores: none."},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		if (*c.file != '\0')
			WriteTable(c.file);
		else
			fs::remove(TablePath());
		ASSERT_TRUE(Robot().ChooseMenu("Jet", "Menu", "View Highscores"));
		robot::WindowInfo window;
		ASSERT_TRUE(Robot().WaitForWindow(kTitle) && Robot().WaitIdle());
		ASSERT_TRUE(Robot().FindWindow(kTitle, &window));
		EXPECT_EQ(window.accessibleDescription, c.told);
		ASSERT_TRUE(Robot().PressKey(kTitle, c.key));
		ASSERT_TRUE(Robot().WaitForWindowGone(kTitle));
	}
	EXPECT_FALSE(fGame.Runner().IsFinished());
}

TEST_F(SkelvaneHighTest, StartNewGameNeverEndsTheProgram)
{
	// The running game's own state, so that only a fresh game shows the starting cash.
	ASSERT_TRUE(fGame.ChangePlayer([](Player& p) { p.setCash(123); }));
	ASSERT_TRUE(EndGame(500, false));
	ASSERT_TRUE(Name("Once"));
	ASSERT_TRUE(Robot().Press(kTitle, "Start New Game"));
	ASSERT_TRUE(Robot().WaitForWindowGone(kTitle));
	ASSERT_TRUE(Robot().WaitForWindow("Jet"));
	ASSERT_TRUE(Robot().WaitIdle());
	EXPECT_FALSE(fGame.Runner().IsFinished());
	EXPECT_EQ(Robot().VisibleWindows().size(), 1u);
	ASSERT_TRUE(fGame.ReadPlayer([](const Player& p) { EXPECT_EQ(p.getCash(), 2000); }));
	EXPECT_EQ(FileRows()[0], "Once $500");
}

// "Start New Game" before the name is given: the prompt goes with the window, as it does with
// the close box, rather than stay over the new game and swallow the name typed into it.
TEST_F(SkelvaneHighTest, StartNewGameBeforeTheNameIsGivenTakesThePromptAlong)
{
	WriteTable(kFiveRows);
	ASSERT_TRUE(EndGame(9000, false));
	ASSERT_TRUE(Robot().WaitForWindow(kPromptTitle));
	ASSERT_TRUE(Robot().Press(kTitle, "Start New Game"));
	ASSERT_TRUE(Robot().WaitForWindowGone(kTitle));
	ASSERT_TRUE(Robot().WaitForWindow("Jet"));
	EXPECT_TRUE(Robot().WaitForWindowGone(kPromptTitle)) << "the prompt outlived its window";
	ASSERT_TRUE(Robot().WaitIdle());
	EXPECT_FALSE(fGame.Runner().IsFinished());
	EXPECT_EQ(Robot().VisibleWindows().size(), 1u);
	EXPECT_EQ(ReadAll(TablePath()), kFiveRows);
}

// The restart disposes of the game's Player while answers are still queued for this window:
// they are handled with the cash kept at creation, and only the one question's answer counts.
TEST_F(SkelvaneHighTest, RestartWithMessagesStillQueued)
{
	Player* player = fGame.AskPlayer();
	ASSERT_NE(player, nullptr);
	ASSERT_TRUE(fGame.ChangePlayer([](Player& p) { p.setCash(4242); }));
	fArrival = std::make_unique<Arrival>(fGame, player);
	ASSERT_TRUE(Robot().Answer("Ok"));
	ASSERT_TRUE(fArrival->Window(&fWindow, Robot().Timeout()));
	ASSERT_TRUE(Robot().WaitForWindow(kPromptTitle));

	// The window is held locked while the restart and the answers go in, so that all of them
	// are queued before it handles the first.
	ASSERT_TRUE(robot::LockWindow(fWindow, "the game-over window"));
	BLooper* looper = nullptr;
	fWindow.Target(&looper);
	BMessage restart(kMsgRestart);
	ASSERT_EQ(fWindow.SendMessage(&restart, static_cast<BHandler*>(nullptr)), B_OK);
	for (int i = 0; i < 20; i++) {
		BMessage answer(kMsgAnswer);
		answer.AddString(kValueField, "queued " + std::to_string(i));
		fWindow.SendMessage(&answer, static_cast<BHandler*>(nullptr));
		fWindow.SendMessage(kMsgCancelled);
	}
	looper->Unlock();
	ASSERT_TRUE(Robot().WaitForWindowGone(kTitle));
	ASSERT_TRUE(Robot().WaitForWindow("Jet"));
	ASSERT_TRUE(Robot().WaitIdle());
	EXPECT_FALSE(fGame.Runner().IsFinished());
	EXPECT_NE(fGame.AskPlayer(), nullptr);
	EXPECT_EQ(FileRows(), (std::vector<std::string>{"queued 0 $4242", " $0", " $0", " $0", " $0"}));

	// The forged answers did not close the prompt; it went with its window.
	EXPECT_TRUE(Robot().WaitForWindowGone(kPromptTitle));
	EXPECT_FALSE(fGame.Runner().IsFinished());
}

} // namespace
