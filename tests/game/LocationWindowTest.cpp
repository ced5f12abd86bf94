// The main window: its views and frames, its labels in every format, its alerts and its title.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "Button.h"
#include "GameMessages.h"
#include "GameSession.h"
#include "Looper.h"
#include "Message.h"
#include "Player.h"
#include "StringView.h"
#include "SupportDefs.h"
#include "View.h"
#include "Window.h"

namespace {

using gametest::GameSession;
using gametest::ScriptPrices;

// Entry i is the price of drug i, counted from 0: Acid 1500, Cocaine 16000, up to Speed. The 100
// for Speed shows in no label here, because each script that uses this table also takes drug 7 off
// the market.
const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};

// One view of the main window as the display shows it: name, kind, text, content-relative
// pixels.
struct ViewCase {
	// Empty for a view that has no name; the test compares it exactly, so an unexpected name fails
	// as well.
	std::string name;
	std::string kind;
	int x, y, width, height;
};

// Builds the list in the order the display reports the views, column by column. The order fixes
// the indexes used later: 0 is MainView, 1 to 24 the three columns of buttons, 25 to 34 the string
// views, 35 to 37 Sell, Jet and Buy.
std::vector<ViewCase> ExpectedMainViews()
{
	std::vector<ViewCase> views;
	views.push_back({"MainView", "view", 0, 0, 257, 284});
	// Rows are 29 pixels apart, so the eighth button starts at 29 * 7 + 5 = 208. Each column
	// starts 4 pixels after the one before ends: 5 + 47 + 4 = 56, 56 + 67 + 4 = 127, and the
	// strings at 127 + 67 + 4 = 198.
	for (int i = 0; i < 8; i++)
		views.push_back({"", "button", 5, 29 * i + 5, 47, 20});
	for (int i = 0; i < 8; i++)
		views.push_back({"", "button", 56, 29 * i + 5, 67, 20});
	for (int i = 0; i < 8; i++)
		views.push_back({"", "button", 127, 29 * i + 5, 67, 20});
	// The captions, 58 pixels apart, which is two button rows. Each value in the next loop sits 23
	// pixels below its caption: the last pair is at 185 and 208.
	for (int j = 0; j < 4; j++)
		views.push_back({"", "string", 198, 58 * j + 11, 41, 15});
	for (int j = 0; j < 4; j++)
		views.push_back({"", "string", 198, 58 * j + 34, 65, 15});
	views.push_back({"", "string", 198, 246, 23, 15});
	views.push_back({"", "string", 5, 237, 129, 15});
	views.push_back({"SellButton", "button", 5, 256, 47, 25});
	views.push_back({"JetButton", "button", 56, 256, 67, 25});
	views.push_back({"BuyButton", "button", 127, 256, 67, 25});
	return views;
}

TEST(LocationWindowTest, ViewsInTheirOrderWithTheirFrames)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Bronx"));
	robot::WindowInfo window;
	ASSERT_TRUE(game.Robot().FindWindow("Bronx", &window));
	EXPECT_EQ(window.width, 257);
	EXPECT_EQ(window.height, 284);
	EXPECT_EQ(window.type, B_TITLED_WINDOW);
	EXPECT_EQ(window.flags, 0x42u);
	// The display shifts both windows by the same frame margin: 200 against 149, 100 and 100.
	robot::WindowInfo travel;
	// The travel window can still be found while the main window is up, though it is not on screen
	// then: TradeNoticeTest counts one visible window after the same move.
	ASSERT_TRUE(game.Robot().FindWindow("Jet", &travel));
	// Only the difference is compared, so the margin cancels out: 200 - 149 = 51 whatever its
	// size.
	EXPECT_EQ(window.x - travel.x, 51);
	EXPECT_EQ(window.y - travel.y, 0);
	const std::vector<robot::ViewInfo> views = game.Robot().Views("Bronx");
	const std::vector<ViewCase> expected = ExpectedMainViews();
	// Fatal on purpose: the loop indexes both lists with one k, and the checks further down read
	// views 35 to 37 directly. The expected size is 1 + 24 + 10 + 3 = 38.
	ASSERT_EQ(views.size(), expected.size());
	for (size_t k = 0; k < views.size(); k++) {
		// Names the view in each failure message, since most of the views have no name to tell
		// them apart.
		SCOPED_TRACE("view " + std::to_string(k));
		EXPECT_EQ(views[k].name, expected[k].name);
		EXPECT_EQ(views[k].kind, expected[k].kind);
		EXPECT_EQ(views[k].x, expected[k].x);
		EXPECT_EQ(views[k].y, expected[k].y);
		EXPECT_EQ(views[k].width, expected[k].width);
		EXPECT_EQ(views[k].height, expected[k].height);
	}
	// View 0 is MainView, the background behind all the others; its colour is the grey 216, 216,
	// 216.
	EXPECT_EQ(views[0].red, 216);
	EXPECT_EQ(views[0].green, 216);
	EXPECT_EQ(views[0].blue, 216);
	const gametest::MainLabels labels = game.Labels("Bronx");
	const char* names[] = {"Acid", "Cocaine", "Ludes", "PCP", "Heroin", "Weed", "Shrooms", "Speed"};
	for (int i = 0; i < 8; i++)
		EXPECT_EQ(labels.names[i], names[i]);
	EXPECT_EQ(labels.captions, (std::array<std::string, 4>{"Cash", "Debt", "Savings", "Coat"}));
	// The three named buttons come last: 1 + 24 + 10 gives 35 for the first of them.
	EXPECT_EQ(views[35].text, "Sell");
	EXPECT_EQ(views[36].text, "Jet");
	EXPECT_EQ(views[37].text, "Buy");
}

// Flags and resizing modes change nothing on screen; the window's own views tell them.
TEST(LocationWindowTest, ButtonsAndStringViewsFollowLeftAndTopAndDraw)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Bronx"));
	// Counted so that a walk that meets too few views, or none, cannot pass with its checks never
	// run.
	int buttons = 0;
	int strings = 0;
	// The views belong to the window's own thread, so they are read under its lock. The counters
	// are captured by reference and are final once the call returns.
	ASSERT_TRUE(game.WithWindowLocked(game.MainWindow(), [&](BWindow& window) {
		// Guards the ChildAt(0) calls, which give a null pointer for a window without children. A
		// failure here leaves only the lambda, and the counts at the end then fail too.
		ASSERT_EQ(window.CountChildren(), 1);
		EXPECT_EQ(window.ChildAt(0)->ResizingMode(), 0u);
		EXPECT_EQ(window.ChildAt(0)->Flags(), 0u);
		// The window has one direct child, so the walk must go down into it to reach the 27
		// buttons and 10 string views.
		gametest::ForEachView(window, [&](BView& view) {
			if (dynamic_cast<BButton*>(&view) != nullptr) {
				buttons++;
				EXPECT_EQ(view.ResizingMode(), 0x1212u) << "button " << buttons;
				// The same value as for a string view, plus 0x02000000.
				EXPECT_EQ(view.Flags(), 0x22000000u) << "button " << buttons;
			} else if (dynamic_cast<BStringView*>(&view) != nullptr) {
				strings++;
				EXPECT_EQ(view.ResizingMode(), 0x1212u) << "string view " << strings;
				EXPECT_EQ(view.Flags(), 0x20000000u) << "string view " << strings;
			}
		});
	}));
	// Three columns of eight and the three buttons of the bottom row: 24 + 3.
	EXPECT_EQ(buttons, 27);
	// Four captions, four values and the two single strings.
	EXPECT_EQ(strings, 10);
}

TEST(LocationWindowTest, FirstMoveShowsTheStartOfTheGame)
{
	GameSession game;
	// The second list names the drugs taken off the market, and a drug may come twice: 7, 1, 7
	// removes only Speed and Cocaine, which then read "None" in place of a price.
	ScriptPrices(kPrices, {7, 1, 7});
	ASSERT_TRUE(game.Travel("Coney Island"));
	const gametest::MainLabels labels = game.Labels("Coney Island");
	for (const std::string& quantity : labels.quantities)
		EXPECT_EQ(quantity, "0");
	EXPECT_EQ(labels.prices, (std::array<std::string, 8>{"1500", "None", "20", "1200", "6000",
	                                                     "500", "700", "None"}));
	EXPECT_EQ(labels.values, (std::array<std::string, 4>{"$2000", "$5500", "$0", "0/100"}));
	EXPECT_EQ(labels.gun, "");
	// A new game has 31 days and the first move takes one.
	EXPECT_EQ(labels.time, "Time remaining: 30 days.");
}

// A state of the player and the labels it must give.
struct LabelCase {
	const char* name;
	// Applied with the main window already open, so the case also shows that the open window
	// follows a change.
	std::function<void(Player&)> change;
	// Looks only at the labels its state is about; the others are left unchecked.
	std::function<void(const gametest::MainLabels&)> check;
};

// Lets googletest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const LabelCase& c)
{
	return out << c.name;
}

class LocationWindowLabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(LocationWindowLabelTest, ShowsTheState)
{
	GameSession game;
	ScriptPrices(kPrices, {7, 7, 7});
	ASSERT_TRUE(game.Travel("Bronx"));
	// The change comes after the move, because the move itself uses up a day and would spoil the
	// cases that set the days left.
	ASSERT_TRUE(game.ChangePlayer(GetParam().change));
	GetParam().check(game.Labels("Bronx"));
}

constexpr int32 kMax = std::numeric_limits<int32>::max();
constexpr int32 kMin = std::numeric_limits<int32>::min();

INSTANTIATE_TEST_SUITE_P(
    States, LocationWindowLabelTest,
    testing::Values(LabelCase{"OneDayLeftIsSingular", [](Player& p) { p.setTimeLeft(1); },
                              [](const gametest::MainLabels& l) {
	                              EXPECT_EQ(l.time, "Time remaining: 1 day.");
                              }},
                    LabelCase{"NoDaysLeftIsPlural", [](Player& p) { p.setTimeLeft(0); },
                              [](const gametest::MainLabels& l) {
	                              // Only exactly one day is singular; zero takes the plural like
	                              // two.
	                              EXPECT_EQ(l.time, "Time remaining: 0 days.");
                              }},
                    LabelCase{"TwoDaysLeftIsPlural", [](Player& p) { p.setTimeLeft(2); },
                              [](const gametest::MainLabels& l) {
	                              EXPECT_EQ(l.time, "Time remaining: 2 days.");
                              }},
                    LabelCase{
                        "NegativeCashAfterTheDollar", [](Player& p) { p.setCash(-500); },
                        [](const gametest::MainLabels& l) { EXPECT_EQ(l.values[0], "$-500"); }},
                    LabelCase{"RangeEnds",
                              [](Player& p) {
	                              p.setCash(kMax);
	                              // The lowest value has no positive counterpart in 32 bits, so
	                              // formatting that negated the number first would overflow here.
	                              p.setDebt(kMin);
                              },
                              [](const gametest::MainLabels& l) {
	                              EXPECT_EQ(l.values[0], "$2147483647");
	                              EXPECT_EQ(l.values[1], "$-2147483648");
                              }},
                    LabelCase{"SavingsAndCoat",
                              [](Player& p) {
	                              p.setBank(123);
	                              p.addDrug(3, 7);
	                              p.addDrug(5, 4);
	                              // Differs from the starting 100, so the label must read the
	                              // coat's size from the player. The load is the sum over all
	                              // drugs: 7 + 4 = 11, shown as 11/140.
	                              p.setCoat(140);
                              },
                              [](const gametest::MainLabels& l) {
	                              EXPECT_EQ(l.values[2], "$123");
	                              EXPECT_EQ(l.values[3], "11/140");
	                              EXPECT_EQ(l.quantities[3], "7");
	                              EXPECT_EQ(l.quantities[5], "4");
                              }},
                    LabelCase{"OneGunShowsGun", [](Player& p) { p.setGuns(1); },
                              [](const gametest::MainLabels& l) { EXPECT_EQ(l.gun, "Gun"); }},
                    LabelCase{"TwoGunsShowNothing", [](Player& p) { p.setGuns(2); },
                              [](const gametest::MainLabels& l) { EXPECT_EQ(l.gun, ""); }}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST(LocationWindowTest, TheGunLabelOutlivesTheGun)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Bronx"));
	ASSERT_TRUE(game.ChangePlayer([](Player& p) { p.setGuns(1); }));
	EXPECT_EQ(game.Labels("Bronx").gun, "Gun");
	// Going from one gun to none leaves the text as it was. An empty label is expected only where
	// "Gun" was never shown, as in the case with two guns from the start.
	ASSERT_TRUE(game.ChangePlayer([](Player& p) { p.setGuns(0); }));
	EXPECT_EQ(game.Labels("Bronx").gun, "Gun");
}

// A drug's name button and the alert it shows.
struct DescriptionCase {
	int drug;
	// Serves three times: the label of the button to press, the alert's title and the name of the
	// test case.
	const char* title;
	const char* text;
	const char* label;
	button_width width;
};

std::ostream& operator<<(std::ostream& out, const DescriptionCase& c)
{
	return out << c.title;
}

class DrugDescriptionTest : public testing::TestWithParam<DescriptionCase> {};

TEST_P(DrugDescriptionTest, ShowsTheDrugsAlert)
{
	const DescriptionCase& c = GetParam();
	GameSession game;
	ASSERT_TRUE(game.Travel("Ghetto"));
	// No prices are scripted here, so they differ from run to run and must be read first to be
	// compared after the alert.
	const gametest::MainLabels before = game.Labels("Ghetto");
	ASSERT_TRUE(game.Robot().Press("Ghetto", c.title));
	robot::AlertInfo alert;
	// Presses the button with this label and fills in what the alert showed, so the checks below
	// work on a copy after it has closed.
	ASSERT_TRUE(game.Robot().Answer(c.label, &alert));
	EXPECT_EQ(alert.title, c.title);
	EXPECT_EQ(alert.text, c.text);
	// Compares the whole list, so a second button in the alert would fail.
	EXPECT_EQ(alert.labels, std::vector<std::string>{c.label});
	EXPECT_EQ(alert.widthMode, c.width);
	EXPECT_EQ(alert.type, B_INFO_ALERT);
	EXPECT_EQ(game.Robot().CountAlerts(), 0);
	EXPECT_EQ(game.Labels("Ghetto").prices, before.prices);
}

INSTANTIATE_TEST_SUITE_P(
    Drugs, DrugDescriptionTest,
    testing::Values(
        DescriptionCase{
            0, "Acid",
            "This is the good stuff. The things that makes you see pink, flying elephants. "
            "Originaly developed at Berkely University as LSD in conjunction with BSD "
            "Unix.\nCoincidence? I think not.",
            "Tune in, turn on, drop out", B_WIDTH_FIXED},
        DescriptionCase{
            1, "Cocaine",
            "The famous drug from Ossian Velt's song with the same name. It is taken either by "
            "sniffing it or by using needles. Comes from the high mountaintops of the Andees "
            "where the local farmer has been using it for ages.",
            "Auw. C'm on", B_WIDTH_AS_USUAL},
        DescriptionCase{
            2, "Ludes",
            "I have no idea what this drug is so if anybody would email me and tell me I would "
            "be very grateful. Hell I might even use your description. Please email: "
            "skelvane@example.org with your description.",
            "Yeah. Right.", B_WIDTH_AS_USUAL},
        DescriptionCase{
            3, "PCP",
            "Ahh. Angeldust.\nYou'd better rob your old grandma right now, 'coz you'll need it "
            "later if you walk this path in life.",
            "I don't believe you.", B_WIDTH_FIXED},
        DescriptionCase{
            4, "Heroin",
            "This is the stuff that they use in the movie Trainspotting. Also used by some rock "
            "'n' roll stars but it doesn't improve their music, only their impression of "
            "it.\nThis does not, of course, apply to Underworld",
            "\"I choose not to choose life\"", B_WIDTH_FIXED},
        DescriptionCase{5, "Weed", "This is considered one of the lighter drugs.", "Ganja, mon",
                        B_WIDTH_AS_USUAL},
        DescriptionCase{
            6, "Shrooms",
            "The viking berserks were often chewing mushrooms to build up their frensy before a "
            "battle. If you only bother to go out in forrest at the right time this drug is "
            "pretty easy to find if you know what you are looking for.",
            "Anfall!!!", B_WIDTH_AS_USUAL},
        DescriptionCase{7, "Speed",
                        "Having trouble dancing 'til the morning? Here's the \"solution\".",
                        "Rave on", B_WIDTH_AS_USUAL}),
    [](const testing::TestParamInfo<DescriptionCase>& info) {
	    // A test name may hold only letters, digits and underscores and must be unique; each title
	    // is a single word that occurs once.
	    return std::string(info.param.title);
    });

// The Sell and Buy buttons only explain how to trade.
struct NoticeCase {
	// The button's label, which is also the name of the test case.
	const char* button;
	const char* text;
};

std::ostream& operator<<(std::ostream& out, const NoticeCase& c)
{
	return out << c.button;
}

class TradeNoticeTest : public testing::TestWithParam<NoticeCase> {};

TEST_P(TradeNoticeTest, ExplainsAndChangesNothing)
{
	GameSession game;
	ScriptPrices(kPrices, {7, 7, 7});
	ASSERT_TRUE(game.Travel("Bronx"));
	ASSERT_TRUE(game.Robot().Press("Bronx", GetParam().button));
	robot::AlertInfo alert;
	ASSERT_TRUE(game.Robot().Answer("Ok", &alert));
	EXPECT_EQ(alert.title, "Info");
	EXPECT_EQ(alert.text, GetParam().text);
	EXPECT_EQ(alert.labels, std::vector<std::string>{"Ok"});
	EXPECT_EQ(alert.widthMode, B_WIDTH_AS_USUAL);
	EXPECT_EQ(alert.type, B_INFO_ALERT);
	// Only the main window remains: the alert has closed and no Buy or Sell window was opened.
	EXPECT_EQ(game.Robot().VisibleWindows().size(), 1u);
	// Still the starting cash, so nothing was traded.
	EXPECT_EQ(game.Labels("Bronx").values[0], "$2000");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, TradeNoticeTest,
    testing::Values(
        NoticeCase{"Sell", "Press the entries in the quantity column (1st column) to sell drugs."},
        NoticeCase{"Buy", "Tap the entries in the prices column (3rd column) to buy drugs."}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.button); });

// Tab follows the rows as the screen reader reads them: from a drug's name to its price, then
// to the next drug's quantity and name; the views' own order goes down each column instead.
TEST(LocationWindowTest, TabGoesAlongTheRows)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Ghetto"));
	// Focus is set directly, under the window's lock, to give the Tab presses a known starting
	// point.
	ASSERT_TRUE(game.WithWindowLocked(game.MainWindow(), [](BWindow& window) {
		gametest::ForEachView(window, [](BView& view) {
			auto* button = dynamic_cast<BButton*>(&view);
			if (button != nullptr && std::string(button->Label()) == "Acid")
				button->MakeFocus(true);
		});
	}));
	// False both when the view is missing and when it lacks the focus; the last check, which
	// expects true, shows that the label can be found.
	const auto focused = [&](const std::string& label) {
		robot::ViewInfo info;
		return game.Robot().FindView("Ghetto", label, &info) && info.hasFocus;
	};
	EXPECT_TRUE(focused("Acid"));
	ASSERT_TRUE(game.Robot().PressKey("Ghetto", "Tab"));
	// Going down the column would reach Cocaine on this first Tab, so this check tells the two
	// orders apart.
	EXPECT_FALSE(focused("Cocaine"));
	// The second Tab reaches Cocaine's quantity and the third its name.
	ASSERT_TRUE(game.Robot().PressKey("Ghetto", "Tab"));
	ASSERT_TRUE(game.Robot().PressKey("Ghetto", "Tab"));
	EXPECT_TRUE(focused("Cocaine"));
}

TEST(LocationWindowTest, TitleMessageSetsTheTitleOnlyWithATitle)
{
	GameSession game;
	ASSERT_TRUE(game.Travel("Bronx"));
	BMessenger main = game.MainWindow();
	// The right kind of message, but its text is under a field other than kTitleField, so the
	// window must keep its title.
	BMessage without(kMsgSetTitle);
	without.AddString("Name", "Elsewhere");
	// The cast picks the overload that takes a reply handler; a bare null would fit the one with a
	// reply message as well. B_OK says only that the message was delivered, not that it was
	// handled.
	ASSERT_EQ(main.SendMessage(&without, static_cast<BHandler*>(nullptr)), B_OK);
	// Without this wait the next check could pass simply because the window had not yet read the
	// message.
	ASSERT_TRUE(game.Robot().WaitIdle());
	EXPECT_TRUE(game.Robot().IsVisible("Bronx"));
	BMessage with(kMsgSetTitle);
	with.AddString(kTitleField, "Harlem");
	ASSERT_EQ(main.SendMessage(&with, static_cast<BHandler*>(nullptr)), B_OK);
	EXPECT_TRUE(game.Robot().WaitForWindow("Harlem"));
	// The same window was renamed: the old title is gone, and no second window stands beside it.
	EXPECT_FALSE(game.Robot().IsVisible("Bronx"));
}

} // namespace
