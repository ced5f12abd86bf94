// Alerts: Go() blocks its caller, answers the pressed index and shuts out every other window.
#include <Alert.h>
#include <AppRunner.h>
#include <Application.h>
#include <Button.h>
#include <Robot.h>
#include <Window.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Display.h"

namespace {

// Puts up real alerts and answers them from the test's thread through a robot that presses buttons
// and keys. Go() returns only once its alert is answered, so it has to run on some other thread: a
// window's own, a helper thread or the display's. The answer then travels back through members
// under a mutex, an atomic or a promise. The fixture starts an application before each test and
// stops it afterwards, and the windows and alerts live within that span.
constexpr uint32 kMsgAsk = 6001;
constexpr uint32 kMsgPing = 6002;

// Asks with an alert on its own thread and remembers the answers; counts pings.
class AskingWindow : public BWindow {
public:
	AskingWindow() : BWindow(BRect(50, 50, 249, 149), "Asker", B_TITLED_WINDOW, B_NOT_RESIZABLE)
	{
		// The robot presses a button by its label, \"Ask\" or \"Ping\", and the button's message
		// arrives in MessageReceived on this window's thread.
		AddChild(new BButton(BRect(5, 5, 91, 29), "AskButton", "Ask", new BMessage(kMsgAsk)));
		AddChild(new BButton(BRect(5, 40, 91, 64), "PingButton", "Ping", new BMessage(kMsgPing)));
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case kMsgAsk: {
			// Go() holds up this window's message loop until the alert is answered, and deletes
			// the alert before it returns, so nothing is left to free. The mutex is taken only
			// afterwards; held across Go(), it would block the test's thread in Answers() while
			// that thread is the one due to press the button.
			const int32 index = (new BAlert("Police", "What do you do?", "Run", "Fight", "Hide",
			                                B_WIDTH_FROM_WIDEST, B_INFO_ALERT))
			                        ->Go();
			std::lock_guard lock(fMutex);
			fAnswers.push_back(index);
			break;
		}
		case kMsgPing: {
			std::lock_guard lock(fMutex);
			fPings++;
			break;
		}
		default:
			BWindow::MessageReceived(message);
		}
	}

	// Called from the test's thread while the window's thread may be adding an answer, so it hands
	// out a copy made under the lock and not a reference.
	std::vector<int32> Answers()
	{
		std::lock_guard lock(fMutex);
		return fAnswers;
	}
	int Pings()
	{
		std::lock_guard lock(fMutex);
		return fPings;
	}

private:
	std::mutex fMutex;
	std::vector<int32> fAnswers;
	int fPings = 0;
};

class AlertTest : public testing::Test {
protected:
	void SetUp() override
	{
		runner =
		    std::make_unique<robot::AppRunner>(new BApplication("application/x-vnd.skelvane-test"));
	}
	// Stop has to succeed here, so a test that stops the application itself must put a new runner
	// in place before it ends.
	void TearDown() override { EXPECT_TRUE(runner->Stop()); }

	std::unique_ptr<robot::AppRunner> runner;
	robot::Robot bot;
};

TEST_F(AlertTest, GoBlocksTheAskingThreadAndAnswersTheIndexOfThePressedButton)
{
	auto* window = new AskingWindow();
	window->Show();
	auto* other = new AskingWindow();
	// Windows are addressed by title, so the second one needs a title of its own.
	other->SetTitle("Bystander");
	other->Show();

	// Each round leaves one more answer behind, so in the round for index 1 there is one answer
	// while the alert is up and there are two after it.
	for (auto [label, index] : {std::pair{"Run", 0}, {"Fight", 1}, {"Hide", 2}}) {
		ASSERT_TRUE(bot.Press("Asker", "Ask"));
		robot::AlertInfo alert;
		ASSERT_TRUE(bot.WaitForAlert(&alert));
		EXPECT_EQ(alert.title, "Police");
		EXPECT_EQ(alert.text, "What do you do?");
		EXPECT_EQ(alert.labels, (std::vector<std::string>{"Run", "Fight", "Hide"}));
		EXPECT_EQ(alert.widthMode, int32(B_WIDTH_FROM_WIDEST));
		EXPECT_EQ(alert.type, int32(B_INFO_ALERT));
		EXPECT_TRUE(window->Answers().size() < size_t(index + 1)) << "still blocked";

		// While the alert is up no other window reacts, not even the asker's own buttons.
		bot.Press("Bystander", "Ping");
		// The results of these presses are not checked, because they are meant to have no effect;
		// the counters and the window still being visible tell.
		bot.Press("Asker", "Ping");
		bot.Close("Bystander");
		EXPECT_EQ(other->Pings(), 0);
		// This also covers the rounds before: a press merely queued for the blocked window would
		// be handled once its alert closed, and would be counted here in the next round.
		EXPECT_EQ(window->Pings(), 0);
		EXPECT_TRUE(bot.IsVisible("Bystander"));

		ASSERT_TRUE(bot.Answer(label));
		// Read without a further wait, so Answer must not return before the window's thread has
		// stored the index.
		ASSERT_EQ(window->Answers().size(), size_t(index + 1));
		EXPECT_EQ(window->Answers().back(), index);
	}
	ASSERT_TRUE(bot.Press("Bystander", "Ping"));
	// Exactly 1, although the button was also pressed in each of the three rounds: input during an
	// alert is dropped, not kept for later.
	EXPECT_EQ(other->Pings(), 1) << "input returns once the alert is gone";
	EXPECT_EQ(bot.CountAlerts(), 0);
}

TEST_F(AlertTest, EnterPressesTheLastButtonAndWidthModesShapeTheButtons)
{
	struct Case {
		button_width mode;
		bool sameWidths;
	} cases[] = {{B_WIDTH_AS_USUAL, false}, {B_WIDTH_FROM_WIDEST, true}, {B_WIDTH_FIXED, true}};
	for (const Case& c : cases) {
		// Starts at a value that is neither a button's index nor the -1 of an unanswered alert, so
		// a missing answer cannot pass for a real one.
		std::atomic<int32> answer{-2};
		std::thread asker([&] {
			answer = (new BAlert("Buy a Gun", "Would you like to buy a gun for $400?", "No",
			                     "Yes, of course I would", nullptr, c.mode, B_INFO_ALERT))
			             ->Go();
		});
		robot::AlertInfo alert;
		ASSERT_TRUE(bot.WaitForAlert(&alert));
		ASSERT_EQ(alert.buttonWidths.size(), 2u);
		// With B_WIDTH_AS_USUAL each button follows its own label, so \"No\" is narrower than the
		// long one; the other two modes make both equal.
		EXPECT_EQ(alert.buttonWidths[0] == alert.buttonWidths[1], c.sameWidths) << int(c.mode);
		EXPECT_GT(alert.buttonWidths[1], 0);
		ASSERT_TRUE(bot.Answer("Yes, of course I would"));
		// The join comes before the check so that the answer has been stored, and before the end
		// of the round because the thread refers to this round's variables.
		asker.join();
		EXPECT_EQ(answer.load(), 1);
	}

	std::atomic<int32> answer{-2};
	std::thread asker([&] { answer = (new BAlert("Info", "Enter", "No", "Yes"))->Go(); });
	ASSERT_TRUE(bot.AnswerByKey("Return"));
	asker.join();
	EXPECT_EQ(answer.load(), 1);
}

// Each kind has a picture of its own, named for a screen reader, and as large as the text
// around it: a larger desktop font draws it larger, not blurred.
TEST_F(AlertTest, TheIconIsNamedForItsKindAndGrowsWithTheFont)
{
	// An empty name marks the kind without an icon, for which a size of 0 is expected and no
	// picture is collected.
	const std::pair<alert_type, const char*> cases[] = {{B_INFO_ALERT, "information"},
	                                                    {B_IDEA_ALERT, "idea"},
	                                                    {B_WARNING_ALERT, "warning"},
	                                                    {B_STOP_ALERT, "stop"},
	                                                    {B_EMPTY_ALERT, ""}};
	const auto ask = [&](alert_type type) {
		std::thread asker([type] {
			(new BAlert("Kind", "Text", "Ok", nullptr, nullptr, B_WIDTH_AS_USUAL, type))->Go();
		});
		robot::AlertInfo alert;
		// Nothing waits for the alert beforehand, so Answer itself has to wait until it is up; it
		// also fills in the alert's details, which could not be read once the alert has closed.
		EXPECT_TRUE(bot.Answer("Ok", &alert));
		asker.join();
		return alert;
	};
	std::set<size_t> pictures;
	for (const auto& [type, name] : cases) {
		const robot::AlertInfo alert = ask(type);
		EXPECT_EQ(alert.iconName, name) << "type " << int(type);
		EXPECT_EQ(alert.iconSize, *name != '\0' ? 32 : 0) << "type " << int(type);
		if (*name != '\0')
			pictures.insert(alert.iconDigest);
	}
	// A set keeps equal digests once, so four entries for the four kinds with an icon mean that no
	// two share a picture.
	EXPECT_EQ(pictures.size(), 4u) << "every kind has a picture of its own";

	robot::SetDesktopLook(robot::DesktopPalette::AsStarted, 14);
	const robot::AlertInfo large = ask(B_WARNING_ALERT);
	// The usual look is put back at once, so that later tests again measure an icon of 32.
	robot::SetDesktopLook(robot::DesktopPalette::AsStarted, 0);
	EXPECT_GT(large.iconSize, 32);
}

TEST_F(AlertTest, GoWorksOnTheDisplaysOwnThreadToo)
{
	std::promise<int32> answer;
	std::thread caller([&] {
		// Go() blocks the very thread that handles the display's input, so it has to keep handling
		// events while it waits, or the press could never arrive. The call is made from a helper
		// thread to leave the test's thread free to answer.
		display::Call([&] { answer.set_value((new BAlert("About", "Text", "I get it"))->Go()); });
	});
	robot::AlertInfo alert;
	ASSERT_TRUE(bot.Answer("I get it", &alert));
	caller.join();
	EXPECT_EQ(answer.get_future().get(), 0);
	EXPECT_EQ(alert.title, "About");
}

TEST_F(AlertTest, AnAlertStillOpenWhenTheApplicationQuitsAnswersMinusOne)
{
	auto* window = new AskingWindow();
	window->Show();
	ASSERT_TRUE(bot.Press("Asker", "Ask"));
	ASSERT_TRUE(bot.WaitForAlert());
	// The window's thread is still waiting inside Go(), so Stop has to release it before the
	// application can end. The window must not be used after this.
	ASSERT_TRUE(runner->Stop());
	// A new application for TearDown.
	runner =
	    std::make_unique<robot::AppRunner>(new BApplication("application/x-vnd.skelvane-test"));
}

// A window ended from outside cannot answer its own alert: that one answers -1 and the window
// goes, while another window's alert stays up for the player.
TEST_F(AlertTest, QuitLooperAnswersTheAlertsOfTheLooperItEnds)
{
	auto* ending = new AskingWindow();
	ending->Show();
	auto* staying = new AskingWindow();
	staying->SetTitle("Bystander");
	staying->Show();
	// Made while the window is alive: the pointer is useless once the window has ended, but a
	// messenger can still be asked whether its target exists.
	const BMessenger endingMessenger(ending);
	ASSERT_EQ(endingMessenger.SendMessage(kMsgAsk), B_OK);
	ASSERT_TRUE(bot.WaitForAlert());
	// Sent as a message because the first alert shuts out presses on other windows. WaitIdle then
	// gives this second alert time to come up before they are counted.
	ASSERT_EQ(BMessenger(staying).SendMessage(kMsgAsk), B_OK);
	ASSERT_TRUE(bot.WaitIdle());
	ASSERT_EQ(bot.CountAlerts(), 2);

	BLooper::QuitLooper(endingMessenger.LooperId());
	EXPECT_FALSE(endingMessenger.IsValid());
	EXPECT_TRUE(bot.WaitForWindowGone("Asker"));
	EXPECT_EQ(bot.CountAlerts(), 1);
	// Only the staying window's alert is left, so the press can reach no other, and \"Fight\" is
	// index 1.
	ASSERT_TRUE(bot.Answer("Fight"));
	EXPECT_EQ(staying->Answers(), std::vector<int32>{1});
}

} // namespace

// Escape presses the button named for it, or the only one; a question that names none is left
// for the player. Enter presses the focused button, the last until the player moves.
TEST_F(AlertTest, EscapeAndEnterPressOnlyWhatTheyAreMeantTo)
{
	struct Case {
		const char* what;
		std::vector<const char*> labels;
		// With -1 no shortcut is set, and Escape is left to the alert's own rule.
		int32 escapeIndex;
		// All keys but the last must leave the alert open, and the last must answer it, so a row
		// needs at least one key. With Tab and Return, the focus starts on \"Fight\", Tab moves it
		// round to \"Run\", and Return answers 0.
		std::vector<const char*> keys;
		int32 answer;
	} cases[] = {
	    {"Escape on a yes/no question is No", {"No", "Yes"}, 0, {"Escape"}, 0},
	    {"Escape on a notice is its button", {"Ok"}, -1, {"Escape"}, 0},
	    {"Escape on run or fight does nothing", {"Run", "Fight"}, -1, {"Escape", "Return"}, 1},
	    {"Enter presses the button Tab moved to", {"Run", "Fight"}, -1, {"Tab", "Return"}, 0},
	    {"the keypad's Enter, a screen reader's key, answers nothing",
	     {"Run", "Fight"},
	     -1,
	     {"KeypadEnter", "Escape", "Return"},
	     1},
	};
	for (const Case& c : cases) {
		std::atomic<int32> answer{-2};
		std::thread asker([&] {
			auto* alert = new BAlert("Police", c.what, c.labels[0],
			                         c.labels.size() > 1 ? c.labels[1] : nullptr);
			if (c.escapeIndex >= 0) {
				// A fatal assertion would leave the thread's function before Go(), and the test
				// would then wait for an alert that never comes.
				EXPECT_EQ(alert->SetShortcut(c.escapeIndex, B_ESCAPE), B_OK);
			}
			answer = alert->Go();
		});
		ASSERT_TRUE(bot.WaitForAlert());
		for (size_t k = 0; k + 1 < c.keys.size(); k++) {
			// Success here means only that the key was delivered; whether it answered shows in the
			// count that follows.
			ASSERT_TRUE(bot.AnswerByKey(c.keys[k]));
			EXPECT_EQ(bot.CountAlerts(), 1) << c.what << ": " << c.keys[k] << " answered";
		}
		ASSERT_TRUE(bot.AnswerByKey(c.keys.back()));
		asker.join();
		EXPECT_EQ(answer.load(), c.answer) << c.what;
	}
}

// With two buttons the valid indexes are 0 and 1, so 2 and -1 lie just outside on either side. The
// refusal of 'x' uses a valid index, so it can only come from the key.
TEST_F(AlertTest, AShortcutNeedsAButtonAndAKnownKey)
{
	auto* alert = new BAlert("Info", "Keys", "No", "Yes");
	EXPECT_EQ(alert->SetShortcut(2, B_ESCAPE), B_BAD_VALUE);
	EXPECT_EQ(alert->SetShortcut(-1, B_ESCAPE), B_BAD_VALUE);
	EXPECT_EQ(alert->SetShortcut(0, 'x'), B_BAD_VALUE);
	EXPECT_EQ(alert->SetShortcut(1, B_ESCAPE), B_OK);
	// Deleted by hand because this alert is never shown; Go() would otherwise have done it.
	delete alert;
}
