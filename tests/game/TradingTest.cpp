// Buying and selling through the amount window: typed answers, refusals, the cut to the free
// room, questions left open, and sums at the ends of the 32-bit range.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "GameSession.h"
#include "Player.h"

namespace {

using gametest::GameSession;
using gametest::MainLabels;
using gametest::ScriptPrices;

constexpr int32 kMax = std::numeric_limits<int32>::max();

// Every price label is unique and none is a small number, so each button can be pressed by
// its label; Speed is off the market.
const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};
constexpr int kLudes = 2;
constexpr int kWeed = 5;
constexpr int kSpeed = 7;

// The game at the Bronx with those prices, the player changed as the test needs.
class TradingTest : public testing::Test {
protected:
	void Arrive(const std::function<void(Player&)>& change = nullptr)
	{
		ScriptPrices(kPrices, {kSpeed, kSpeed, kSpeed});
		ASSERT_TRUE(game.Travel("Bronx"));
		if (change) {
			ASSERT_TRUE(game.ChangePlayer(change));
		}
	}
	// Back to the travel window and on to another place with the same prices.
	void MoveOn()
	{
		ASSERT_TRUE(game.Jet("Bronx"));
		ScriptPrices(kPrices, {kSpeed, kSpeed, kSpeed});
		ASSERT_TRUE(game.Travel("Ghetto"));
	}
	std::string Prompt(const std::string& title)
	{
		robot::ViewInfo view;
		EXPECT_TRUE(game.Robot().FindView(title, "LabelView", &view));
		return view.text;
	}
	MainLabels Labels(const std::string& at = "Bronx") { return game.Labels(at); }

	GameSession game;
	robot::Robot& bot = game.Robot();
};

// A typed answer and what it buys or sells. kRefused: the answer-time refusal.
constexpr int kRefused = -1;

struct AnswerCase {
	const char* name;
	const char* text;
	int bought; // Ludes at $20, with $2000 and an empty coat
	int sold;   // Weed at $500, with 10 held
};

std::ostream& operator<<(std::ostream& out, const AnswerCase& c)
{
	return out << c.name;
}

const AnswerCase kAnswers[] = {
    {"Empty", "", 0, 0},
    {"Zero", "0", 0, 0},
    {"LettersOnly", "abc", 0, 0},
    {"DigitsThenLetters", "12abc", 12, kRefused},
    {"LeadingBlanks", "  7", 7, 7},
    {"Negative", "-5", 0, 0},
    {"PlusSign", "+3", 3, 3},
    {"ElevenNines", "99999999999", kRefused, kRefused},
    // Beyond 32 bits the answer stops at the range's end; cut to 32 bits these would read 0,
    // 5 and 5.
    {"TwoToTheThirtySecond", "4294967296", kRefused, kRefused},
    {"TwoToTheThirtySecondPlusFive", "4294967301", kRefused, kRefused},
    {"HugeNegative", "-4294967291", 0, 0},
    {"TwoLines", "4\n5", 4, 4},
    {"AllHeld", "10", 10, 10},
    {"OneMoreThanHeld", "11", 11, kRefused},
    {"AllTheCash", "100", 100, kRefused},
    {"MoreThanTheCash", "101", kRefused, kRefused},
};

class TypedAnswerTest : public TradingTest, public testing::WithParamInterface<AnswerCase> {
protected:
	void Answer(const char* title)
	{
		ASSERT_TRUE(bot.WaitForWindow(title));
		if (*GetParam().text != '\0') {
			ASSERT_TRUE(bot.Type(title, GetParam().text));
		}
		ASSERT_TRUE(bot.Press(title, "Ok"));
	}
	void ExpectRefusal(const char* title, const char* text)
	{
		ASSERT_NO_FATAL_FAILURE(gametest::ExpectNotice(bot, title, text));
	}
};

TEST_P(TypedAnswerTest, Buying)
{
	ASSERT_NO_FATAL_FAILURE(Arrive());
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_NO_FATAL_FAILURE(Answer("Buy"));
	const int n = GetParam().bought;
	if (n == kRefused) {
		ASSERT_NO_FATAL_FAILURE(ExpectRefusal("Money", "You do not have that much money."));
	}
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	const int units = n == kRefused ? 0 : n;
	const MainLabels labels = Labels();
	EXPECT_EQ(labels.values[0], "$" + std::to_string(2000 - 20 * units));
	EXPECT_EQ(labels.quantities[kLudes], std::to_string(units));
	EXPECT_EQ(labels.values[3], std::to_string(units) + "/100");
	EXPECT_EQ(bot.CountAlerts(), 0);
}

TEST_P(TypedAnswerTest, Selling)
{
	ASSERT_NO_FATAL_FAILURE(Arrive([](Player& p) { p.addDrug(kWeed, 10); }));
	ASSERT_TRUE(bot.Press("Bronx", "10"));
	ASSERT_NO_FATAL_FAILURE(Answer("Sell"));
	const int n = GetParam().sold;
	if (n == kRefused) {
		ASSERT_NO_FATAL_FAILURE(
		    ExpectRefusal("Sell Drugs", "You don't have that much of that drug to sell."));
	}
	ASSERT_TRUE(bot.WaitForWindowGone("Sell"));
	const int units = n == kRefused ? 0 : n;
	const MainLabels labels = Labels();
	EXPECT_EQ(labels.values[0], "$" + std::to_string(2000 + 500 * units));
	EXPECT_EQ(labels.quantities[kWeed], std::to_string(10 - units));
	EXPECT_EQ(labels.values[3], std::to_string(10 - units) + "/100");
	EXPECT_EQ(bot.CountAlerts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, TypedAnswerTest, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<AnswerCase>& info) {
	                         return std::string(info.param.name);
                         });

// A press that is refused before any question is asked.
struct RefusalCase {
	const char* name;
	std::function<void(Player&)> setup;
	const char* button;
	const char* text;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c)
{
	return out << c.name;
}

class RefusalTest : public TradingTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ShowsTheErrorAndChangesNothing)
{
	const RefusalCase& c = GetParam();
	ASSERT_NO_FATAL_FAILURE(Arrive(c.setup));
	const MainLabels before = Labels();
	ASSERT_TRUE(bot.Press("Bronx", c.button));
	robot::AlertInfo alert;
	ASSERT_TRUE(bot.Answer("Ok", &alert));
	EXPECT_EQ(alert.title, "Error");
	EXPECT_EQ(alert.text, c.text);
	EXPECT_EQ(alert.labels, std::vector<std::string>{"Ok"});
	EXPECT_EQ(alert.widthMode, B_WIDTH_AS_USUAL);
	EXPECT_EQ(alert.type, B_INFO_ALERT);
	EXPECT_EQ(bot.CountWindows("Buy"), 0);
	EXPECT_EQ(bot.CountWindows("Sell"), 0);
	const MainLabels after = Labels();
	EXPECT_EQ(after.quantities, before.quantities);
	EXPECT_EQ(after.values, before.values);
	// Nothing was left pending: the same press is refused again, with the same words.
	ASSERT_TRUE(bot.Press("Bronx", c.button));
	ASSERT_TRUE(bot.Answer("Ok", &alert));
	EXPECT_EQ(alert.text, c.text);
}

void HoldAllButSpeed(Player& p)
{
	for (int i = 0; i < kSpeed; i++)
		p.addDrug(i, i + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    testing::Values(
        RefusalCase{"BuyingWhereNobodySells", nullptr, "None", "Nobody is selling that drug here."},
        RefusalCase{"BuyingBeyondTheCash", nullptr, "16000", "You cannot afford any of that drug."},
        RefusalCase{"BuyingWithAFullCoat", [](Player& p) { p.addDrug(3, 100); }, "20",
                    "You do not have enough room in your trenchcoat."},
        RefusalCase{"SellingWhatIsNotHeld", nullptr, "0",
                    "You do not have any of that drug to sell."},
        RefusalCase{"SellingWhereNobodyBuys", [](Player& p) { p.addDrug(kSpeed, 4); }, "4",
                    "Nobody wants to buy that drug here."},
        // The checks come in order: the price before the cash, the cash before the room,
        // the holding before the price.
        RefusalCase{"NobodySellsBeforeTheCash", [](Player& p) { p.setCash(5); }, "None",
                    "Nobody is selling that drug here."},
        RefusalCase{"TheCashBeforeTheRoom",
                    [](Player& p) {
	                    p.setCash(5);
	                    p.addDrug(3, 100);
                    },
                    "20", "You cannot afford any of that drug."},
        RefusalCase{"TheHoldingBeforeThePrice", HoldAllButSpeed, "0",
                    "You do not have any of that drug to sell."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// What a screen reader says as the main window comes up: after the move the days, the cash and
// the debt; after each trade the drug's holding first. Each price button names its drug.
TEST_F(TradingTest, AScreenReaderHearsTheArrivalTheTradeAndEachPrice)
{
	Arrive();
	const auto told = [&] {
		robot::WindowInfo window;
		EXPECT_TRUE(bot.WaitIdle() && bot.FindWindow("Bronx", &window));
		return window.accessibleDescription;
	};
	EXPECT_EQ(told(), "Time remaining: 30 days. Cash $2000. Debt $5500.");
	robot::ViewInfo price;
	ASSERT_TRUE(bot.FindView("Bronx", "20", &price));
	EXPECT_EQ(price.accessibleDescription, "Price of Ludes: $20. Press to buy.");
	ASSERT_TRUE(bot.FindView("Bronx", "None", &price));
	EXPECT_EQ(price.accessibleDescription, "Speed is not on sale here.");
	robot::ViewInfo status;
	ASSERT_TRUE(bot.FindView("Bronx", "Time remaining: 30 days.", &status));
	EXPECT_EQ(status.accessibleDescription, "Cash $2000. Debt $5500. Savings $0. Coat 0/100.");

	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	robot::ViewInfo field;
	ASSERT_TRUE(bot.FindView("Buy", "TargetTextView", &field));
	EXPECT_EQ(field.accessibleName, Prompt("Buy")) << "the field is named by its question";
	ASSERT_TRUE(bot.Type("Buy", "3"));
	ASSERT_TRUE(bot.PressKey("Buy", "Return"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	EXPECT_EQ(told(), "You hold 3 Ludes. Time remaining: 30 days. Cash $1940. Debt $5500.");

	ASSERT_TRUE(bot.Press("Bronx", "3"));
	ASSERT_TRUE(bot.WaitForWindow("Sell"));
	ASSERT_TRUE(bot.Type("Sell", "1"));
	ASSERT_TRUE(bot.PressKey("Sell", "Return"));
	ASSERT_TRUE(bot.WaitForWindowGone("Sell"));
	EXPECT_EQ(told(), "You hold 2 Ludes. Time remaining: 30 days. Cash $1960. Debt $5500.");
	// A cancelled question changes nothing and tells no holding.
	ASSERT_TRUE(bot.Press("Bronx", "2"));
	ASSERT_TRUE(bot.PressKey("Sell", "Escape"));
	ASSERT_TRUE(bot.WaitForWindowGone("Sell"));
	EXPECT_EQ(told(), "Time remaining: 30 days. Cash $1960. Debt $5500.");
}

TEST_F(TradingTest, PromptsTellTheLimit)
{
	ASSERT_NO_FATAL_FAILURE(Arrive([](Player& p) { p.addDrug(kWeed, 10); }));
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	EXPECT_EQ(Prompt("Buy"), "At $20 each, you can afford 100. How many do you want to buy?");
	ASSERT_TRUE(bot.Press("Buy", "Cancel"));
	ASSERT_TRUE(bot.Press("Bronx", "10"));
	ASSERT_TRUE(bot.WaitForWindow("Sell"));
	EXPECT_EQ(Prompt("Sell"), "You can sell up to 10 at $500 each. How many do you want to sell?");
	ASSERT_TRUE(bot.Press("Sell", "Cancel"));
	ASSERT_TRUE(bot.WaitForWindowGone("Sell"));
	EXPECT_EQ(Labels().values[0], "$2000");
	EXPECT_EQ(Labels().quantities[kWeed], "10");
}

TEST_F(TradingTest, CashEqualToThePriceOffersOne)
{
	ASSERT_NO_FATAL_FAILURE(Arrive([](Player& p) { p.setCash(20); }));
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	EXPECT_EQ(Prompt("Buy"), "At $20 each, you can afford 1. How many do you want to buy?");
	ASSERT_TRUE(bot.Type("Buy", "1"));
	ASSERT_TRUE(bot.Press("Buy", "Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	EXPECT_EQ(Labels().values[0], "$0");
	EXPECT_EQ(Labels().quantities[kLudes], "1");
}

// A refusal of the answer still ends the question: the next press asks again.
TEST_F(TradingTest, ARefusedAnswerStillEndsTheQuestion)
{
	ASSERT_NO_FATAL_FAILURE(Arrive());
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.Type("Buy", "101"));
	ASSERT_TRUE(bot.Press("Buy", "Ok"));
	ASSERT_TRUE(bot.Answer("Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	EXPECT_TRUE(bot.WaitForWindow("Buy"));
}

// The free room cuts the amount without a word, and only what fits is paid for; with one
// pocket left the question still opens. Then the coat is full.
struct RoomCase {
	const char* name;
	int32 carried;
	const char* typed;
	const char* cash;
	const char* ludes;
};

std::ostream& operator<<(std::ostream& out, const RoomCase& c)
{
	return out << c.name;
}

class RoomTest : public TradingTest, public testing::WithParamInterface<RoomCase> {};

TEST_P(RoomTest, MoreThanTheRoomBuysExactlyTheRoom)
{
	const RoomCase& c = GetParam();
	ASSERT_NO_FATAL_FAILURE(Arrive([&](Player& p) { p.addDrug(3, c.carried); }));
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.Type("Buy", c.typed));
	ASSERT_TRUE(bot.Press("Buy", "Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	EXPECT_EQ(bot.CountAlerts(), 0);
	const MainLabels labels = Labels();
	EXPECT_EQ(labels.values[0], c.cash);
	EXPECT_EQ(labels.quantities[kLudes], c.ludes);
	EXPECT_EQ(labels.values[3], "100/100");
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	robot::AlertInfo alert;
	ASSERT_TRUE(bot.Answer("Ok", &alert));
	EXPECT_EQ(alert.text, "You do not have enough room in your trenchcoat.");
}

INSTANTIATE_TEST_SUITE_P(Room, RoomTest,
                         testing::Values(RoomCase{"FivePocketsLeft", 95, "10", "$1900", "5"},
                                         RoomCase{"OnePocketLeft", 99, "5", "$1980", "1"},
                                         RoomCase{"OnePocketLeftOneAsked", 99, "1", "$1980", "1"}),
                         [](const testing::TestParamInfo<RoomCase>& info) {
	                         return std::string(info.param.name);
                         });

// The money check uses the amount as typed, before the cut.
TEST_F(TradingTest, MoreThanTheCashIsRefusedEvenWhereTheCutWouldFit)
{
	ASSERT_NO_FATAL_FAILURE(Arrive([](Player& p) {
		p.addDrug(3, 97);
		p.setCash(100);
	}));
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.Type("Buy", "10"));
	ASSERT_TRUE(bot.Press("Buy", "Ok"));
	robot::AlertInfo alert;
	ASSERT_TRUE(bot.Answer("Ok", &alert));
	EXPECT_EQ(alert.title, "Money");
	EXPECT_EQ(alert.text, "You do not have that much money.");
	const MainLabels labels = Labels();
	EXPECT_EQ(labels.values[0], "$100");
	EXPECT_EQ(labels.quantities[kLudes], "0");
	EXPECT_EQ(labels.values[3], "97/100");
}

// 200000 at $16000 is beyond 32 bits; wrapped round it would look affordable.
TEST_F(TradingTest, ThePurchaseCostDoesNotOverflow)
{
	ASSERT_NO_FATAL_FAILURE(Arrive([](Player& p) { p.setCash(kMax); }));
	ASSERT_TRUE(bot.Press("Bronx", "16000"));
	ASSERT_TRUE(bot.Type("Buy", "200000"));
	ASSERT_TRUE(bot.Press("Buy", "Ok"));
	robot::AlertInfo alert;
	ASSERT_TRUE(bot.Answer("Ok", &alert));
	EXPECT_EQ(alert.title, "Money");
	EXPECT_EQ(Labels().values[0], "$2147483647");
	EXPECT_EQ(Labels().quantities[1], "0");
}

TEST_F(TradingTest, SaleProceedsStopAtTheTopOfTheRange)
{
	ASSERT_NO_FATAL_FAILURE(Arrive([](Player& p) {
		p.setCash(kMax - 100);
		p.addDrug(kWeed, 10);
	}));
	ASSERT_TRUE(bot.Press("Bronx", "10"));
	ASSERT_TRUE(bot.Type("Sell", "10"));
	ASSERT_TRUE(bot.Press("Sell", "Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Sell"));
	const MainLabels labels = Labels();
	EXPECT_EQ(labels.values[0], "$2147483647");
	EXPECT_EQ(labels.quantities[kWeed], "0");
	EXPECT_EQ(labels.values[3], "0/100");
}

TEST_F(TradingTest, ASecondPressWhileAQuestionIsOpenOpensNothing)
{
	ASSERT_NO_FATAL_FAILURE(Arrive([](Player& p) { p.addDrug(kWeed, 10); }));
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.Press("Bronx", "10"));
	ASSERT_TRUE(bot.Press("Bronx", "None"));
	EXPECT_EQ(bot.CountWindows("Buy"), 1);
	EXPECT_EQ(bot.CountWindows("Sell"), 0);
	EXPECT_EQ(bot.CountAlerts(), 0);
	ASSERT_TRUE(bot.Press("Buy", "Cancel"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	EXPECT_EQ(Labels().values[0], "$2000");
	ASSERT_TRUE(bot.Press("Bronx", "10"));
	EXPECT_TRUE(bot.WaitForWindow("Sell"));
}

// The close box answers nothing, so the question stays open until the next move.
TEST_F(TradingTest, ClosingTheAmountWindowRefusesTradingUntilTheNextMove)
{
	ASSERT_NO_FATAL_FAILURE(Arrive());
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Close("Buy"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	EXPECT_EQ(bot.CountWindows("Buy"), 0);
	EXPECT_EQ(bot.CountAlerts(), 0);
	EXPECT_TRUE(bot.IsVisible("Bronx"));
	ASSERT_NO_FATAL_FAILURE(MoveOn());
	ASSERT_TRUE(bot.Press("Ghetto", "20"));
	EXPECT_TRUE(bot.WaitForWindow("Buy"));
}

// A move forgets the question; its late answer trades nothing.
TEST_F(TradingTest, AnAnswerAfterAMoveChangesNothing)
{
	ASSERT_NO_FATAL_FAILURE(Arrive());
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.Type("Buy", "5"));
	ASSERT_NO_FATAL_FAILURE(MoveOn());
	ASSERT_TRUE(bot.Press("Buy", "Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	const MainLabels labels = Labels("Ghetto");
	EXPECT_EQ(labels.values[0], "$2000");
	EXPECT_EQ(labels.quantities[kLudes], "0");
	EXPECT_EQ(bot.CountAlerts(), 0);
	ASSERT_TRUE(bot.Press("Ghetto", "20"));
	EXPECT_TRUE(bot.WaitForWindow("Buy"));
}

// An amount window left open across a move belongs to yesterday's question: its answer must
// not complete the question opened since, which still gets its own answer.
TEST_F(TradingTest, AnOldAnswerDoesNotCompleteTheNewQuestion)
{
	ASSERT_NO_FATAL_FAILURE(Arrive([](Player& p) { p.addDrug(kWeed, 10); }));
	ASSERT_TRUE(bot.Press("Bronx", "10"));
	ASSERT_TRUE(bot.Type("Sell", "5"));
	ASSERT_NO_FATAL_FAILURE(MoveOn());
	ASSERT_TRUE(bot.Press("Ghetto", "20"));
	ASSERT_TRUE(bot.WaitForWindow("Buy"));
	ASSERT_TRUE(bot.Press("Sell", "Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Sell"));
	MainLabels labels = Labels("Ghetto");
	EXPECT_EQ(labels.quantities[kWeed], "10");
	EXPECT_EQ(labels.quantities[kLudes], "0");
	EXPECT_EQ(labels.values[0], "$2000");
	ASSERT_TRUE(bot.Type("Buy", "3"));
	ASSERT_TRUE(bot.Press("Buy", "Ok"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	labels = Labels("Ghetto");
	EXPECT_EQ(labels.quantities[kLudes], "3");
	EXPECT_EQ(labels.values[0], "$1940");
}

// Enter and Escape answer for the two buttons; the trade follows the answer.
TEST_F(TradingTest, KeysAnswerTheQuestion)
{
	ASSERT_NO_FATAL_FAILURE(Arrive());
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.Type("Buy", "6"));
	ASSERT_TRUE(bot.PressKey("Buy", "Escape"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	EXPECT_EQ(Labels().quantities[kLudes], "0");
	ASSERT_TRUE(bot.Press("Bronx", "20"));
	ASSERT_TRUE(bot.Type("Buy", "6"));
	ASSERT_TRUE(bot.PressKey("Buy", "Return"));
	ASSERT_TRUE(bot.WaitForWindowGone("Buy"));
	EXPECT_EQ(Labels().quantities[kLudes], "6");
	EXPECT_EQ(Labels().values[0], "$1880");
}

} // namespace
