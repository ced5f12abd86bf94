// Windows on the display, driven through real input: buttons, menus, the close box,
// visibility, geometry, fonts and keyboard.
#include <AppRunner.h>
#include <Application.h>
#include <Button.h>
#include <Font.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <OnDisplay.h>
#include <Robot.h>
#include <ShowCounter.h>
#include <StringView.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>
#include <WindowLock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The codes differ so that the order of entries in the log tells which control sent what.
constexpr uint32 kMsgOne = 5001;
constexpr uint32 kMsgTwo = 5002;
constexpr uint32 kMsgFromMenu = 5003;
constexpr uint32 kMsgToApp = 5004;

// What every test window and the test application saw, shared with the test's thread.
struct Log {
	// Guards all the fields below. Window and application threads write them while the test's
	// thread reads, so a test that reads a field directly must hold it.
	std::mutex mutex;
	std::condition_variable changed;
	// These three vectors run in parallel: entry i of each comes from the same call of Add.
	std::vector<uint32> codes;
	std::vector<std::thread::id> threads;
	std::vector<std::string> where;
	int quitAsked = 0;

	void Add(uint32 code, const std::string& at)
	{
		std::lock_guard lock(mutex);
		codes.push_back(code);
		threads.push_back(std::this_thread::get_id());
		where.push_back(at);
		changed.notify_all();
	}
	// Returns a copy, so the caller can compare it without the lock. The mutex is not recursive: a
	// test that already holds it must not call this.
	std::vector<uint32> Codes()
	{
		std::lock_guard lock(mutex);
		return codes;
	}
};

// Logs the one message meant for the application and hands all others to BApplication, which needs
// them for its own work, such as quitting.
class TestApp : public BApplication {
public:
	explicit TestApp(Log* log) : BApplication("application/x-vnd.skelvane-test"), fLog(log) {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgToApp)
			fLog->Add(message->what, "app");
		else
			BApplication::MessageReceived(message);
	}
	Log* fLog;
};

class TestWindow : public BWindow {
public:
	// Must run after the application exists, since one menu item is aimed at be_app. The BRect
	// edges are inclusive, so 100 to 299 by 80 to 199 makes a window of 200 by 120 pixels.
	TestWindow(Log* log, const char* title, bool allowClose = true)
	    : BWindow(BRect(100, 80, 299, 199), title, B_TITLED_WINDOW,
	              B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
	      fLog(log), fAllowClose(allowClose)
	{
		auto* main = new BView(Bounds(), "MainView", 0, 0);
		main->SetViewColor(216, 216, 216);
		AddChild(main);
		auto* bar = new BMenuBar(BRect(0, 0, 94, 20), "main menu");
		auto* menu = new BMenu("Menu");
		menu->AddItem(new BMenuItem("Here", new BMessage(kMsgFromMenu)));
		auto* toApp = new BMenuItem("To app", new BMessage(kMsgToApp));
		// Without a target of its own the item's message would go to the window that holds the
		// menu.
		toApp->SetTarget(be_app);
		menu->AddItem(toApp);
		bar->AddItem(menu);
		main->AddChild(bar);
		main->AddChild(new BStringView(BRect(5, 25, 120, 39), "Caption", "Where to, dude?"));
		one = new BButton(BRect(5, 49, 91, 73), "OneButton", "One", new BMessage(kMsgOne));
		main->AddChild(one);
		two = new BButton(BRect(96, 49, 182, 73), "TwoButton", "Two", new BMessage(kMsgTwo));
		main->AddChild(two);
		field = new BTextView(BRect(5, 80, 182, 100), "Field", BRect(0, 0, 177, 20), 0, 0);
		main->AddChild(field);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case kMsgOne:
		case kMsgTwo:
		case kMsgFromMenu:
			// The title is logged as the place, which tells windows apart when a test opens
			// several.
			fLog->Add(message->what, Title());
			break;
		default:
			BWindow::MessageReceived(message);
		}
	}

	// Counts the question whatever the answer is, so a test can tell a refused close from one that
	// never asked.
	bool QuitRequested() override
	{
		std::lock_guard lock(fLog->mutex);
		fLog->quitAsked++;
		return fAllowClose;
	}

	Log* fLog;
	bool fAllowClose;
	// The view tree owns these views. Once the window runs, they may be used only under its lock
	// or on its own thread.
	BButton* one = nullptr;
	BButton* two = nullptr;
	BTextView* field = nullptr;
};

// Runs a TestApp for each test and drives its windows from the test's thread through the robot.
// Messages are handled on other threads and come back to the test through the shared log.
class WindowTest : public testing::Test {
protected:
	void SetUp() override { runner = std::make_unique<robot::AppRunner>(new TestApp(&log)); }
	void TearDown() override { EXPECT_TRUE(runner->Stop()); }

	// The window is on the display when this returns. The test does not own the pointer, which is
	// good only until the window quits.
	TestWindow* Open(const char* title, bool allowClose = true)
	{
		auto* window = new TestWindow(&log, title, allowClose);
		window->Show();
		EXPECT_TRUE(bot.WaitForWindow(title));
		return window;
	}

	// Declared before the runner and so destroyed after it, because the application and its
	// windows hold a pointer to it.
	Log log;
	std::unique_ptr<robot::AppRunner> runner;
	robot::Robot bot;
};

TEST_F(WindowTest, AButtonPressReachesItsWindowOnTheWindowsThread)
{
	TestWindow* window = Open("Presses");
	ASSERT_TRUE(bot.Press("Presses", "Two"));
	ASSERT_TRUE(bot.Press("Presses", "OneButton")) << "by view name";
	// Read straight after the presses, so the test counts on Press returning only when the message
	// has been handled. It must also come before the lock below, as Codes takes the same mutex.
	EXPECT_EQ(log.Codes(), (std::vector<uint32>{kMsgTwo, kMsgOne}));
	std::lock_guard lock(log.mutex);
	ASSERT_EQ(log.threads.size(), 2u);
	// Both presses ran on one thread, and that thread is not the test's.
	EXPECT_EQ(log.threads[0], log.threads[1]);
	EXPECT_NE(log.threads[0], std::this_thread::get_id());
	(void)window;
}

TEST_F(WindowTest, MenuItemsReachTheirTargets)
{
	Open("Menus");
	ASSERT_TRUE(bot.ChooseMenu("Menus", "Menu", "Here"));
	ASSERT_TRUE(bot.ChooseMenu("Menus", "Menu", "To app"));
	EXPECT_EQ(log.Codes(), (std::vector<uint32>{kMsgFromMenu, kMsgToApp}));
	std::lock_guard lock(log.mutex);
	EXPECT_EQ(log.where, (std::vector<std::string>{"Menus", "app"}));
}

// A menu bar too narrow for its menus shows the style's overflow arrow, which is read only
// once it is drawn; it must still draw.
TEST_F(WindowTest, AMenuBarTooNarrowForItsMenusShowsADrawnArrow)
{
	struct Case {
		const char* title;
		int menus;
		bool arrow;
	} cases[] = {{"Roomy", 1, false}, {"Crowded", 6, true}};
	for (const Case& c : cases) {
		auto* window = new BWindow(BRect(50, 50, 149, 99), c.title, B_TITLED_WINDOW, 0);
		auto* bar = new BMenuBar(BRect(0, 0, 99, 20), "menu bar");
		for (int i = 0; i < c.menus; i++)
			bar->AddItem(new BMenu(("Menu " + std::to_string(i)).c_str()));
		window->AddChild(bar);
		window->Show();
		ASSERT_TRUE(bot.WaitForWindow(c.title));
		// An arrow that exists but was never drawn leaves this false, which is why it is checked
		// apart from the returned answer.
		bool drawn = false;
		EXPECT_EQ(bot.MenuOverflowArrow(c.title, &drawn), c.arrow) << c.title;
		EXPECT_EQ(drawn, c.arrow) << c.title;
	}
}

TEST_F(WindowTest, TheCloseBoxAsksQuitRequestedAndAFalseAnswerKeepsTheWindow)
{
	Open("Stubborn", false);
	Open("Willing", true);
	ASSERT_TRUE(bot.Close("Stubborn"));
	// Close reports success here although the window refused, so only its visibility tells the
	// outcome.
	EXPECT_TRUE(bot.IsVisible("Stubborn"));
	ASSERT_TRUE(bot.Close("Willing"));
	EXPECT_TRUE(bot.WaitForWindowGone("Willing"));
	std::lock_guard lock(log.mutex);
	EXPECT_EQ(log.quitAsked, 2);
}

TEST_F(WindowTest, RunLeavesAWindowHiddenAndShowShowsIt)
{
	auto* window = new TestWindow(&log, "Later");
	// Run starts the message loop without showing the window. Waiting for idle first gives a
	// wrongly shown window time to appear before the check.
	window->Run();
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_FALSE(bot.IsVisible("Later"));
	EXPECT_TRUE(window->IsHidden());
	// A running window is changed under its lock.
	const auto locked = [window](auto change) {
		// ASSERT_TRUE returns only from this lambda, so after a failed lock the change is skipped
		// but the test goes on.
		ASSERT_TRUE(robot::LockWindow(window));
		change();
		window->Unlock();
	};
	locked([window] { window->Show(); });
	EXPECT_TRUE(bot.WaitForWindow("Later"));
	locked([window] { window->Hide(); });
	EXPECT_TRUE(bot.WaitForWindowGone("Later"));
	// Both changes happen under one lock, so the window comes up already under its new title.
	locked([window] {
		window->SetTitle("Renamed");
		window->Show();
	});
	robot::WindowInfo info;
	ASSERT_TRUE(bot.WaitForWindow("Renamed", &info));
	EXPECT_EQ(info.accessibleName, "Renamed");
}

// What a test counts on to tell that a window never came up: a window shown and hidden again
// before anyone looked still counts.
TEST_F(WindowTest, TheShowCounterSeesAWindowThatIsGoneAgain)
{
	// Made before the window, so that no showing can escape the count.
	robot::ShowCounter shown;
	auto* window = new TestWindow(&log, "Brief");
	window->Run();
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_EQ(shown.Count(), 0);
	ASSERT_TRUE(robot::LockWindow(window));
	// Showing and hiding under one lock leaves no moment for the robot to see the window, yet the
	// counter must reach 1.
	window->Show();
	window->Hide();
	window->Unlock();
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_FALSE(bot.IsVisible("Brief"));
	EXPECT_EQ(shown.Count(), 1);
}

TEST_F(WindowTest, FramesMapToTheExactPixels)
{
	TestWindow* window = Open("Geometry");
	robot::WindowInfo info;
	ASSERT_TRUE(bot.FindWindow("Geometry", &info));
	// A BRect's width is right minus left, here 299 - 100 = 199, while the pixels include both
	// edges and make 200.
	EXPECT_EQ(info.width, 200);
	EXPECT_EQ(info.height, 120);
	EXPECT_EQ(window->Frame(), BRect(100, 80, 299, 199));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 199, 119));

	// Sizes are in pixels, one more than the BRect difference: "OneButton" runs from 5 to 91 and
	// from 49 to 73, which gives 87 by 25.
	struct Expected {
		const char* name;
		int x, y, width, height;
	} expected[] = {
	    {"MainView", 0, 0, 200, 120}, {"main menu", 0, 0, 95, 21},   {"Caption", 5, 25, 116, 15},
	    {"OneButton", 5, 49, 87, 25}, {"TwoButton", 96, 49, 87, 25}, {"Field", 5, 80, 178, 21},
	};
	for (const Expected& e : expected) {
		robot::ViewInfo view;
		ASSERT_TRUE(bot.FindView("Geometry", e.name, &view)) << e.name;
		EXPECT_EQ(view.x, e.x) << e.name;
		EXPECT_EQ(view.y, e.y) << e.name;
		EXPECT_EQ(view.width, e.width) << e.name;
		EXPECT_EQ(view.height, e.height) << e.name;
	}
	robot::ViewInfo main;
	ASSERT_TRUE(bot.FindView("Geometry", "MainView", &main));
	EXPECT_EQ(main.red, 216);

	ASSERT_TRUE(robot::LockWindow(window));
	window->one->MoveTo(10, 60);
	// ResizeTo also takes right minus left, so 46 by 19 becomes 47 by 20 pixels, and 249 by 149
	// for the window becomes 250 by 150.
	window->one->ResizeTo(46, 19);
	window->ResizeTo(249, 149);
	window->Unlock();
	robot::ViewInfo one;
	ASSERT_TRUE(bot.FindView("Geometry", "OneButton", &one));
	EXPECT_EQ(one.x, 10);
	EXPECT_EQ(one.y, 60);
	EXPECT_EQ(one.width, 47);
	EXPECT_EQ(one.height, 20);
	ASSERT_TRUE(bot.FindWindow("Geometry", &info));
	EXPECT_EQ(info.width, 250);
	EXPECT_EQ(info.height, 150);
}

TEST_F(WindowTest, EnterPressesTheDefaultButtonAndTheTextFieldKeepsWhatIsTyped)
{
	TestWindow* window = Open("Keys");
	ASSERT_TRUE(robot::LockWindow(window));
	window->two->MakeDefault(true);
	window->field->MakeFocus(true);
	window->Unlock();
	// The newline inside the typed text must stay in the field and press nothing. The Return key
	// afterwards must press the default button and add no line, hence one code in the log and
	// unchanged text.
	ASSERT_TRUE(bot.Type("Keys", "12 abc\nline two"));
	ASSERT_TRUE(bot.PressKey("Keys", "Return"));
	EXPECT_EQ(log.Codes(), (std::vector<uint32>{kMsgTwo}));
	ASSERT_TRUE(robot::LockWindow(window));
	EXPECT_STREQ(window->field->Text(), "12 abc\nline two");
	window->Unlock();
	robot::ViewInfo two;
	ASSERT_TRUE(bot.FindView("Keys", "Two", &two));
	EXPECT_TRUE(two.isDefault);
}

// Without a default button Enter presses the focused one; F10 opens the first menu; the
// focused button shows its ring before any Tab.
TEST_F(WindowTest, EnterPressesTheFocusedButtonF10OpensTheMenuAndTheFocusShowsAtOnce)
{
	TestWindow* window = Open("Focus");
	ASSERT_TRUE(window->Lock());
	window->two->MakeFocus(true);
	window->Unlock();
	robot::ViewInfo two;
	ASSERT_TRUE(bot.FindView("Focus", "Two", &two));
	EXPECT_TRUE(two.hasFocus);
	EXPECT_TRUE(two.showsFocusRing);
	// Comes before Return because the log only grows: a press by the keypad key would show up as
	// an early entry.
	ASSERT_TRUE(bot.PressKey("Focus", "KeypadEnter"));
	EXPECT_TRUE(log.Codes().empty()) << "the keypad's Enter is a screen reader's key";
	ASSERT_TRUE(bot.PressKey("Focus", "Return"));
	EXPECT_EQ(log.Codes(), (std::vector<uint32>{kMsgTwo}));

	// Shows that no menu was open before F10, so the name found afterwards is due to the key.
	EXPECT_EQ(bot.OpenMenu(), "");
	ASSERT_TRUE(bot.PressKey("Focus", "F10"));
	EXPECT_EQ(bot.OpenMenu(), "Menu");
	ASSERT_TRUE(bot.ChooseMenu("Focus", "Menu", "Here"));
	EXPECT_EQ(bot.OpenMenu(), "");
	EXPECT_EQ(log.Codes(), (std::vector<uint32>{kMsgTwo, kMsgFromMenu}));
}

TEST_F(WindowTest, AWindowsDescriptionIsWhatAScreenReaderSaysAfterItsTitle)
{
	TestWindow* window = Open("Described");
	ASSERT_TRUE(window->Lock());
	window->SetAccessibleDescription("Where to, dude?");
	window->Unlock();
	robot::WindowInfo info;
	// Lets the change reach the display before the description is read back.
	ASSERT_TRUE(bot.WaitIdle());
	ASSERT_TRUE(bot.FindWindow("Described", &info));
	EXPECT_EQ(info.accessibleDescription, "Where to, dude?");
}

TEST_F(WindowTest, LabelsAreAccessibleNamesAndFollowChanges)
{
	TestWindow* window = Open("Names");
	ASSERT_TRUE(robot::LockWindow(window));
	window->one->SetLabel("Bronx");
	// FindView returns a plain BView, and the cast is unchecked: it relies on the constructor
	// giving the name "Caption" to a BStringView.
	static_cast<BStringView*>(window->FindView("Caption"))->SetText("$5500");
	window->Unlock();
	robot::ViewInfo view;
	// The view name stays "OneButton" when the label changes, so the button can still be found by
	// it.
	ASSERT_TRUE(bot.FindView("Names", "OneButton", &view));
	EXPECT_EQ(view.text, "Bronx");
	EXPECT_EQ(view.accessibleName, "Bronx");
	ASSERT_TRUE(bot.FindView("Names", "Caption", &view));
	EXPECT_EQ(view.accessibleName, "$5500");
}

TEST_F(WindowTest, TheFontMeasuresGrowWithTheText)
{
	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_GT(height.ascent, 0);
	EXPECT_GT(height.descent, 0);
	EXPECT_GE(height.leading, 0);
	const float shortWidth = be_plain_font->StringWidth("Ok");
	const float longWidth =
	    be_plain_font->StringWidth("No, I don't want my name in the High Score");
	EXPECT_GT(shortWidth, 0);
	EXPECT_GT(longWidth, shortWidth);
	EXPECT_EQ(be_plain_font->StringWidth(""), 0);

	// These buttons belong to no window, so their preferred size has to come from label and font
	// alone. Their 10 by 10 frame is too small on purpose for the long label.
	BButton small(BRect(0, 0, 10, 10), "s", "Ok", nullptr);
	BButton large(BRect(0, 0, 10, 10), "l", "No, I don't want my name in the High Score", nullptr);
	float sw = 0, sh = 0, lw = 0, lh = 0;
	small.GetPreferredSize(&sw, &sh);
	large.GetPreferredSize(&lw, &lh);
	EXPECT_GT(sw, 0);
	EXPECT_GT(sh, 0);
	EXPECT_GT(lw, sw);
	// Both labels are a single line, so only the width may differ.
	EXPECT_EQ(lh, sh);
	EXPECT_GE(lw, longWidth) << "the label fits";
	small.ResizeToPreferred();
	EXPECT_EQ(small.Frame().Width(), sw);
	EXPECT_EQ(small.Frame().Height(), sh);
}

TEST_F(WindowTest, AQuitWindowTakesItsWidgetWithItAndItsMessengerFailsQuietly)
{
	TestWindow* window = Open("Short-lived");
	// Has to be made while the window still lives, because the pointer is of no use after Quit.
	BMessenger messenger(window);
	ASSERT_TRUE(robot::LockWindow(window));
	// Quit is called with the window locked and destroys it, lock included. That is why no Unlock
	// follows and the pointer is not used again.
	window->Quit();
	EXPECT_FALSE(bot.IsVisible("Short-lived"));
	EXPECT_FALSE(bot.FindWindow("Short-lived", nullptr));
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_NE(messenger.SendMessage(kMsgOne), B_OK);
}

} // namespace

namespace {

constexpr uint32 kMsgBusy = 5101;
constexpr uint32 kMsgRemove = 5102;

// A window whose button is taken away while a press of it is still queued.
class RemovingWindow : public TestWindow {
public:
	explicit RemovingWindow(Log* log) : TestWindow(log, "Removing") {}
	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case kMsgBusy: {
			// Holds the window until the test has queued its click.
			std::unique_lock lock(mutex);
			// The predicate covers a release that came before the wait began, and the time limit
			// keeps a failed test from holding the window's thread forever.
			released.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
			break;
		}
		case kMsgRemove:
			// The view must leave its parent before it is deleted, or the window would keep a
			// pointer to it. This runs on the window's thread, so the window is already locked.
			one->RemoveSelf();
			delete one;
			one = nullptr;
			break;
		default:
			TestWindow::MessageReceived(message);
		}
	}
	std::mutex mutex;
	std::condition_variable released;
	bool release = false;
};

TEST_F(WindowTest, APressQueuedForAButtonThatIsGoneReachesNothing)
{
	auto* window = new RemovingWindow(&log);
	window->Show();
	ASSERT_TRUE(bot.WaitForWindow("Removing"));
	// The queue order is the point: the first message holds the thread, the second removes the
	// button, and the press comes in behind both.
	window->PostMessage(kMsgBusy);
	window->PostMessage(kMsgRemove);
	// Press would wait for a window that is being held, so this one only queues the click.
	ASSERT_TRUE(bot.PressNoWait("Removing", "One"));
	{
		// Setting the flag under the mutex keeps the notification from falling between the
		// window's check of the flag and its sleep.
		std::lock_guard lock(window->mutex);
		window->release = true;
	}
	window->released.notify_all();
	ASSERT_TRUE(bot.WaitIdle());
	EXPECT_TRUE(log.Codes().empty());
}

// A window waiting on the application while it quits is answered, not left waiting.
class WaitingWindow : public TestWindow {
public:
	explicit WaitingWindow(Log* log) : TestWindow(log, "Waiting") {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what != kMsgBusy) {
			TestWindow::MessageReceived(message);
			return;
		}
		// The quit request is posted first, so the question lands behind it. Asking for a reply
		// blocks this thread until one arrives or the send fails, and TestApp only logs the
		// question.
		be_app->PostMessage(B_QUIT_REQUESTED);
		BMessage question(kMsgToApp);
		BMessage reply;
		BMessenger(be_app).SendMessage(&question, &reply);
	}
};

TEST_F(WindowTest, AWindowWaitingOnTheApplicationDoesNotHoldUpItsQuitting)
{
	auto* window = new WaitingWindow(&log);
	window->Show();
	ASSERT_TRUE(bot.WaitForWindow("Waiting"));
	window->PostMessage(kMsgBusy);
	// TearDown then calls Stop on an application that has already finished, which must still
	// return true.
	EXPECT_TRUE(runner->WaitFinished());
}

// Changes itself on its own thread when told to.
class ChangingWindow : public TestWindow {
public:
	// The values overlap with the codes of the windows above, which does no harm because
	// TestWindow handles none of them.
	static constexpr uint32 kMsgRename = 5101;
	static constexpr uint32 kMsgMove = 5102;
	static constexpr uint32 kMsgResize = 5103;
	static constexpr uint32 kMsgHide = 5104;

	explicit ChangingWindow(Log* log) : TestWindow(log, "Changing") {}
	// Messages are handled with the window already locked, so the changes here need no lock of
	// their own.
	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case kMsgRename:
			SetTitle("Changed");
			break;
		case kMsgMove:
			MoveTo(150, 90);
			break;
		case kMsgResize:
			ResizeTo(240, 150);
			break;
		case kMsgHide:
			Hide();
			break;
		default:
			TestWindow::MessageReceived(message);
		}
	}
};

// The display's thread may read a window's title, frame and visibility at any moment, also
// while the window's change is still on its way to the display: the window has stored the
// change by then and holds nothing the reader needs.
TEST_F(WindowTest, TheDisplaysThreadReadsAWindowWhileItsChangeIsOnTheWayToTheDisplay)
{
	auto* window = new ChangingWindow(&log);
	window->Show();
	ASSERT_TRUE(bot.WaitForWindow("Changing"));
	struct Case {
		const char* what;
		uint32 code;
		std::function<bool()> changed;
	};
	// All cases act on the same window and build on each other. The title changes first, so later
	// lookups use "Changed", and hiding comes last.
	const std::vector<Case> cases = {
	    {"title", ChangingWindow::kMsgRename,
	     [window] { return std::string(window->Title()) == "Changed"; }},
	    {"frame", ChangingWindow::kMsgMove, [window] { return window->Frame().left == 150; }},
	    {"bounds", ChangingWindow::kMsgResize,
	     [window] { return window->Bounds().Width() == 240; }},
	    {"hidden", ChangingWindow::kMsgHide, [window] { return window->IsHidden(); }},
	};
	for (const Case& change : cases) {
		bool seen = false;
		// While this runs the display takes no request, so the window's change is not there yet.
		robot::OnDisplay([&] {
			// Only the post happens on the display's thread. The window's own thread makes the
			// change while this one polls for it.
			window->PostMessage(change.code);
			const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
			// The assignment in the condition is meant: it keeps the last answer for the check
			// below. If the window waited for the display before storing its change, the loop
			// would run into the deadline and leave false.
			while (!(seen = change.changed()) && std::chrono::steady_clock::now() < deadline)
				std::this_thread::yield();
		});
		EXPECT_TRUE(seen) << "the " << change.what << " read on the display's thread";
		ASSERT_TRUE(bot.WaitIdle()) << "and the change then reaches the display";
	}
	EXPECT_TRUE(bot.WaitForWindowGone("Changed"));
	robot::WindowInfo info;
	ASSERT_TRUE(bot.FindWindow("Changed", &info));
	// A hidden window can still be found, and its size shows that the resize arrived:
	// ResizeTo(240, 150) makes 241 pixels.
	EXPECT_EQ(info.width, 241);
}

} // namespace
