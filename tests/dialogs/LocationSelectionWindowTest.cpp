// The travel window through its real widgets: its layout, moving, the same location, Cancel
// and its menu.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Button.h"
#include "Chance.h"
#include "GameMessages.h"
#include "GameSession.h"
#include "Menu.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "SkelvaneApplication.h"
#include "View.h"
#include "Window.h"

namespace {

using gametest::GameSession;
using gametest::ScriptPrices;

// Checks the travel window from two sides: through the robot, which sees what is on screen, and
// through the window's own views under its lock, for properties that the screen doesn't show.
// Layout and menu are compared with tables. The movement tests go round between the two windows
// with Travel and Jet, and compare labels read before and after to show what a move changes and
// what a repeated place or Cancel leaves alone. Prices are scripted before the move they are meant
// for.
const gametest::Prices kPrices = {1500, 16000, 20, 1200, 6000, 500, 700, 100};

// One expected view: name finds it, and text is what the user reads. Sizes are pixel counts, not
// differences of edges. The place buttons are 25 high and start 29 apart (49, 78, 107), leaving
// gaps of 4; Cancel is inset by 10 on both sides, 15 and 67 against 5 and 87.
struct ViewCase {
	const char* name;
	const char* kind;
	const char* text;
	int x, y, width, height;
};

// The kit's frames are inclusive: 5, 49, 91, 73 covers 87 by 25 pixels.
const ViewCase kTravelViews[] = {
    {"WhereStringView", "string", "Where to, dude?", 5, 5, 87, 40},
    {"abutton", "button", "Bronx", 5, 49, 87, 25},
    {"bbutton", "button", "Ghetto", 5, 78, 87, 25},
    {"cbutton", "button", "Central Park", 5, 107, 87, 25},
    {"dbutton", "button", "Manhattan", 5, 136, 87, 25},
    {"ebutton", "button", "Coney Island", 5, 165, 87, 25},
    {"fbutton", "button", "Brooklyn", 5, 194, 87, 25},
    {"cancelbutton", "button", "Cancel", 15, 227, 67, 25},
};

TEST(LocationSelectionWindowTest, ShowsItsQuestionButtonsAndMenuAtTheirFrames)
{
	GameSession game;
	robot::WindowInfo window;
	ASSERT_TRUE(game.Robot().FindWindow("Jet", &window));
	EXPECT_TRUE(window.visible);
	EXPECT_EQ(window.width, 95);
	EXPECT_EQ(window.height, 255);
	EXPECT_EQ(window.type, B_TITLED_WINDOW);
	EXPECT_EQ(window.flags, 0x42u);
	// The comparison covers order as well as content, so moving a menu item fails here.
	EXPECT_EQ(game.Robot().MenuItems("Jet", "Menu"),
	          (std::vector<std::string>{"Restart game", "View Highscores", "About", "Quit"}));
	robot::ViewInfo view;
	ASSERT_TRUE(game.Robot().FindView("Jet", "MainView", &view));
	EXPECT_EQ(view.x, 0);
	EXPECT_EQ(view.y, 0);
	EXPECT_EQ(view.width, 95);
	EXPECT_EQ(view.height, 255);
	EXPECT_EQ(view.red, 216);
	ASSERT_TRUE(game.Robot().FindView("Jet", "main menu", &view));
	EXPECT_EQ(view.kind, "menubar");
	EXPECT_EQ(view.x, 0);
	EXPECT_EQ(view.y, 0);
	for (const ViewCase& expected : kTravelViews) {
		SCOPED_TRACE(expected.name);
		ASSERT_TRUE(game.Robot().FindView("Jet", expected.name, &view));
		EXPECT_EQ(view.kind, expected.kind);
		EXPECT_EQ(view.text, expected.text);
		EXPECT_EQ(view.x, expected.x);
		EXPECT_EQ(view.y, expected.y);
		EXPECT_EQ(view.width, expected.width);
		EXPECT_EQ(view.height, expected.height);
	}
	// The table lookup finds what is expected but not what is extra; this second pass over the
	// views does.
	int buttons = 0;
	std::vector<std::string> order;
	for (const robot::ViewInfo& each : game.Robot().Views("Jet")) {
		buttons += each.kind == "button" ? 1 : 0;
		order.push_back(each.name);
	}
	// Six places and Cancel.
	EXPECT_EQ(buttons, 7);
	// A parent is listed before its children, and children in the order they were added, so
	// inserting or reordering a view shows up here.
	EXPECT_EQ(order, (std::vector<std::string>{"MainView", "main menu", "WhereStringView",
	                                           "abutton", "bbutton", "cbutton", "dbutton",
	                                           "ebutton", "fbutton", "cancelbutton"}));
}

// Flags, resizing modes and menu layouts change nothing on screen; the window's own views
// tell them.
TEST(LocationSelectionWindowTest, ViewsFollowLeftAndTopAndTheMenuBarSpansTheWidth)
{
	GameSession game;
	int buttons = 0;
	// The views belong to the window's thread, so they are touched only while the window is
	// locked. A fatal check in the lambda leaves just the lambda; the buttons counted so far are
	// still compared at the end.
	ASSERT_TRUE(game.WithWindowLocked(game.TravelWindow(), [&](BWindow& window) {
		ASSERT_EQ(window.CountChildren(), 1);
		EXPECT_EQ(window.ChildAt(0)->ResizingMode(), 0u);
		EXPECT_EQ(window.ChildAt(0)->Flags(), 0u);
		// The cast gives null for a missing view and for one of another class, so one check covers
		// both.
		auto* bar = dynamic_cast<BMenuBar*>(window.FindView("main menu"));
		ASSERT_NE(bar, nullptr);
		EXPECT_EQ(bar->ResizingMode(), 0x1214u);
		EXPECT_EQ(bar->Layout(), B_ITEMS_IN_ROW);
		EXPECT_TRUE(bar->ResizesToFit());
		ASSERT_EQ(bar->CountItems(), 1);
		EXPECT_EQ(bar->SubmenuAt(0)->Layout(), B_ITEMS_IN_COLUMN);
		BView* where = window.FindView("WhereStringView");
		ASSERT_NE(where, nullptr);
		EXPECT_EQ(where->ResizingMode(), 0x1212u);
		EXPECT_EQ(where->Flags(), 0x20000000u);
		gametest::ForEachView(window, [&](BView& view) {
			if (dynamic_cast<BButton*>(&view) == nullptr)
				return;
			buttons++;
			EXPECT_EQ(view.ResizingMode(), 0x1212u) << view.Name();
			EXPECT_EQ(view.Flags(), 0x22000000u) << view.Name();
		});
	}));
	// Without this count, a walk that met no buttons would pass with nothing checked.
	EXPECT_EQ(buttons, 7);
}

// Where each menu item goes: "Restart game" to the application itself, which replaces the
// travel window, the others to this window.
struct MenuCase {
	const char* label;
	uint32 command;
	// False means the travel window is the receiver, not merely that the application isn't.
	bool toApplication;
};

const MenuCase kMenuItems[] = {
    {"Restart game", kMsgRestart, true},
    {"View Highscores", kMsgViewHighscores, false},
    {"About", B_ABOUT_REQUESTED, false},
    {"Quit", B_QUIT_REQUESTED, false},
};

TEST(LocationSelectionWindowTest, MenuItemsGoToTheirOwnReceivers)
{
	GameSession game;
	const BMessenger application(game.App());
	const BMessenger travel = game.TravelWindow();
	ASSERT_TRUE(game.WithWindowLocked(travel, [&](BWindow& window) {
		auto* bar = dynamic_cast<BMenuBar*>(window.FindView("main menu"));
		ASSERT_NE(bar, nullptr);
		BMenu* menu = bar->SubmenuAt(0);
		ASSERT_NE(menu, nullptr);
		for (const MenuCase& expected : kMenuItems) {
			SCOPED_TRACE(expected.label);
			// Found by its label, so this test doesn't depend on the order of the items.
			BMenuItem* item = menu->FindItem(expected.label);
			ASSERT_NE(item, nullptr);
			EXPECT_EQ(item->Command(), expected.command);
			EXPECT_EQ(item->Messenger() == application, expected.toApplication);
			// Both comparisons are needed. For "Quit", the one above would also accept an item
			// aimed at some third receiver; this one demands the travel window.
			EXPECT_EQ(item->Messenger() == travel, !expected.toApplication);
		}
	}));
}

// Each location button: the travel window goes, the main window comes titled with the place.
struct PlaceCase {
	// Serves as the button to press and as the title the main window must then carry.
	const char* name;
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& c)
{
	return out << c.name;
}

class MoveTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(MoveTest, ShowsTheMainWindowInsteadTitledWithThePlace)
{
	GameSession game;
	ASSERT_TRUE(game.Travel(GetParam().name));
	const std::vector<robot::WindowInfo> visible = game.Robot().VisibleWindows();
	ASSERT_EQ(visible.size(), 1u);
	EXPECT_EQ(visible[0].title, GetParam().name);
	// Each case is a new game's first move, so the day count is the same wherever it leads: 31 - 1
	// = 30.
	EXPECT_EQ(game.Labels(GetParam().name).time, "Time remaining: 30 days.");
}

INSTANTIATE_TEST_SUITE_P(Places, MoveTest,
                         testing::Values(PlaceCase{"Bronx"}, PlaceCase{"Ghetto"},
                                         PlaceCase{"Central Park"}, PlaceCase{"Manhattan"},
                                         PlaceCase{"Coney Island"}, PlaceCase{"Brooklyn"}),
                         [](const testing::TestParamInfo<PlaceCase>& info) {
	                         std::string name = info.param.name;
	                         // googletest allows only letters, digits and underscores in a test
	                         // name, so "Central Park" becomes "CentralPark".
	                         std::erase(name, ' ');
	                         return name;
                         });

TEST(LocationSelectionWindowTest, TheTwoWindowsAreNeverVisibleTogether)
{
	GameSession game;
	// Compares the full list of visible windows, so it fails when both are up and also when
	// neither is. A failure inside returns from the lambda only, and the later steps still run.
	const auto alone = [&](const std::string& title) {
		const std::vector<robot::WindowInfo> visible = game.Robot().VisibleWindows();
		ASSERT_EQ(visible.size(), 1u) << "with " << title;
		EXPECT_EQ(visible[0].title, title);
	};
	alone("Jet");
	ASSERT_TRUE(game.Travel("Bronx"));
	alone("Bronx");
	ASSERT_TRUE(game.Jet("Bronx"));
	alone("Jet");
	// Choosing Bronx while already there must swap the windows too, although it isn't a move.
	ASSERT_TRUE(game.Travel("Bronx"));
	alone("Bronx");
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(game.Robot().Press("Jet", "Cancel"));
	// Cancel is pressed directly here, so the test waits for the main window itself before it
	// counts.
	ASSERT_TRUE(game.Robot().WaitForWindow("Bronx"));
	alone("Bronx");
	ASSERT_TRUE(game.Jet("Bronx"));
	ASSERT_TRUE(game.Travel("Ghetto"));
	alone("Ghetto");
}

// Not a move: no day passes, the prices stay and no draw is taken.
TEST(LocationSelectionWindowTest, TheSameLocationAgainChangesNothing)
{
	GameSession game;
	// For the first arrival, which is a real move and sets the prices that must last.
	ScriptPrices(kPrices, {7, 7, 7});
	ASSERT_TRUE(game.Travel("Manhattan"));
	const gametest::MainLabels before = game.Labels("Manhattan");
	ASSERT_TRUE(game.Jet("Manhattan"));
	// Every price differs from the first script, 2500 against 1500 and so on, so a repricing could
	// not go unnoticed.
	ScriptPrices({2500, 20000, 30, 2000, 9000, 800, 900, 200}, {0, 0, 0});
	// Read after the script has been queued and before the second visit; the same number
	// afterwards means that visit used up none of it.
	const int pending = Chance::PendingDraws();
	ASSERT_TRUE(game.Travel("Manhattan"));
	EXPECT_EQ(Chance::PendingDraws(), pending);
	const gametest::MainLabels after = game.Labels("Manhattan");
	EXPECT_EQ(after.prices, before.prices);
	EXPECT_EQ(after.values, before.values);
	// A day charged for the second visit would make this 29.
	EXPECT_EQ(after.time, "Time remaining: 30 days.");
}

TEST(LocationSelectionWindowTest, CancelAfterAMoveReturnsUnchanged)
{
	GameSession game;
	ScriptPrices(kPrices, {7, 7, 7});
	ASSERT_TRUE(game.Travel("Brooklyn"));
	// Read before leaving, as the state that Cancel has to bring back.
	const gametest::MainLabels before = game.Labels("Brooklyn");
	ASSERT_TRUE(game.Jet("Brooklyn"));
	ASSERT_TRUE(game.Robot().Press("Jet", "Cancel"));
	ASSERT_TRUE(game.Robot().WaitForWindow("Brooklyn"));
	EXPECT_FALSE(game.Robot().IsVisible("Jet"));
	const gametest::MainLabels after = game.Labels("Brooklyn");
	EXPECT_EQ(after.prices, before.prices);
	EXPECT_EQ(after.values, before.values);
	EXPECT_EQ(after.time, before.time);
	// Before the first move Cancel ends the program; once there is a place to return to, it must
	// not.
	EXPECT_FALSE(game.Runner().IsFinished());
}

// The item opens the table in a window of its own; the travel window stays as it was.
TEST(LocationSelectionWindowTest, ViewHighscoresOpensTheTableBesideIt)
{
	GameSession game;
	ASSERT_TRUE(game.Robot().ChooseMenu("Jet", "Menu", "View Highscores"));
	// The table's window bears this title even when it is opened from the menu with no game
	// finished.
	ASSERT_TRUE(game.Robot().WaitForWindow("Game Over"));
	const std::vector<robot::WindowInfo> visible = game.Robot().VisibleWindows();
	ASSERT_EQ(visible.size(), 2u);
	EXPECT_EQ(visible[0].title, "Jet");
	EXPECT_EQ(visible[1].title, "Game Over");
	// It is an ordinary window and not an alert, so it doesn't take all input from the travel
	// window.
	EXPECT_EQ(game.Robot().CountAlerts(), 0);
	ASSERT_TRUE(game.Robot().Press("Game Over", "Ok"));
	ASSERT_TRUE(game.Robot().WaitForWindowGone("Game Over"));
	// Closing the table ends neither the game nor the program.
	EXPECT_FALSE(game.Runner().IsFinished());
}

} // namespace
