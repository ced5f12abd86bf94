// The monkey soak: random but legal players press random buttons of the real windows, each
// game to its end. The game's invariants are checked whenever no alert is up, that is after
// every press and after the last alert of a move (the player is read under the main window's
// lock, which a move keeps until its last alert is answered), and the end of every game is
// checked against its last day and the high-score file.
//
// One test per game, named after its seed, so that the watchdog names a game that hangs. The
// games come from the environment: SKELVANE_SOAK_GAMES (default 3) games from the seed
// SKELVANE_SOAK_SEED (default 1). tests/soak/soak.sh runs many of them side by side. With
// SKELVANE_SOAK_SITTING=1 the games follow one another in one application, as a player's do:
// each ends with "Start New Game" and the next test plays the new game.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Chance.h"
#include "GameSession.h"
#include "GameTables.h"
#include "Money.h"
#include "Player.h"
#include "Storage.h"
#include "TextMessage.h"

namespace {

using gametest::GameSession;

constexpr int kStepLimit = 4000;

// How often each alert and window came up over the run, to show what the players met.
std::map<std::string, long> sSeen;

// The one application of a sitting, from its first game to the end of the run.
std::unique_ptr<GameSession> sSitting;

// What the player was before the last action, to tell what the action may have done.
struct Snapshot {
	bool valid = false;
	int32 cash = 0, debt = 0, bank = 0, timeLeft = 0;
	int32 drugs[kDrugCount] = {};
};

bool IsLocation(const std::string& title)
{
	for (const Location& location : locations)
		if (title == location.name)
			return true;
	return false;
}

bool IsAmountWindow(const std::string& title)
{
	return title == "Buy" || title == "Sell" || title == "Enter Amount"
	       || title == "New High Score";
}

bool IsMoneyWindow(const std::string& title)
{
	return title == "Loan Shark Options" || title == "Bank Options";
}

class Monkey {
public:
	Monkey(GameSession& game, unsigned seed, bool sitting)
	    : game(game), bot(game.Robot()), rng(seed), seed(seed), sitting(sitting)
	{
	}

	// Plays until the game-over window stands alone; false when a step failed.
	bool Play()
	{
		for (int step = 0; step < kStepLimit; step++) {
			if (!bot.WaitIdle())
				return false;
			if (bot.CountAlerts() > 0) {
				if (!AnswerAlert())
					return false;
				continue;
			}
			CheckInvariants();
			if (testing::Test::HasFailure())
				return false;
			if (!Act())
				return !testing::Test::HasFailure();
		}
		ADD_FAILURE() << "soak: invariant: the game did not end within " << kStepLimit << " steps";
		return false;
	}

	int Moves() const { return moves; }

private:
	int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
	bool OneIn(int n) { return Pick(n) == 0; }

	bool AnswerAlert()
	{
		robot::AlertInfo info;
		if (!bot.WaitForAlert(&info) || info.labels.empty())
			return false;
		if (info.title == "Game Over")
			sawVerdict = true;
		sSeen["alert " + info.title]++;
		return bot.Answer(info.labels[size_t(Pick(int(info.labels.size())))]);
	}

	// One action in the frontmost window a player could use; false once the game is over.
	bool Act()
	{
		std::vector<std::string> titles;
		for (const robot::WindowInfo& window : bot.VisibleWindows())
			titles.push_back(window.title);
		for (const std::string& title : titles)
			if (IsAmountWindow(title)) {
				sSeen["window " + title]++;
				return AnswerAmount(title);
			}
		for (const std::string& title : titles)
			if (IsMoneyWindow(title)) {
				sSeen["window " + title]++;
				return UseMoneyWindow(title);
			}
		for (const std::string& title : titles)
			if (title == "Game Over")
				return UseHighScores();
		for (const std::string& title : titles)
			if (IsLocation(title))
				return UseMainWindow(title);
		for (const std::string& title : titles)
			if (title == "Jet")
				return UseTravelWindow();
		ADD_FAILURE() << "soak: invariant: no window to play in";
		return false;
	}

	std::string RandomAmount()
	{
		switch (Pick(10)) {
		case 0:
			return "";
		case 1:
			return "-" + std::to_string(Pick(100));
		case 2:
			return "99999999999";
		case 3:
			return std::to_string(Pick(20)) + "abc";
		case 4:
			return std::to_string(
			    std::uniform_int_distribution<int32>(0, std::numeric_limits<int32>::max())(rng));
		case 5:
			return std::to_string(Pick(100000));
		default:
			return std::to_string(Pick(60));
		}
	}

	std::string RandomName()
	{
		static const char* const kNames[] = {"", "Dude", "A name\nover two lines", "\t",
		                                     "Nobody at all, with a name far longer than a row"};
		return kNames[Pick(5)];
	}

	bool AnswerAmount(const std::string& title)
	{
		const std::string text = title == "New High Score" ? RandomName() : RandomAmount();
		if (!text.empty() && !bot.Type(title, text))
			return false;
		if (OneIn(20))
			return bot.Close(title);
		return bot.Press(title, OneIn(6) ? "CancelButton" : "OKButton");
	}

	bool UseMoneyWindow(const std::string& title)
	{
		static const char* const kButtons[] = {"ButtonOne", "ButtonTwo", "DoneButton"};
		if (OneIn(15))
			return bot.Close(title);
		return bot.Press(title, kButtons[Pick(3)]);
	}

	// The game-over window ends the game; the view-mode one (its only button "Ok") just closes.
	bool UseHighScores()
	{
		robot::ViewInfo view;
		if (!bot.FindView("Game Over", "Start New Game", &view)) {
			bot.Press("Game Over", "Ok");
			return true;
		}
		EXPECT_TRUE(sawVerdict) << "soak: invariant: a game-over window without its verdict";
		CheckFinalCash();
		CheckHighScoreFile();
		if (OneIn(2) || sitting) {
			EXPECT_TRUE(bot.Press("Game Over", "Start New Game"));
			EXPECT_TRUE(bot.WaitForWindow("Jet"));
			EXPECT_TRUE(game.ReadPlayer([](const Player& p) {
				EXPECT_EQ(p.getCash(), 2000) << "soak: invariant: the new game's cash";
				EXPECT_EQ(p.getTimeLeft(), 31) << "soak: invariant: the new game's days";
			}));
		}
		return false;
	}

	bool UseMainWindow(const std::string& title)
	{
		const int choice = Pick(100);
		if (choice < 30)
			return bot.Press(title, "JetButton");
		if (choice < 33)
			return bot.Press(title, OneIn(2) ? "SellButton" : "BuyButton");
		std::vector<robot::ViewInfo> buttons;
		for (const robot::ViewInfo& view : bot.Views(title))
			if (view.kind == "button" && view.name.empty())
				buttons.push_back(view);
		if (buttons.empty())
			return false;
		// Quantity and price buttons come first and last; names only now and then.
		const robot::ViewInfo& button = buttons[size_t(Pick(int(buttons.size())))];
		if (std::find(std::begin(dope_names), std::end(dope_names), button.text)
		        != std::end(dope_names)
		    && !OneIn(4))
			return true;
		return bot.Press(title, button.text);
	}

	bool UseTravelWindow()
	{
		// Before a game's first move Cancel ends the program, which is no end of a game.
		if (movedThisGame && OneIn(25))
			return bot.Press("Jet", "cancelbutton");
		if (OneIn(60))
			return bot.ChooseMenu("Jet", "Menu", "View Highscores");
		if (OneIn(400)) {
			snapshot.valid = false;
			lastDays = -1;
			movedThisGame = false;
			return bot.ChooseMenu("Jet", "Menu", "Restart game");
		}
		TakeSnapshot();
		Chance::FixClock(std::time_t(seed) * 1000 + moves);
		moves++;
		movedThisGame = true;
		return bot.Press("Jet", locations[Pick(kLocationCount)].name);
	}

	void TakeSnapshot()
	{
		snapshot.valid = game.ReadPlayer([&](const Player& p) {
			snapshot.cash = p.getCash();
			snapshot.debt = p.getDebt();
			snapshot.bank = p.getBank();
			snapshot.timeLeft = p.getTimeLeft();
			for (int32 i = 0; i < kDrugCount; i++)
				snapshot.drugs[i] = p.getDrugs(i);
		});
	}

	// While the game runs: the holdings add up and fit the coat, no sum went round, no day
	// came back, and exactly one of the travel and main windows is up.
	void CheckInvariants()
	{
		if (!game.MainWindow().IsValid())
			return;
		int games = 0;
		for (const robot::WindowInfo& window : bot.VisibleWindows())
			if (window.title == "Jet" || IsLocation(window.title))
				games++;
		EXPECT_EQ(games, 1) << "soak: invariant: visible game windows";
		game.ReadPlayer([&](const Player& p) {
			int64 sum = 0;
			for (int32 i = 0; i < kDrugCount; i++) {
				EXPECT_GE(p.getDrugs(i), 0) << "soak: invariant: drug " << i;
				sum += p.getDrugs(i);
			}
			EXPECT_EQ(sum, p.getTotal()) << "soak: invariant: total";
			EXPECT_LE(p.getTotal(), p.getCoat()) << "soak: invariant: coat";
			EXPECT_GE(p.getCash(), 0) << "soak: invariant: cash went round";
			EXPECT_GE(p.getDebt(), 0) << "soak: invariant: debt went round";
			EXPECT_GE(p.getBank(), 0) << "soak: invariant: savings went round";
			if (lastDays >= 0) {
				EXPECT_LE(p.getTimeLeft(), lastDays) << "soak: invariant: the days went up";
			}
			lastDays = p.getTimeLeft();
		});
	}

	// Cash, savings less debt after a day's interest, plus the sale at prices of at least each
	// drug's base and below its range's top; each sum stops at the end of the range.
	void CheckFinalCash()
	{
		if (!snapshot.valid)
			return;
		static const int32 kLow[kDrugCount] = {1000, 15000, 10, 1000, 5000, 300, 600, 70};
		static const int32 kHigh[kDrugCount] = {4499, 29999, 59, 3499, 13999, 899, 1349, 249};
		const int32 debt = SaturatingAdd(snapshot.debt, snapshot.debt >> 3);
		const int32 bank = SaturatingAdd(snapshot.bank, snapshot.bank >> 4);
		int32 low = SaturateToInt32(int64(snapshot.cash) + bank - debt);
		int32 high = low;
		for (int32 i = 0; i < kDrugCount; i++) {
			low = SaturatingAdd(low, SaturateToInt32(int64(snapshot.drugs[i]) * kLow[i]));
			high = SaturatingAdd(high, SaturateToInt32(int64(snapshot.drugs[i]) * kHigh[i]));
		}
		for (const robot::ViewInfo& view : bot.Views("Game Over")) {
			if (view.text.rfind("Final Cash: $", 0) != 0)
				continue;
			const long long cash = std::atoll(view.text.c_str() + 13);
			EXPECT_GE(cash, low) << "soak: invariant: final cash went round";
			EXPECT_LE(cash, high) << "soak: invariant: final cash went round";
		}
	}

	void CheckHighScoreFile()
	{
		std::string dir;
		find_settings_directory(&dir);
		TextMessage table;
		const status_t read =
		    table.ReadFromTextFile((dir + "/Vorlund/Skelvane/HighScores").c_str());
		EXPECT_TRUE(read == B_OK || read == B_ENTRY_NOT_FOUND)
		    << "soak: invariant: the high-score file does not load";
		if (read != B_OK)
			return;
		int32 previous = std::numeric_limits<int32>::max();
		for (int32 i = 0; i < 5; i++) {
			const char* name = nullptr;
			int32 score = 0;
			EXPECT_EQ(table.FindString("Name", i, &name), B_OK) << "soak: invariant: row " << i;
			EXPECT_EQ(table.FindInt32("Score", i, &score), B_OK) << "soak: invariant: row " << i;
			EXPECT_LE(score, previous) << "soak: invariant: the table is out of order";
			previous = score;
		}
	}

	GameSession& game;
	robot::Robot& bot;
	std::mt19937 rng;
	unsigned seed;
	Snapshot snapshot;
	int32 lastDays = -1;
	int moves = 0;
	bool sawVerdict = false;
	bool movedThisGame = false;
	bool sitting;
};

// The process's peak resident memory so far (VmHWM), in KiB; 0 where the system does not say.
long PeakMemoryKiB()
{
	std::FILE* status = std::fopen("/proc/self/status", "r");
	if (status == nullptr)
		return 0;
	long peak = 0;
	char line[256];
	while (std::fgets(line, sizeof line, status) != nullptr)
		if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1)
			break;
	std::fclose(status);
	return peak;
}

// What the allocator has handed out and not been given back, in KiB: unlike the peak, it
// tells memory kept from memory the allocator holds on to.
long HeapInUseKiB()
{
	return long(mallinfo2().uordblks / 1024);
}

int EnvNumber(const char* name, int fallback)
{
	const char* text = std::getenv(name);
	return text == nullptr || *text == '\0' ? fallback : std::atoi(text);
}

class SoakGame : public testing::Test {
public:
	explicit SoakGame(unsigned seed) : seed(seed) {}

	void TestBody() override
	{
		const auto start = std::chrono::steady_clock::now();
		int moves = 0;
		if (EnvNumber("SKELVANE_SOAK_SITTING", 0) != 0) {
			if (sSitting == nullptr)
				sSitting = std::make_unique<GameSession>();
			Monkey monkey(*sSitting, seed, true);
			monkey.Play();
			moves = monkey.Moves();
		} else {
			GameSession game;
			Monkey monkey(game, seed, false);
			monkey.Play();
			moves = monkey.Moves();
		}
		const double seconds =
		    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		std::printf(
		    "soak: game %u %s, %d moves, %.2f s, peak memory %ld KiB, heap in use %ld KiB\n", seed,
		    HasFailure() ? "FAILED" : "ok", moves, seconds, PeakMemoryKiB(), HeapInUseKiB());
		std::fflush(stdout);
	}

private:
	unsigned seed;
};

// The run's figures. The test main gives the process a settings folder of its own, so the
// high-score file is shared by the run's games and by no one else.
class SoakEnvironment : public testing::Environment {
public:
	void SetUp() override { start = std::chrono::steady_clock::now(); }
	void TearDown() override
	{
		sSitting.reset();
		const double seconds =
		    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		const int games = testing::UnitTest::GetInstance()->test_to_run_count();
		std::printf("soak: %d games in %.1f s, %.2f games/s\n", games, seconds,
		            seconds > 0 ? games / seconds : 0.0);
		for (const auto& [what, count] : sSeen)
			std::printf("soak: seen %s: %ld\n", what.c_str(), count);
		std::printf("soak: longest wait for idle loopers %lld ms\n",
		            static_cast<long long>(robot::Robot::LongestIdleWait().count()));
		for (int i = 0; i < testing::UnitTest::GetInstance()->total_test_suite_count(); i++) {
			const testing::TestSuite* suite = testing::UnitTest::GetInstance()->GetTestSuite(i);
			for (int j = 0; j < suite->total_test_count(); j++)
				if (suite->GetTestInfo(j)->result()->Failed()) {
					std::printf("soak: first failing seed %s\n", suite->GetTestInfo(j)->name());
					i = testing::UnitTest::GetInstance()->total_test_suite_count();
					break;
				}
		}
		std::fflush(stdout);
	}

private:
	std::chrono::steady_clock::time_point start;
};

const bool kRegistered = [] {
	testing::AddGlobalTestEnvironment(new SoakEnvironment);
	const int games = EnvNumber("SKELVANE_SOAK_GAMES", 3);
	const unsigned first = unsigned(EnvNumber("SKELVANE_SOAK_SEED", 1));
	for (int i = 0; i < games; i++) {
		const unsigned seed = first + unsigned(i);
		testing::RegisterTest("Soak", std::to_string(seed).c_str(), nullptr, nullptr, __FILE__,
		                      __LINE__, [seed]() -> testing::Test* { return new SoakGame(seed); });
	}
	return true;
}();

} // namespace
