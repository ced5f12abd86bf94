// Windows made hidden before the display's first paint are built just after it: whatever is
// asked of them meanwhile must come out as if they had been built at once. Each test runs in a
// process of its own (ctest), so the display has not painted when it starts; run together in
// one process, the later tests find it painted and say so.
#include <AppRunner.h>
#include <Application.h>
#include <Button.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Robot.h>
#include <StringView.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>
#include <WindowLock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "Alert.h"

namespace {

constexpr uint32 kMsgFromMenu = 5101;

class PlainApp : public BApplication {
public:
	PlainApp() : BApplication("application/x-vnd.skelvane-first-paint-test") {}
};

class PaintWindow : public BWindow {
public:
	PaintWindow(const char* title, std::atomic<int>* menuChoices)
	    : BWindow(BRect(100, 80, 299, 199), title, B_TITLED_WINDOW,
	              B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
	      fMenuChoices(menuChoices)
	{
		auto* main = new BView(Bounds(), "MainView", 0, 0);
		main->SetViewColor(216, 216, 216);
		AddChild(main);
		auto* bar = new BMenuBar(BRect(0, 0, 94, 20), "main menu");
		auto* menu = new BMenu("Menu");
		menu->AddItem(new BMenuItem("Here", new BMessage(kMsgFromMenu)));
		bar->AddItem(menu);
		main->AddChild(bar);
		caption = new BStringView(BRect(5, 25, 120, 39), "Caption", "Where to, dude?");
		main->AddChild(caption);
		one = new BButton(BRect(5, 49, 91, 73), "OneButton", "One", new BMessage(1));
		main->AddChild(one);
		two = new BButton(BRect(96, 49, 182, 73), "TwoButton", "Two", new BMessage(2));
		main->AddChild(two);
		field = new BTextView(BRect(5, 80, 182, 100), "Field", BRect(0, 0, 177, 20), 0, 0);
		main->AddChild(field);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgFromMenu)
			(*fMenuChoices)++;
		else
			BWindow::MessageReceived(message);
	}

	BStringView* caption = nullptr;
	BButton* one = nullptr;
	BButton* two = nullptr;
	BTextView* field = nullptr;

private:
	std::atomic<int>* fMenuChoices;
};

class FirstPaintTest : public testing::Test {
protected:
	void SetUp() override { runner = std::make_unique<robot::AppRunner>(new PlainApp); }
	void TearDown() override { EXPECT_TRUE(runner->Stop()); }

	// Running and hidden, as the game's main window is made.
	PaintWindow* MakeHidden(const char* title)
	{
		auto* window = new PaintWindow(title, &menuChoices);
		window->Run();
		return window;
	}

	PaintWindow* MakeShown(const char* title)
	{
		auto* window = new PaintWindow(title, &menuChoices);
		window->Show();
		return window;
	}

	std::string Text(const std::string& title, const std::string& view)
	{
		robot::ViewInfo info;
		return bot.FindView(title, view, &info) ? info.text : "(no view " + view + ")";
	}

	std::atomic<int> menuChoices{0};
	std::unique_ptr<robot::AppRunner> runner;
	robot::Robot bot;
};

#define SKIP_UNLESS_WAITING(window)                                                                \
	if (!bot.WaitsForFirstPaint((window)->DisplayHandle()))                                        \
	GTEST_SKIP() << "the display painted before this test began"

TEST_F(FirstPaintTest, AHiddenWindowIsBuiltAfterTheFirstPaintWithWhatWasAskedMeanwhile)
{
	PaintWindow* hidden = MakeHidden("Hidden");
	SKIP_UNLESS_WAITING(hidden);
	ASSERT_TRUE(robot::LockWindow(hidden));
	hidden->SetTitle("Renamed");
	hidden->one->SetLabel("Uno");
	hidden->two->MoveTo(100, 50);
	hidden->SetDefaultButton(hidden->two);
	hidden->caption->SetText("First");
	hidden->caption->SetText("Second");
	hidden->field->SetText("typed");
	hidden->Unlock();
	EXPECT_TRUE(bot.WaitsForFirstPaint(hidden->DisplayHandle())) << "nothing has painted yet";

	MakeShown("Shown");
	ASSERT_TRUE(bot.WaitForWindow("Shown"));
	ASSERT_TRUE(bot.WaitBuiltUnasked(hidden->DisplayHandle()));

	robot::WindowInfo window;
	ASSERT_TRUE(bot.FindWindow("Renamed", &window));
	EXPECT_FALSE(window.visible);
	EXPECT_EQ(window.accessibleName, "Renamed");
	EXPECT_EQ(Text("Renamed", "OneButton"), "Uno");
	EXPECT_EQ(Text("Renamed", "Caption"), "Second");
	EXPECT_EQ(Text("Renamed", "Field"), "typed");
	robot::ViewInfo two;
	ASSERT_TRUE(bot.FindView("Renamed", "TwoButton", &two));
	EXPECT_EQ(two.x, 100);
	EXPECT_EQ(two.y, 50);
	EXPECT_TRUE(two.isDefault);
}

// Reading a waiting window, or showing it, builds it then and there.
TEST_F(FirstPaintTest, WhatNeedsAWaitingWindowBuildsItAtOnce)
{
	PaintWindow* hidden = MakeHidden("Read");
	SKIP_UNLESS_WAITING(hidden);
	ASSERT_TRUE(robot::LockWindow(hidden));
	hidden->field->SetText("asked before the paint");
	EXPECT_STREQ(hidden->field->Text(), "asked before the paint");
	hidden->Unlock();
	EXPECT_FALSE(bot.WaitsForFirstPaint(hidden->DisplayHandle()));

	PaintWindow* other = MakeHidden("Other");
	ASSERT_TRUE(bot.WaitsForFirstPaint(other->DisplayHandle()));
	ASSERT_TRUE(robot::LockWindow(other));
	other->one->SetLabel("Shown at once");
	other->Show();
	other->Unlock();
	ASSERT_TRUE(bot.WaitForWindow("Other"));
	EXPECT_EQ(Text("Other", "OneButton"), "Shown at once");
	ASSERT_TRUE(bot.ChooseMenu("Other", "Menu", "Here"));
	EXPECT_EQ(menuChoices.load(), 1);
}

// A waiting window that goes takes only its own views and menus: the other waiting window
// keeps every one of its own.
TEST_F(FirstPaintTest, AWaitingWindowThatQuitsLeavesTheOthersWhole)
{
	PaintWindow* gone = MakeHidden("Gone");
	PaintWindow* kept = MakeHidden("Kept");
	SKIP_UNLESS_WAITING(kept);
	ASSERT_TRUE(robot::LockWindow(gone));
	gone->Quit();
	ASSERT_TRUE(bot.WaitsForFirstPaint(kept->DisplayHandle()));
	ASSERT_TRUE(robot::LockWindow(kept));
	kept->Show();
	kept->Unlock();
	ASSERT_TRUE(bot.WaitForWindow("Kept"));
	std::vector<std::string> names;
	for (const robot::ViewInfo& view : bot.Views("Kept"))
		names.push_back(view.name);
	EXPECT_EQ(names, (std::vector<std::string>{"MainView", "main menu", "Caption", "OneButton",
	                                           "TwoButton", "Field"}));
	ASSERT_TRUE(bot.ChooseMenu("Kept", "Menu", "Here"));
	EXPECT_EQ(menuChoices.load(), 1);
	EXPECT_FALSE(bot.IsVisible("Gone"));
}

// The first window shown is activated only after its first paint, but activated it is.
TEST_F(FirstPaintTest, TheFirstWindowShownEndsUpActive)
{
	PaintWindow* behind = MakeHidden("Behind");
	SKIP_UNLESS_WAITING(behind);
	MakeShown("First");
	ASSERT_TRUE(bot.WaitForWindow("First"));
	ASSERT_TRUE(bot.WaitBuiltUnasked(behind->DisplayHandle()));
	ASSERT_TRUE(bot.WaitIdle());
	robot::WindowInfo info;
	ASSERT_TRUE(bot.FindWindow("First", &info));
	EXPECT_TRUE(info.active);
}

// An alert that comes up while the first window waits for its paint keeps the focus: the
// window's late activation does not take it away.
TEST_F(FirstPaintTest, AnAlertUpBeforeTheFirstPaintKeepsTheFocus)
{
	PaintWindow* behind = MakeHidden("Behind");
	SKIP_UNLESS_WAITING(behind);
	MakeShown("First");
	std::thread asker([] {
		(new BAlert("Question", "Keep it?", "No", "Yes", nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))
		    ->Go();
	});
	ASSERT_TRUE(bot.WaitForAlert());
	ASSERT_TRUE(bot.WaitBuiltUnasked(behind->DisplayHandle()));
	ASSERT_TRUE(bot.WaitIdle());
	robot::WindowInfo info;
	ASSERT_TRUE(bot.FindWindow("First", &info));
	EXPECT_FALSE(info.active) << "the alert has the focus";
	EXPECT_TRUE(bot.Answer("Yes"));
	asker.join();
}

} // namespace
