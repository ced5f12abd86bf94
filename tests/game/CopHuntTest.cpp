// The police chase through its real alerts: scripted draws, the player's answers, and what is
// left of the player afterwards.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "Chance.h"
#include "GameSession.h"
#include "LocationWindow.h"
#include "Player.h"

namespace {

using gametest::GameSession;

const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};
constexpr int kSpeed = 7;

const char* const kThree = "Officer Hardass and two of his deputies are ";
const char* const kTwo = "Officer Hardass and one of his deputies are ";
const char* const kOne = "Officer Hardass is ";
const std::string kChasing = "chasing you! What do you do?";
const std::string kStill = "still chasing you! What do you do?";

// One alert of the chase and the button the player presses.
struct Step {
	std::string title;
	std::string text;
	std::string press;
};

Step Question(const char* prefix, bool still, const char* press)
{
	return {"Police", prefix + (still ? kStill : kChasing), press};
}

Step Notice(const char* text, const char* title = "Police")
{
	return {title, text, "Ok"};
}

const Step kLost = Notice("You lost them in the alleys.");
const Step kDeadEnd = Notice("You ran into a dead end, and the cops found you.");
const Step kNoGun = Notice("You do not have a gun.", "Gun");
const Step kKilled = Notice("You shot and killed one of the cops.");
const Step kMissed = Notice("You shot at the cops, but missed.");
const Step kTheyMissed = Notice("The cops shot at you, but missed.");
const Step kDied = Notice("The cops shot you. You died.");
const Step kWounded = Notice("The cops shot you, and you are wounded.");
const Step kBusted = Notice("The cops seized all your dope and half your cash.", "Busted!");

// What the player carries into every chase, besides the row's own cops, gun and cash.
constexpr int kWeed = 5;
constexpr int kLudes = 2;
constexpr int kWeedHeld = 10;
constexpr int kLudesHeld = 5;
constexpr int kCoat = 140;
constexpr int kDebt = 5500;
constexpr int kBank = 123;
constexpr int kDaysAtArrival = 30;

struct ChaseCase {
	const char* name;
	int cops;
	int guns;
	int cash;
	std::vector<int> draws;
	std::vector<Step> steps;
	// Afterwards.
	int copsAfter;
	int cashAfter;
	bool busted;
	bool dead;
};

std::ostream& operator<<(std::ostream& out, const ChaseCase& c)
{
	return out << c.name;
}

const ChaseCase kChases[] = {
    {"NoCopsLeft", 0, 1, 2000, {}, {}, 0, 2000, false, false},
    {"ShotDeadBefore", -1, 1, 2000, {}, {}, -1, 2000, false, false},
    {"RunAndGetAway",
     3,
     0,
     2000,
     {1},
     {Question(kThree, false, "Run"), kLost},
     3,
     2000,
     false,
     false},
    // A run that is neither away nor caught says nothing; the next question says "still".
    {"SilentRunThenAway",
     2,
     0,
     2000,
     {0, 1, 2},
     {Question(kTwo, false, "Run"), Question(kTwo, true, "Run"), kLost},
     2,
     2000,
     false,
     false},
    {"DeadEndBustsWithOddCash",
     1,
     0,
     2001,
     {3, 5},
     {Question(kOne, false, "Run"), kDeadEnd, kBusted},
     1,
     1000,
     true,
     false},
    {"BustWithNoCash",
     1,
     0,
     0,
     {0, 0},
     {Question(kOne, false, "Run"), kDeadEnd, kBusted},
     1,
     0,
     true,
     false},
    // Half of a debt in hand goes toward zero.
    {"BustWithNegativeCash",
     1,
     0,
     -3,
     {0, 0},
     {Question(kOne, false, "Run"), kDeadEnd, kBusted},
     1,
     -1,
     true,
     false},
    // Without a gun the fight costs the exchange and draws nothing.
    {"FightWithoutAGun",
     3,
     0,
     2000,
     {1},
     {Question(kThree, false, "Fight"), kNoGun, Question(kThree, true, "Run"), kLost},
     3,
     2000,
     false,
     false},
    {"KillingOneOfThreeLeavesTwoStill",
     3,
     1,
     2000,
     {8, 1, 4},
     {Question(kThree, false, "Fight"), kKilled, kTheyMissed, Question(kTwo, true, "Run"), kLost},
     2,
     2000,
     false,
     false},
    // The last cop cannot shoot back, and nobody says the player got away.
    {"LastCopKilledNoReturnFire",
     1,
     1,
     2000,
     {4},
     {Question(kOne, false, "Fight"), kKilled},
     0,
     2000,
     false,
     false},
    {"MissThenWoundedIsABust",
     2,
     1,
     2000,
     {1, 5, 1},
     {Question(kTwo, false, "Fight"), kMissed, kWounded, kBusted},
     2,
     1000,
     true,
     false},
    {"ShotDeadMidGame",
     3,
     1,
     2000,
     {2, 0, 10},
     {Question(kThree, false, "Fight"), kMissed, kDied},
     -1,
     2000,
     false,
     true},
    {"KilledOneThenShotDead",
     2,
     1,
     2000,
     {0, 0, 0},
     {Question(kTwo, false, "Fight"), kKilled, kDied},
     -1,
     2000,
     false,
     true},
    // Any count but two or three reads as Hardass alone.
    {"MoreCopsThanTheSquad",
     5,
     0,
     2000,
     {2},
     {Question(kOne, false, "Run"), kLost},
     5,
     2000,
     false,
     false},
    {"LongChase",
     3,
     1,
     2000,
     {3, 7, 0, 4, 4, 1, 1},
     {Question(kThree, false, "Fight"), kMissed, kTheyMissed, Question(kThree, true, "Run"),
      Question(kThree, true, "Fight"), kKilled, kTheyMissed, Question(kTwo, true, "Run"), kLost},
     2,
     2000,
     false,
     false},
};

class CopHuntTest : public testing::Test {
protected:
	void Arrive(int cops, int guns, int cash)
	{
		gametest::ScriptPrices(kPrices, {kSpeed, kSpeed, kSpeed});
		ASSERT_TRUE(game.Travel("Bronx"));
		ASSERT_TRUE(game.ChangePlayer([&](Player& p) {
			p.setCopCount(cops);
			p.setGuns(guns);
			p.setCash(cash);
			p.setCoat(kCoat);
			p.setBank(kBank);
			p.addDrug(kWeed, kWeedHeld);
			p.addDrug(kLudes, kLudesHeld);
		}));
	}
	// As the day's events will: the chase, then the refresh.
	void Chase(const std::vector<int>& draws)
	{
		Chance::ScriptDraws(draws);
		ASSERT_TRUE(game.OnMainWindow([](LocationWindow& window, Player&) {
			window.myCopHunt();
			window.myChangeAllLabels();
		}));
	}
	void Play(const std::vector<Step>& steps)
	{
		for (const Step& step : steps) {
			SCOPED_TRACE(step.text);
			robot::AlertInfo alert;
			ASSERT_TRUE(bot.Answer(step.press, &alert));
			EXPECT_EQ(alert.title, step.title);
			EXPECT_EQ(alert.text, step.text);
			const std::vector<std::string> labels = step.press == "Ok"
			                                            ? std::vector<std::string>{"Ok"}
			                                            : std::vector<std::string>{"Run", "Fight"};
			EXPECT_EQ(alert.labels, labels);
			EXPECT_EQ(alert.widthMode, B_WIDTH_AS_USUAL);
			EXPECT_EQ(alert.type, B_INFO_ALERT);
		}
		ASSERT_TRUE(bot.WaitIdle());
		// The window waits for an answer to it: nothing can be read from it until then.
		ASSERT_EQ(bot.CountAlerts(), 0) << "an alert more than the script";
		EXPECT_EQ(Chance::PendingDraws(), 0) << "draws left over";
	}

	GameSession game;
	robot::Robot& bot = game.Robot();
};

class ChaseTableTest : public CopHuntTest, public testing::WithParamInterface<ChaseCase> {};

TEST_P(ChaseTableTest, PlaysTheScript)
{
	const ChaseCase& c = GetParam();
	ASSERT_NO_FATAL_FAILURE(Arrive(c.cops, c.guns, c.cash));
	ASSERT_NO_FATAL_FAILURE(Chase(c.draws));
	ASSERT_NO_FATAL_FAILURE(Play(c.steps));
	ASSERT_TRUE(game.ReadPlayer([&](const Player& p) {
		EXPECT_EQ(p.getCopCount(), c.copsAfter);
		EXPECT_EQ(p.getCash(), c.cashAfter);
		EXPECT_EQ(p.getTimeLeft(), c.dead ? 0 : kDaysAtArrival);
		EXPECT_EQ(p.getTotal(), c.busted ? 0 : kWeedHeld + kLudesHeld);
		for (int i = 0; i < kDrugCount; i++) {
			const int held = i == kWeed ? kWeedHeld : i == kLudes ? kLudesHeld : 0;
			EXPECT_EQ(p.getDrugs(i), c.busted ? 0 : held) << "drug " << i;
		}
		// Nothing else is the police's business.
		EXPECT_EQ(p.getCoat(), kCoat);
		EXPECT_EQ(p.getGuns(), c.guns);
		EXPECT_EQ(p.getDebt(), kDebt);
		EXPECT_EQ(p.getBank(), kBank);
	}));
	// The refresh after the chase shows what it did.
	const gametest::MainLabels labels = game.Labels("Bronx");
	EXPECT_EQ(labels.values[0], "$" + std::to_string(c.cashAfter));
	EXPECT_EQ(labels.quantities[kWeed], c.busted ? "0" : std::to_string(kWeedHeld));
	EXPECT_EQ(labels.time, c.dead ? "Time remaining: 0 days." : "Time remaining: 30 days.");
}

INSTANTIATE_TEST_SUITE_P(Chases, ChaseTableTest, testing::ValuesIn(kChases),
                         [](const testing::TestParamInfo<ChaseCase>& info) {
	                         return std::string(info.param.name);
                         });

// The cops killed in one chase are missing from the next, whose first question has no
// "still"; once the last is dead no chase comes again.
TEST_F(CopHuntTest, LaterChasesRememberTheDeadAndStartAfresh)
{
	ASSERT_NO_FATAL_FAILURE(Arrive(2, 1, 2000));
	ASSERT_NO_FATAL_FAILURE(Chase({0, 1, 0, 3, 1}));
	ASSERT_NO_FATAL_FAILURE(
	    Play({Question(kTwo, false, "Fight"), kKilled, kTheyMissed, Question(kOne, true, "Run"),
	          Question(kOne, true, "Run"), kLost}));
	ASSERT_NO_FATAL_FAILURE(Chase({1}));
	ASSERT_NO_FATAL_FAILURE(Play({Question(kOne, false, "Run"), kLost}));
	ASSERT_NO_FATAL_FAILURE(Chase({0}));
	ASSERT_NO_FATAL_FAILURE(Play({Question(kOne, false, "Fight"), kKilled}));
	ASSERT_NO_FATAL_FAILURE(Chase({}));
	ASSERT_NO_FATAL_FAILURE(Play({}));
	ASSERT_TRUE(game.ReadPlayer([](const Player& p) { EXPECT_EQ(p.getCopCount(), 0); }));
}

// The program ending while a question is up answers no button: the chase stops where it is,
// without a draw or another alert on the way out.
TEST_F(CopHuntTest, AQuestionLeftUnansweredAtTheEndStopsTheChase)
{
	const std::vector<int> draws = {0, 0, 0};
	ASSERT_NO_FATAL_FAILURE(Arrive(3, 1, 2000));
	ASSERT_NO_FATAL_FAILURE(Chase(draws));
	robot::AlertInfo question;
	ASSERT_TRUE(bot.WaitForAlert(&question));
	EXPECT_EQ(question.text, std::string(kThree) + kChasing);
	ASSERT_TRUE(game.Runner().Stop());
	EXPECT_EQ(Chance::PendingDraws(), int(draws.size()));
}

} // namespace
