// The game kept between runs, through the real application: what is saved and when, the
// "Welcome Back" question and both its answers, a file that cannot be trusted, a game held by
// another program, and a seeded game that goes on after a pause as if it never stopped.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Chance.h"
#include "ChildProcess.h"
#include "GameMessages.h"
#include "GameSession.h"
#include "GameState.h"
#include "LocationWindow.h"
#include "Messenger.h"
#include "Player.h"
#include "SavedGameFile.h"
#include "SkelvaneApplication.h"

namespace {

namespace fs = std::filesystem;
using gametest::GameSession;

// Prices with unique labels, Speed off the market.
const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};
constexpr int32 kLudes = 2;

std::string ReadAll(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

class SavedGameTest : public testing::Test {
protected:
	void SetUp() override
	{
		std::string pattern = (fs::temp_directory_path() / "kept-game-XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fFolder = pattern;
	}
	void TearDown() override
	{
		std::error_code ignored;
		fs::remove_all(fFolder, ignored);
	}

	std::string Folder() const { return fFolder.string(); }
	fs::path SavedPath() const { return fFolder / SavedGameFile::kFileName; }

	// What the file holds now; false when there is none or it is refused.
	bool Saved(SavedGame* game) const { return SavedGameFile(Folder()).Read(game) == B_OK; }

	static GameState StateOf(GameSession& session)
	{
		GameState state;
		session.WithWindowLocked(session.MainWindow(), [&](BWindow& window) {
			state = static_cast<LocationWindow&>(window).State();
		});
		return state;
	}

	fs::path fFolder;
};

// The first move to the Ghetto and a purchase of ten Ludes, on quiet days.
void PlayTheGhetto(GameSession& session)
{
	gametest::ScriptPrices(kPrices, {7, 7, 7});
	ASSERT_TRUE(session.Travel("Ghetto"));
	ASSERT_TRUE(session.Robot().WaitIdle());
	robot::Robot& bot = session.Robot();
	ASSERT_TRUE(bot.Press("Ghetto", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Type("Buy", "10"));
	ASSERT_TRUE(bot.Press("Buy", "Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	ASSERT_TRUE(bot.WaitIdle());
}

TEST_F(SavedGameTest, EachCompletedStepIsSavedAndNothingWhileAQuestionIsOpen)
{
	GameSession session(Folder(), std::nullopt);
	robot::Robot& bot = session.Robot();
	ASSERT_TRUE(bot.WaitForWindow("Jet"));
	SavedGame saved;
	EXPECT_FALSE(fs::exists(SavedPath())) << "a game before its first move is not kept";

	gametest::ScriptPrices(kPrices, {7, 7, 7});
	ASSERT_TRUE(session.Travel("Ghetto"));
	ASSERT_TRUE(session.Robot().WaitIdle());
	ASSERT_TRUE(Saved(&saved)) << "the move, once its arrival is over";
	EXPECT_TRUE(saved.state == StateOf(session));
	EXPECT_EQ(saved.state.location, "Ghetto");
	EXPECT_EQ(saved.state.player.getTimeLeft(), 30);
	EXPECT_EQ(saved.state.prices[kLudes], 20);
	EXPECT_FALSE(saved.seeded);

	// While the amount window is open the file holds the step before.
	const std::string beforeTheTrade = ReadAll(SavedPath());
	ASSERT_TRUE(bot.Press("Ghetto", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Type("Buy", "10"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(ReadAll(SavedPath()), beforeTheTrade);
	ASSERT_TRUE(bot.Press("Buy", "Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	ASSERT_TRUE(bot.WaitIdle());
	ASSERT_TRUE(Saved(&saved));
	EXPECT_EQ(saved.state.player.getDrugs(kLudes), 10);
	EXPECT_EQ(saved.state.player.getCash(), 1800);
	EXPECT_TRUE(saved.state == StateOf(session));

	// "Jet" and back to the same place is no step: the file stays as it is.
	const std::string afterTheTrade = ReadAll(SavedPath());
	ASSERT_TRUE(session.Jet("Ghetto"));
	ASSERT_TRUE(bot.Press("Jet", "Ghetto"));
	ASSERT_TRUE(bot.WaitForWindow("Ghetto"));
	EXPECT_EQ(ReadAll(SavedPath()), afterTheTrade);
}

// Quitting keeps the game; the next start offers it and "Yes" shows the main window for that
// place with exactly the saved state, as after a move but with nothing of one.
TEST_F(SavedGameTest, YesTakesTheGameUpExactlyAsItWasLeft)
{
	GameState left;
	gametest::MainLabels leftLabels;
	{
		GameSession session(Folder(), std::nullopt);
		ASSERT_TRUE(session.Robot().WaitForWindow("Jet"));
		PlayTheGhetto(session);
		left = StateOf(session);
		leftLabels = session.Labels("Ghetto");
		// Quitting from the travel window's menu, as a player does.
		ASSERT_TRUE(session.Jet("Ghetto"));
		ASSERT_TRUE(session.Robot().ChooseMenu("Jet", "Menu", "Quit"));
	}
	ASSERT_TRUE(fs::exists(SavedPath())) << "quitting keeps the game";

	GameSession session(Folder(), std::nullopt);
	robot::Robot& bot = session.Robot();
	robot::AlertInfo alert;
	ASSERT_TRUE(bot.WaitForAlert(&alert));
	EXPECT_EQ(alert.title, "Welcome Back");
	EXPECT_EQ(alert.text,
	          "You left off in Ghetto with 30 days remaining. Pick up where you left off?");
	EXPECT_EQ(alert.labels, (std::vector<std::string>{"No", "Yes"}));
	EXPECT_FALSE(bot.IsVisible("Jet")) << "the travel window takes no input before the answer";
	const int pending = Chance::PendingDraws();
	ASSERT_TRUE(bot.Answer("Yes"));
	ASSERT_TRUE(bot.WaitForWindow("Ghetto"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_FALSE(bot.IsVisible("Jet"));
	EXPECT_EQ(bot.CountAlerts(), 0) << "no arrival events";
	EXPECT_EQ(Chance::PendingDraws(), pending) << "nothing drawn: no prices, no events";
	EXPECT_TRUE(StateOf(session) == left);
	const gametest::MainLabels labels = session.Labels("Ghetto");
	EXPECT_EQ(labels.quantities, leftLabels.quantities);
	EXPECT_EQ(labels.prices, leftLabels.prices);
	EXPECT_EQ(labels.values, leftLabels.values);
	EXPECT_EQ(labels.time, leftLabels.time);

	// The game goes on from there: the next move is day 29.
	ASSERT_TRUE(session.Jet("Ghetto"));
	ASSERT_TRUE(session.Travel("Brooklyn"));
	ASSERT_TRUE(session.Robot().WaitIdle());
	SavedGame saved;
	ASSERT_TRUE(Saved(&saved));
	EXPECT_EQ(saved.state.player.getTimeLeft(), 29);
	EXPECT_EQ(saved.state.player.getDrugs(kLudes), 10);
}

TEST_F(SavedGameTest, NoRemovesTheSavedGameAndStartsANewOne)
{
	{
		GameSession session(Folder(), std::nullopt);
		ASSERT_TRUE(session.Robot().WaitForWindow("Jet"));
		PlayTheGhetto(session);
		// The main window's close box ends the program and keeps the game too.
		ASSERT_TRUE(session.Robot().Close("Ghetto"));
	}
	ASSERT_TRUE(fs::exists(SavedPath()));
	GameSession session(Folder(), std::nullopt);
	robot::Robot& bot = session.Robot();
	ASSERT_TRUE(bot.Answer("No"));
	ASSERT_TRUE(bot.WaitForWindow("Jet"));
	EXPECT_FALSE(fs::exists(SavedPath()));
	EXPECT_TRUE(StateOf(session) == GameState()) << "a new game as at any start";
	ASSERT_TRUE(session.Travel("Bronx"));
	ASSERT_TRUE(session.Robot().WaitIdle());
	SavedGame saved;
	ASSERT_TRUE(Saved(&saved));
	EXPECT_EQ(saved.state.player.getTimeLeft(), 30);
	EXPECT_EQ(saved.state.player.getDrugs(kLudes), 0);
}

struct UnreadableCase {
	const char* name;
	const char* text;
};

class UnreadableSavedGameTest : public SavedGameTest,
                                public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSavedGameTest, IsSetAsideWithANoticeAndANewGameStarts)
{
	fs::create_directories(fFolder);
	// Taken twice: the second time the plain name is taken already.
	for (const char* aside : {"SavedGame.unreadable", "SavedGame.unreadable.1"}) {
		std::ofstream(SavedPath(), std::ios::binary) << GetParam().text;
		GameSession session(Folder(), std::nullopt);
		robot::Robot& bot = session.Robot();
		robot::AlertInfo alert;
		ASSERT_TRUE(bot.Answer("Ok", &alert));
		EXPECT_EQ(alert.title, "Saved Game");
		EXPECT_EQ(alert.text, std::string("Your saved game could not be read, so a new game "
		                                  "starts. It is kept as \"")
		                          + aside + "\" in the same folder.");
		EXPECT_EQ(alert.labels, std::vector<std::string>{"Ok"});
		ASSERT_TRUE(bot.WaitForWindow("Jet"));
		EXPECT_FALSE(fs::exists(SavedPath()));
		EXPECT_EQ(ReadAll(fFolder / aside), GetParam().text);
		EXPECT_TRUE(StateOf(session) == GameState());
	}
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSavedGameTest,
    testing::Values(UnreadableCase{"Garbage", "\x7f"
                                              "ELF\x02\x01\x01"},
                    UnreadableCase{"CashBeyond32Bits",
                                   "what = 1936410477\nint32 Version = 1\nstring Location = "
                                   "Ghetto\nint32 Cash = 99999999999\n"},
                    UnreadableCase{"Empty", ""}),
    [](const testing::TestParamInfo<UnreadableCase>& info) {
	    return std::string(info.param.name);
    });

// A saved game of day 5 in the Bronx, as the file holds it.
void WriteKeptGame(const std::string& folder)
{
	SavedGame game;
	game.state.location = "Bronx";
	game.state.player.setTimeLeft(5);
	game.state.prices = {1500, 16000, 20, 1200, 6000, 500, 700, 0};
	ASSERT_EQ(SavedGameFile(folder).Write(game), B_OK);
}

// The first program holds the claim: the second starts a game of its own. Its saves replace
// the file whole; the last one wins.
TEST_F(SavedGameTest, AGameHeldByAnotherProgramIsNotOffered)
{
	WriteKeptGame(Folder());
	SavedGameFile first(Folder());
	ASSERT_EQ(first.Claim(), B_OK);
	GameSession second(Folder(), std::nullopt);
	ASSERT_TRUE(second.Robot().WaitForWindow("Jet"));
	EXPECT_EQ(second.Robot().CountAlerts(), 0);
	ASSERT_TRUE(second.Travel("Ghetto"));
	ASSERT_TRUE(second.Robot().WaitIdle());
	SavedGame saved;
	ASSERT_TRUE(Saved(&saved));
	EXPECT_EQ(saved.state.location, "Ghetto");
}

TEST_F(SavedGameTest, RestartRemovesTheSavedGame)
{
	GameSession session(Folder(), std::nullopt);
	ASSERT_TRUE(session.Robot().WaitForWindow("Jet"));
	PlayTheGhetto(session);
	ASSERT_TRUE(fs::exists(SavedPath()));
	ASSERT_TRUE(session.Jet("Ghetto"));
	ASSERT_TRUE(session.Robot().ChooseMenu("Jet", "Menu", "Restart game"));
	ASSERT_TRUE(session.Robot().WaitIdle());
	ASSERT_TRUE(session.Robot().WaitForWindow("Jet"));
	EXPECT_FALSE(fs::exists(SavedPath()));
	ASSERT_TRUE(session.Travel("Bronx"));
	ASSERT_TRUE(session.Robot().WaitIdle());
	EXPECT_TRUE(fs::exists(SavedPath())) << "the new game's first move keeps it again";
}

// The last move settles the game: nothing is left to take up.
TEST_F(SavedGameTest, TheEndOfTheGameRemovesTheSavedGame)
{
	WriteKeptGame(Folder());
	GameSession session(Folder(), std::nullopt);
	robot::Robot& bot = session.Robot();
	robot::AlertInfo alert;
	ASSERT_TRUE(bot.Answer("Yes", &alert));
	EXPECT_EQ(alert.text,
	          "You left off in Bronx with 5 days remaining. Pick up where you left off?");
	ASSERT_TRUE(bot.WaitForWindow("Bronx"));
	session.ChangePlayer([](Player& p) { p.setTimeLeft(1); });
	ASSERT_TRUE(session.Jet("Bronx"));
	ASSERT_TRUE(session.Travel("Ghetto"));
	ASSERT_TRUE(session.Robot().WaitIdle());
	ASSERT_TRUE(bot.WaitForWindow("Game Over"));
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_FALSE(fs::exists(SavedPath()));
}

// A seeded game played with its chance left to the generator, answering every question with
// its first button ("No", "Run", "Ok": running never ends the game) and buying Ludes when it
// can: what the player sees, move by move.
class SeededPlay {
public:
	explicit SeededPlay(GameSession& session) : fSession(session) {}

	// After each step (the move, the trade) once all is quiet, when given.
	void Move(int move, const std::function<void()>& afterStep = {})
	{
		robot::Robot& bot = fSession.Robot();
		const std::string place = locations[(move * 5 + move / 6) % kLocationCount].name;
		ASSERT_TRUE(bot.WaitForWindow("Jet"));
		ASSERT_TRUE(bot.Press("Jet", place));
		AnswerEverything();
		ASSERT_TRUE(bot.WaitForWindow(place));
		if (afterStep)
			afterStep();
		fSession.MainWindow().SendMessage(kMsgBuyBase + uint32(kLudes));
		ASSERT_TRUE(bot.WaitIdle());
		if (bot.CountAlerts() != 0) {
			AnswerEverything();
		} else {
			ASSERT_TRUE(bot.WaitForWindow("Buy"));
			ASSERT_TRUE(bot.Type("Buy", "3"));
			ASSERT_TRUE(bot.Press("Buy", "Ok"));
			ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
			AnswerEverything();
			if (afterStep)
				afterStep();
		}
		const gametest::MainLabels labels = fSession.Labels(place);
		std::string seen = place + ":";
		for (const std::string& text : labels.quantities)
			seen += " " + text;
		for (const std::string& text : labels.prices)
			seen += " " + text;
		for (const std::string& text : labels.values)
			seen += " " + text;
		fSeen.push_back(seen + " " + labels.gun + " " + labels.time);
		ASSERT_TRUE(fSession.Jet(place));
	}

	const std::vector<std::string>& Seen() const { return fSeen; }

private:
	void AnswerEverything()
	{
		robot::Robot& bot = fSession.Robot();
		for (;;) {
			ASSERT_TRUE(bot.WaitIdle());
			if (bot.CountAlerts() == 0)
				return;
			robot::AlertInfo alert;
			ASSERT_TRUE(bot.WaitForAlert(&alert));
			fSeen.push_back(alert.title + ": " + alert.text);
			ASSERT_TRUE(bot.Answer(alert.labels.front()));
		}
	}

	GameSession& fSession;
	std::vector<std::string> fSeen;
};

constexpr int kMoves = 12;

class SeededResumeTest : public SavedGameTest, public testing::WithParamInterface<unsigned> {};

// The same seed and the same answers, once straight through and once quit after a move and
// taken up again: the same prices, chases and events from the stop on.
TEST_P(SeededResumeTest, ResumedSeededGameGoesOnAsIfItNeverStopped)
{
	const unsigned seed = GetParam();
	const int stop = 1 + int(seed % (kMoves - 1));
	std::vector<std::string> straight;
	{
		const fs::path own = fFolder / "straight";
		GameSession session(own.string(), seed);
		SeededPlay play(session);
		for (int move = 0; move < kMoves && !HasFatalFailure(); move++)
			play.Move(move);
		straight = play.Seen();
	}
	ASSERT_FALSE(HasFatalFailure());

	std::vector<std::string> paused;
	const fs::path kept = fFolder / "paused";
	{
		GameSession session(kept.string(), seed);
		SeededPlay play(session);
		for (int move = 0; move < stop && !HasFatalFailure(); move++)
			play.Move(move);
		paused = play.Seen();
	}
	ASSERT_FALSE(HasFatalFailure());
	{
		// Started again without the seed: the saved game brings its own.
		GameSession session(kept.string(), std::nullopt);
		ASSERT_TRUE(session.Robot().Answer("Yes"));
		const std::string place =
		    locations[((stop - 1) * 5 + (stop - 1) / 6) % kLocationCount].name;
		ASSERT_TRUE(session.Robot().WaitForWindow(place));
		ASSERT_TRUE(session.Jet(place));
		SeededPlay play(session);
		for (int move = stop; move < kMoves && !HasFatalFailure(); move++)
			play.Move(move);
		paused.insert(paused.end(), play.Seen().begin(), play.Seen().end());
	}
	ASSERT_EQ(paused.size(), straight.size()) << "stopped after move " << stop;
	for (size_t i = 0; i < straight.size(); i++)
		EXPECT_EQ(paused[i], straight[i]) << "seed " << seed << ", stopped after move " << stop;
}

// Each seed stops after a move of its own (seed modulo the moves, from the first on).
INSTANTIATE_TEST_SUITE_P(Seeds, SeededResumeTest,
                         testing::Values(1u, 4u, 9u, 13u, 77u, 2189u, 31337u, 65536u, 99991u,
                                         999983u, 123456790u, 4294967295u));

// The file as the game left it, on one line: a line of its own for each step a child reports.
std::string OneLine(std::string text)
{
	for (char& c : text) {
		if (c == '\n')
			c = '|';
	}
	return text;
}

constexpr int kKilledMoves = 8;
constexpr const char* kKeptMark = "kept ";

// Run as a child of the test below: a seeded game, played on in the state folder it reads from
// its input, that reports what the saved game holds after each of its steps.
TEST(SavedGameChild, DISABLED_PlaysAndReportsEachStep)
{
	std::string folder;
	ASSERT_TRUE(std::getline(std::cin, folder));
	GameSession session(folder, 2189u);
	SeededPlay play(session);
	std::cout << "ready" << std::endl;
	const fs::path saved = fs::path(folder) / SavedGameFile::kFileName;
	for (int move = 0; move < kKilledMoves && !testing::Test::HasFatalFailure(); move++) {
		play.Move(move, [&] { std::cout << kKeptMark << OneLine(ReadAll(saved)) << std::endl; });
	}
	std::cout << "over" << std::endl;
}

// What a child reports until it ends: every step's saved game, in order.
std::vector<std::string> Reports(const std::string& output)
{
	std::vector<std::string> kept;
	std::istringstream lines(output);
	for (std::string line; std::getline(lines, line);) {
		if (line.rfind(kKeptMark, 0) == 0)
			kept.push_back(line.substr(std::string(kKeptMark).size()));
	}
	return kept;
}

class KilledGameTest : public SavedGameTest, public testing::WithParamInterface<int> {};

// The real game, killed at a random moment in the middle of play: the next start offers exactly
// the last step it completed, or the one it was saving when the file was already in place; the
// killed game's claim goes with it. The steps are known from one run of the same seeded game
// that is not killed.
TEST_P(KilledGameTest, EachNextStartOffersTheLastCompletedStep)
{
	const std::string self = fs::read_symlink("/proc/self/exe").string();
	const std::vector<std::string> child = {
	    self, "--gtest_also_run_disabled_tests",
	    "--gtest_filter=SavedGameChild.DISABLED_PlaysAndReportsEachStep"};
	constexpr auto kDeadline = std::chrono::seconds(60);

	const fs::path whole = fFolder / "whole";
	std::vector<std::string> steps;
	std::chrono::microseconds length{};
	{
		ChildProcess game(child);
		ASSERT_TRUE(game.Started());
		ASSERT_TRUE(game.Write(whole.string() + "\n"));
		std::string line;
		do
			ASSERT_TRUE(game.ReadLine(&line, kDeadline));
		while (line != "ready");
		const auto started = std::chrono::steady_clock::now();
		std::string output;
		ASSERT_TRUE(game.ReadToEnd(&output, kDeadline));
		length = std::chrono::duration_cast<std::chrono::microseconds>(
		    std::chrono::steady_clock::now() - started);
		ASSERT_EQ(game.Wait(kDeadline), 0) << output;
		steps = Reports(output);
	}
	ASSERT_GE(steps.size(), size_t(kKilledMoves));

	std::mt19937 random(std::random_device{}() + unsigned(GetParam()));
	int inFlight = 0;
	for (int round = 0; round < 25; round++) {
		const fs::path folder = fFolder / ("round-" + std::to_string(round));
		ChildProcess game(child);
		ASSERT_TRUE(game.Started());
		ASSERT_TRUE(game.Write(folder.string() + "\n"));
		std::string line;
		do
			ASSERT_TRUE(game.ReadLine(&line, kDeadline));
		while (line != "ready");
		// Where the kill lands: a moment chosen at random in the length of a game.
		std::this_thread::sleep_for(std::chrono::microseconds(
		    std::uniform_int_distribution<int64>(0, length.count())(random)));
		game.Kill();
		// A game that was over before the kill came ended by itself.
		const int status = game.Wait(kDeadline);
		ASSERT_TRUE(status == -1 || status == 0) << status;
		std::string output;
		ASSERT_TRUE(game.ReadToEnd(&output, kDeadline));
		const size_t reported = Reports(output).size();

		SavedGameFile next(folder.string());
		ASSERT_EQ(next.Claim(), B_OK) << "round " << round << ": the claim outlived its game";
		SavedGame offered;
		const status_t read = next.Read(&offered);
		if (read == B_ENTRY_NOT_FOUND) {
			EXPECT_LE(reported, 1u) << "round " << round << ": a reported step was not kept";
			continue;
		}
		ASSERT_EQ(read, B_OK) << "round " << round;
		const std::string now = OneLine(ReadAll(folder / SavedGameFile::kFileName));
		const bool atLast = reported > 0 && now == steps[reported - 1];
		const bool atNext = reported < steps.size() && now == steps[reported];
		ASSERT_TRUE(atLast || atNext)
		    << "round " << round << ", " << reported << " steps reported: " << now;
		inFlight += atNext && !atLast ? 1 : 0;
	}
	RecordProperty("rounds that found the step in flight", inFlight);
}

// Four times 25 rounds, side by side under ctest.
INSTANTIATE_TEST_SUITE_P(Rounds, KilledGameTest, testing::Range(0, 4));

} // namespace
