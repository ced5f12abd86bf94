// The amount input window through its real widgets: its one answer, its keys, its close box,
// its views and the layout it measures from the plain font.
#include "SingleInputWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AppRunner.h"
#include "Button.h"
#include "Font.h"
#include "GameMessages.h"
#include "Looper.h"
#include "Message.h"
#include "Messenger.h"
#include "Robot.h"
#include "StringView.h"
#include "TextView.h"
#include "View.h"
#include "WindowLock.h"

namespace {

// Drives SingleInputWindow through its real widgets and checks both what it sends and how it
// looks. The fixture starts an Asker looper, Ask() has that looper open the question and waits for
// the window to appear, and a Robot then types, presses or closes. Whatever the window sends back
// reaches the asker's thread, which stores it in an Inbox shared with the test thread. A test
// waits for the window to go before it reads the Inbox, so that late or doubled answers are
// counted. TearDown() closes leftover windows, stops the asker and then looks for leftovers, in
// that order.
constexpr uint32 kMsgAsk = FourCC('t', 'A', 'S', 'K');

const char* const kBuyPrompt = "At $1234 each, you can afford 1. How many do you want to buy?";
const char* const kHighScorePrompt = "You have achieved a new high score! Enter your name:";
const char* const kHighScoreRefusal = "No, I don't want my name in the High Score";

struct Question {
	std::string title = "Buy";
	std::string prompt = "How many?";
	std::string okLabel = "Ok";
	std::string cancelLabel = "Cancel";
};

// What the asker received; shared with the test so that it outlives the asker.
struct Inbox {
	// Guards messages, which the asker's thread fills while the test thread counts and copies
	// them.
	std::mutex mutex;
	std::condition_variable arrived;
	std::vector<BMessage> messages;
};

// Stands in for the window that asks: it opens the question on its own thread, as the game's
// windows do, and keeps every other message it gets.
class Asker : public BLooper {
public:
	explicit Asker(std::shared_ptr<Inbox> inbox) : BLooper("asker"), fInbox(std::move(inbox)) {}

	void MessageReceived(BMessage* message) override
	{
		// The request to open a question is handled here and not stored, so a test that expects an
		// empty inbox is not upset by its own Ask().
		if (message->what == kMsgAsk) {
			ASSERT_NO_FATAL_FAILURE(Open(message));
			return;
		}
		{
			// The lock ends with this block, before the notify, so a woken waiter does not run
			// straight into a mutex that is still held.
			std::lock_guard lock(fInbox->mutex);
			fInbox->messages.push_back(*message);
		}
		fInbox->arrived.notify_all();
	}

private:
	void Open(BMessage* request)
	{
		std::string title, prompt, okLabel, cancelLabel;
		request->FindString("title", &title);
		request->FindString("prompt", &prompt);
		request->FindString("ok", &okLabel);
		request->FindString("cancel", &cancelLabel);
		// The window is not kept here because it deletes itself when it closes. Nothing calls
		// Show() either: the constructor has to put the window on screen. The messenger names the
		// asker without owning it, so the window may outlive its target.
		auto* window = new SingleInputWindow(title, prompt, okLabel, cancelLabel, BMessenger(this));
		BMessage reply(kMsgAsk);
		reply.AddPointer("window", window);
		// Ask() is blocked until this reply arrives. The raw pointer in it has meaning because
		// both threads live in one process.
		request->SendReply(&reply);
	}

	std::shared_ptr<Inbox> fInbox;
};

// The pixels a frame covers: inclusive edges, so one more than its width and height.
struct Pixels {
	int x, y, width, height;
	bool operator==(const Pixels& o) const
	{
		return x == o.x && y == o.y && width == o.width && height == o.height;
	}
};

// Lets a failed EXPECT_EQ on Pixels print the position and size instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Pixels& p)
{
	return out << "(" << p.x << ", " << p.y << ") " << p.width << " x " << p.height;
}

// Each edge is rounded by itself and the size is taken from the rounded edges. A top of 18.6 and a
// bottom of 32.2 become 19 and 32, so 14 rows; rounding the height of 13.6 first and then adding
// one would give 15.
Pixels PixelsOf(BRect frame)
{
	// Fractional edges (the font's height is one) land on the nearest pixel; both edges count.
	const int left = int(std::lround(frame.left));
	const int top = int(std::lround(frame.top));
	return Pixels{left, top, int(std::lround(frame.right)) - left + 1,
	              int(std::lround(frame.bottom)) - top + 1};
}

Pixels PixelsOf(const robot::ViewInfo& view)
{
	// The robot already reports whole pixels, so nothing is rounded and no extra one is added.
	return Pixels{view.x, view.y, view.width, view.height};
}

// The sum is left unrounded, since the layout test compares float frames with it; rounding happens
// later, in PixelsOf().
float LineHeight()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return height.ascent + height.descent + height.leading;
}

// A button's preferred size, measured on a button of its own.
void PreferredSize(const char* label, float* width, float* height)
{
	// The probe is never put in a window or pressed, so it needs no message, and its 10 by 10
	// frame is just a placeholder.
	BButton button(BRect(0, 0, 10, 10), "probe", label, nullptr);
	button.GetPreferredSize(width, height);
}

class SingleInputWindowTest : public testing::Test {
protected:
	void SetUp() override
	{
		// The asker must come from new, because Quit() deletes a looper. Run() then starts its
		// thread; until that happens no request would be handled.
		fAsker = new Asker(fInbox);
		fAsker->Run();
	}

	void TearDown() override
	{
		// A window left open fails the test; close it so the next test starts clean.
		for (const robot::WindowInfo& window : fRobot.VisibleWindows()) {
			// A non-fatal failure, so the loop goes on to close the remaining windows and the
			// asker is still stopped.
			ADD_FAILURE() << "window \"" << window.title << "\" is still open";
			fRobot.Close(window.title);
			fRobot.WaitForWindowGone(window.title);
		}
		// The fixture's own looper has to be gone before the leftover check. If it cannot be
		// stopped, the check is skipped.
		ASSERT_NO_FATAL_FAILURE(StopAsker());
		robot::ExpectNothingLeft();
	}

	void StopAsker()
	{
		// A test may stop the asker itself, and TearDown() then calls this again; the null pointer
		// turns the second call into a no-op.
		if (fAsker == nullptr)
			return;
		// Quit() requires the looper to be locked by the caller. If the lock is not obtained, the
		// assertion leaves before Quit() and fAsker keeps its value.
		ASSERT_TRUE(robot::LockWindow(fAsker, "the asking window"));
		fAsker->Quit();
		// Quit() has deleted the object. The messages remain readable because the fixture holds
		// its own reference to the Inbox.
		fAsker = nullptr;
	}

	// Opens the question from the asker's thread; the pointer is good while the window is up.
	SingleInputWindow* Ask(const Question& question)
	{
		BMessage request(kMsgAsk);
		request.AddString("title", question.title);
		request.AddString("prompt", question.prompt);
		request.AddString("ok", question.okLabel);
		request.AddString("cancel", question.cancelLabel);
		BMessage reply;
		void* window = nullptr;
		// A synchronous send: delivery may take as long as it needs, but the wait for the reply is
		// bounded, so a stuck constructor fails the test instead of hanging it.
		const status_t status = BMessenger(fAsker).SendMessage(&request, &reply, B_INFINITE_TIMEOUT,
		                                                       robot::kLockTimeout);
		if (status == B_TIMED_OUT)
			ADD_FAILURE() << "the asking window did not open the question in time";
		if (status != B_OK || reply.FindPointer("window", &window) != B_OK)
			return nullptr;
		// The reply proves that the window was constructed, not that it is on screen. Windows are
		// found by title, so two questions open at once need different titles.
		if (!fRobot.WaitForWindow(question.title))
			return nullptr;
		return static_cast<SingleInputWindow*>(window);
	}

	bool WaitForMessages(size_t count)
	{
		std::unique_lock lock(fInbox->mutex);
		// The condition is tested under the lock before the first wait, so messages that came
		// earlier count and a false wake-up does no harm. The lock is held again after a timeout,
		// so the failure text reads a steady count.
		const bool arrived =
		    fInbox->arrived.wait_until(lock, std::chrono::steady_clock::now() + fRobot.Timeout(),
		                               [&] { return fInbox->messages.size() >= count; });
		if (!arrived)
			ADD_FAILURE() << "the asker got " << fInbox->messages.size() << " of " << count
			              << " messages in time";
		return arrived;
	}

	// Everything the asker got, once nothing more is on its way.
	std::vector<BMessage> Settled()
	{
		// Idling comes before locking: with the mutex held, the asker could not store the messages
		// this call is waiting for. The result is a copy, which the test can read without the
		// lock.
		fRobot.WaitIdle();
		std::lock_guard lock(fInbox->mutex);
		return fInbox->messages;
	}

	// After the window has gone: the one answer it sent.
	void ExpectOneAnswer(uint32 what, BMessage* answer)
	{
		// Waiting for one message would not notice a second. If the window answered twice, this
		// wait could end at the first answer, and the size check after Settled() would then find 2
		// and fail.
		ASSERT_TRUE(WaitForMessages(1));
		const std::vector<BMessage> messages = Settled();
		ASSERT_EQ(messages.size(), 1u);
		// A wrong code is not fatal, so the message is still handed over and the caller's field
		// checks add to the report. The fatal checks above leave *answer untouched, which is why
		// callers wrap this helper in ASSERT_NO_FATAL_FAILURE.
		EXPECT_EQ(messages[0].what, what);
		*answer = messages[0];
	}

	robot::Robot fRobot;
	// GoogleTest builds a new fixture for each test, so each one starts with an empty inbox.
	std::shared_ptr<Inbox> fInbox = std::make_shared<Inbox>();
	Asker* fAsker = nullptr;
};

// OK, by click or by Enter, sends the text exactly as typed; the window checks nothing.
struct TypedCase {
	const char* name;
	std::string typed;
	std::string key; // empty: click "Ok"
};

// GoogleTest calls this to show the parameter, which keeps reports to the row's name.
void PrintTo(const TypedCase& row, std::ostream* out)
{
	*out << row.name;
}

class SingleInputTypedTest : public SingleInputWindowTest,
                             public testing::WithParamInterface<TypedCase> {};

TEST_P(SingleInputTypedTest, OkSendsOneAnswerWithTheTextAsTyped)
{
	const TypedCase& row = GetParam();
	ASSERT_NE(Ask(Question{}), nullptr);
	if (!row.typed.empty()) {
		ASSERT_TRUE(fRobot.Type("Buy", row.typed));
	}
	if (row.key.empty()) {
		ASSERT_TRUE(fRobot.Press("Buy", "Ok"));
	} else {
		ASSERT_TRUE(fRobot.PressKey("Buy", row.key));
	}
	// The window has to be gone before the answers are counted, or a second answer could still be
	// on its way.
	ASSERT_TRUE(fRobot.WaitForWindowGone("Buy"));

	BMessage answer;
	ASSERT_NO_FATAL_FAILURE(ExpectOneAnswer(kMsgAnswer, &answer));
	// The starting text tells a missing field from an empty one. In the "Empty" row an untouched
	// empty string would equal the typed text and hide the loss.
	std::string value = "(missing)";
	EXPECT_EQ(answer.FindString(kValueField, &value), B_OK);
	EXPECT_EQ(value, row.typed);
	// The text is the sole field; an added field of another name would fail here.
	EXPECT_EQ(answer.CountNames(B_ANY_TYPE), 1);
	EXPECT_FALSE(fRobot.FindWindow("Buy", nullptr));
}

// A line break inside the typed text is kept, while Return sent as a key answers and adds nothing:
// "3\n4" followed by Return must come back as "3\n4". Letters, signs and outer spaces pass through
// too, so parsing is left to whoever asked.
INSTANTIATE_TEST_SUITE_P(
    Answers, SingleInputTypedTest,
    testing::Values(TypedCase{"Empty", "", ""}, TypedCase{"DigitsThenLetters", "12abc", ""},
                    TypedCase{"LeadingSpaces", "  7", ""}, TypedCase{"TwoLines", "3\n4", ""},
                    TypedCase{"SignsAndSpaces", "-5 +3 ", ""},
                    TypedCase{"EnterPressesOk", "12abc", "Return"},
                    TypedCase{"EnterAfterALineBreak", "3\n4", "Return"},
                    TypedCase{"EnterOnEmpty", "", "Return"}),
    [](const testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

// Cancel, by click or by Escape, sends the bare cancellation whatever was typed.
struct CancelCase {
	const char* name;
	std::string cancelLabel;
	std::string key; // empty: click the Cancel button by its label
};

void PrintTo(const CancelCase& row, std::ostream* out)
{
	*out << row.name;
}

class SingleInputCancelTest : public SingleInputWindowTest,
                              public testing::WithParamInterface<CancelCase> {};

TEST_P(SingleInputCancelTest, CancelSendsOneBareCancellation)
{
	const CancelCase& row = GetParam();
	Question question;
	question.title = "New High Score";
	question.prompt = kHighScorePrompt;
	question.cancelLabel = row.cancelLabel;
	ASSERT_NE(Ask(question), nullptr);
	// Text is in the field before cancelling, so the emptiness check below proves that it is
	// dropped and not sent along.
	ASSERT_TRUE(fRobot.Type(question.title, "42"));
	if (row.key.empty()) {
		ASSERT_TRUE(fRobot.Press(question.title, row.cancelLabel));
	} else {
		ASSERT_TRUE(fRobot.PressKey(question.title, row.key));
	}
	ASSERT_TRUE(fRobot.WaitForWindowGone(question.title));

	BMessage answer;
	ASSERT_NO_FATAL_FAILURE(ExpectOneAnswer(kMsgCancelled, &answer));
	EXPECT_TRUE(answer.IsEmpty());
	EXPECT_FALSE(fRobot.FindWindow(question.title, nullptr));
}

// The long label shows that Escape goes by the button's role and not by the word "Cancel", and
// that a much wider button can still be clicked.
INSTANTIATE_TEST_SUITE_P(
    Answers, SingleInputCancelTest,
    testing::Values(CancelCase{"Clicked", "Cancel", ""},
                    CancelCase{"EscapePressesCancel", "Cancel", "Escape"},
                    CancelCase{"LongLabelClicked", kHighScoreRefusal, ""},
                    CancelCase{"EscapeWithLongLabel", kHighScoreRefusal, "Escape"}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

TEST_F(SingleInputWindowTest, CloseBoxSendsNothingAndTheWindowIsGone)
{
	ASSERT_NE(Ask(Question{}), nullptr);
	ASSERT_TRUE(fRobot.Type("Buy", "5"));
	ASSERT_TRUE(fRobot.Close("Buy"));
	ASSERT_TRUE(fRobot.WaitForWindowGone("Buy"));
	// There is no message to wait for, so the test lets everything settle first; an immediate look
	// could miss a late answer.
	EXPECT_TRUE(Settled().empty());
	EXPECT_FALSE(fRobot.FindWindow("Buy", nullptr));
}

// Presses queued faster than the window handles them still give a single answer: the first.
TEST_F(SingleInputWindowTest, ABurstOfPressesAnswersOnce)
{
	SingleInputWindow* window = Ask(Question{});
	ASSERT_NE(window, nullptr);
	ASSERT_TRUE(fRobot.Type("Buy", "5"));
	// These messages go straight into the window's queue, past the buttons. They keep their order:
	// OK, cancel, OK. The first must answer with "5"; if either of the others also answered, the
	// inbox would hold more than one message and ExpectOneAnswer() would fail.
	const BMessenger messenger(window);
	messenger.SendMessage(kMsgInputOk);
	messenger.SendMessage(kMsgInputCancel);
	messenger.SendMessage(kMsgInputOk);
	ASSERT_TRUE(fRobot.WaitForWindowGone("Buy"));

	BMessage answer;
	ASSERT_NO_FATAL_FAILURE(ExpectOneAnswer(kMsgAnswer, &answer));
	std::string value;
	EXPECT_EQ(answer.FindString(kValueField, &value), B_OK);
	EXPECT_EQ(value, "5");
}

// The asker may be gone (a move or a restart) while its question is open; answering then is
// harmless and the windows still close. Two questions at once: the window is not modal.
TEST_F(SingleInputWindowTest, AnsweringAfterTheAskerIsGoneIsHarmless)
{
	Question sell;
	sell.title = "Sell";
	ASSERT_NE(Ask(Question{}), nullptr);
	ASSERT_NE(Ask(sell), nullptr);
	// Both windows now hold a messenger whose looper is gone. Their later sends have no receiver,
	// yet each window must still close itself.
	ASSERT_NO_FATAL_FAILURE(StopAsker());

	ASSERT_TRUE(fRobot.Type("Buy", "3"));
	ASSERT_TRUE(fRobot.Press("Buy", "Ok"));
	ASSERT_TRUE(fRobot.Press("Sell", "Cancel"));
	ASSERT_TRUE(fRobot.WaitForWindowGone("Buy"));
	ASSERT_TRUE(fRobot.WaitForWindowGone("Sell"));
	EXPECT_TRUE(Settled().empty());
}

TEST_F(SingleInputWindowTest, ViewsNamesOrderAndRoles)
{
	Question question;
	question.prompt = kBuyPrompt;
	SingleInputWindow* window = Ask(question);
	ASSERT_NE(window, nullptr);

	const std::vector<robot::ViewInfo> views = fRobot.Views("Buy");
	// Fatal, because the loop below indexes arrays of five entries with the same counter.
	ASSERT_EQ(views.size(), 5u);
	// The order is the main view first, then its children as they were added. The indexes 2 and 3
	// used below are therefore the text field, which has the focus, and the OK button, which is
	// the default.
	const char* const names[] = {"SingleInputMainView", "LabelView", "TargetTextView", "OKButton",
	                             "CancelButton"};
	const char* const kinds[] = {"view", "string", "text", "button", "button"};
	const std::string texts[] = {"", kBuyPrompt, "", "Ok", "Cancel"};
	for (size_t i = 0; i < views.size(); i++) {
		SCOPED_TRACE(names[i]);
		EXPECT_EQ(views[i].name, names[i]);
		EXPECT_EQ(views[i].kind, kinds[i]);
		EXPECT_EQ(views[i].text, texts[i]);
		EXPECT_TRUE(views[i].visible);
		EXPECT_EQ(views[i].isDefault, i == 3);
		EXPECT_EQ(views[i].hasFocus, i == 2);
	}
	EXPECT_EQ(views[0].red, 216);
	EXPECT_EQ(views[0].green, 216);
	EXPECT_EQ(views[0].blue, 216);

	// The checks above used the robot's report; from here the kit objects themselves are read.
	// They belong to the window's thread, so the window stays locked while they are examined.
	ASSERT_TRUE(robot::LockWindow(window, "the amount window"));
	EXPECT_STREQ(window->Title(), "Buy");
	EXPECT_EQ(window->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(window->Flags(), 0x84042u);
	ASSERT_EQ(window->CountChildren(), 1);
	BView* mainView = window->ChildAt(0);
	ASSERT_NE(mainView, nullptr);
	EXPECT_EQ(mainView->ViewColor(), (rgb_color{216, 216, 216, 255}));
	// The table below takes children 0 to 3, so their number has to be settled first.
	ASSERT_EQ(mainView->CountChildren(), 4);
	struct Expected {
		BView* view;
		const char* name;
		uint32 resizingMode;
		uint32 flags;
	};
	const Expected expected[] = {{mainView, "SingleInputMainView", 0, 0},
	                             {mainView->ChildAt(0), "LabelView", 0x1212, 0x20000000},
	                             {mainView->ChildAt(1), "TargetTextView", 0, 0},
	                             {mainView->ChildAt(2), "OKButton", 0x1212, 0x22000000},
	                             {mainView->ChildAt(3), "CancelButton", 0x1212, 0x22000000}};
	for (const Expected& row : expected) {
		SCOPED_TRACE(row.name);
		ASSERT_NE(row.view, nullptr);
		EXPECT_STREQ(row.view->Name(), row.name);
		EXPECT_EQ(row.view->ResizingMode(), row.resizingMode);
		EXPECT_EQ(row.view->Flags(), row.flags);
	}
	auto* label = dynamic_cast<BStringView*>(mainView->ChildAt(0));
	auto* text = dynamic_cast<BTextView*>(mainView->ChildAt(1));
	auto* ok = dynamic_cast<BButton*>(mainView->ChildAt(2));
	auto* cancel = dynamic_cast<BButton*>(mainView->ChildAt(3));
	ASSERT_TRUE(label && text && ok && cancel);
	EXPECT_STREQ(label->Text(), kBuyPrompt);
	// The rectangle is in the field's own coordinates. Its width is 300 less a margin of 5 on
	// either side, and it stays 290 here although this prompt makes the window wider.
	EXPECT_EQ(text->TextRect(), BRect(0, 0, 290, LineHeight()));
	EXPECT_EQ(ok->Command(), kMsgInputOk);
	EXPECT_EQ(cancel->Command(), kMsgInputCancel);
	EXPECT_EQ(window->DefaultButton(), ok);
	EXPECT_TRUE(cancel->IsCancel());
	EXPECT_FALSE(ok->IsCancel());
	EXPECT_EQ(window->CurrentFocus(), text);
	// The window's thread needs this lock to handle the press that follows.
	window->Unlock();

	ASSERT_TRUE(fRobot.Press("Buy", "Cancel"));
	ASSERT_TRUE(fRobot.WaitForWindowGone("Buy"));
}

// The layout follows the plain font. A prompt up to 290 pixels leaves the window 300 wide; a
// wider one widens it to the prompt plus 10 while the field and the buttons stay where a
// 300-wide window has them. Buttons too wide for 300 widen the base just enough that Ok starts
// 5 pixels in from the left edge.
struct LayoutCase {
	const char* name;
	// A function and not a string, so that RunOfX() measures the font when the case runs and not
	// when the table of cases is built.
	std::function<std::string()> prompt;
	bool widens; // by the prompt
	std::string cancelLabel = "Cancel";
};

// The longest run of the letter that still measures at most 290 pixels, or one more.
std::string RunOfX(bool pastTheLimit)
{
	std::string run;
	// The next letter is measured before it is added, so the loop stops on the last run that fits.
	// With a letter 6 pixels wide that is 48 letters, 288 pixels; one more gives 294, and 294 + 10
	// makes the window 304 wide.
	while (be_plain_font->StringWidth((run + "x").c_str()) <= 290)
		run += "x";
	return pastTheLimit ? run + "x" : run;
}

void PrintTo(const LayoutCase& row, std::ostream* out)
{
	*out << row.name;
}

class SingleInputLayoutTest : public SingleInputWindowTest,
                              public testing::WithParamInterface<LayoutCase> {};

TEST_P(SingleInputLayoutTest, SizesItselfFromThePlainFont)
{
	const LayoutCase& row = GetParam();
	Question question;
	question.prompt = row.prompt();
	question.cancelLabel = row.cancelLabel;
	const float w = be_plain_font->StringWidth(question.prompt.c_str());
	const float h = LineHeight();
	float wOk = 0, hOk = 0, wCancel = 0, hCancel = 0;
	PreferredSize("Ok", &wOk, &hOk);
	PreferredSize(row.cancelLabel.c_str(), &wCancel, &hCancel);
	// The 18 is a margin of 5, a gap of 8 between the buttons and another margin of 5. With
	// buttons 75 and 260 wide the base is 353: Ok runs from 5 to 80 and Cancel from 88 to 348.
	const float right = std::max(300.0f, wOk + wCancel + 18);
	// Checks the row's assumption against the font in use before any layout is compared. The
	// comparison is strict: a prompt of exactly 290 gives 300 > 300, which is false, so the window
	// is not widened.
	ASSERT_EQ(w + 10 > right, row.widens) << "prompt width " << w;
	const float width = row.widens ? w + 10 : right;
	// Cancel starts at 2h + 15, which leaves 5 below it. With h = 14 and a button 24 high the
	// window is 72 high and Cancel spans 43 to 67.
	const float height = 2 * h + hCancel + 20;

	SingleInputWindow* window = Ask(question);
	ASSERT_NE(window, nullptr);
	const BRect frame = window->Frame();
	EXPECT_FLOAT_EQ(frame.left, 200);
	EXPECT_FLOAT_EQ(frame.top, 200);
	EXPECT_FLOAT_EQ(frame.Width(), width);
	EXPECT_FLOAT_EQ(frame.Height(), height);
	const BRect bounds = window->Bounds();
	EXPECT_FLOAT_EQ(bounds.Width(), width);
	EXPECT_FLOAT_EQ(bounds.Height(), height);

	robot::WindowInfo info;
	ASSERT_TRUE(fRobot.FindWindow("Buy", &info));
	EXPECT_TRUE(info.visible);
	EXPECT_EQ(info.width, PixelsOf(frame).width);
	EXPECT_EQ(info.height, PixelsOf(frame).height);
	// A fixed number for the plain case, independent of the sums above: a frame 300 wide covers
	// 301 pixels because both edges count.
	if (!row.widens && right == 300) {
		EXPECT_EQ(info.width, 301);
	}

	struct Place {
		const char* name;
		BRect frame;
	};
	// Both buttons are placed from the base width and not from the final one, so a wide prompt
	// adds empty space to their right.
	const float okLeft = right - wCancel - wOk - 13;
	const float cancelLeft = right - 5 - wCancel;
	EXPECT_GE(okLeft, 5) << "Ok lies off the window's left edge";
	// Three details are easy to lose here: the main view reaches one unit below the window's
	// height, the field begins exactly where the label ends, and Ok sits 4 higher than Cancel.
	const Place places[] = {{"SingleInputMainView", BRect(0, 0, width, height + 1)},
	                        {"LabelView", BRect(5, 5, 5 + w, 5 + h)},
	                        {"TargetTextView", BRect(5, 5 + h, right - 5, 5 + 2 * h)},
	                        {"OKButton", BRect(okLeft, 2 * h + 11, okLeft + wOk, 2 * h + 11 + hOk)},
	                        {"CancelButton", BRect(cancelLeft, 2 * h + 15, cancelLeft + wCancel,
	                                               2 * h + 15 + hCancel)}};
	// The robot's list is taken before the window is locked, so the robot does not have to work
	// against a lock held by this thread.
	const std::vector<robot::ViewInfo> views = fRobot.Views("Buy");
	ASSERT_TRUE(robot::LockWindow(window, "the amount window"));
	for (const Place& place : places) {
		SCOPED_TRACE(place.name);
		BView* view = window->FindView(place.name);
		ASSERT_NE(view, nullptr);
		const BRect kitFrame = view->Frame();
		EXPECT_FLOAT_EQ(kitFrame.left, place.frame.left);
		EXPECT_FLOAT_EQ(kitFrame.top, place.frame.top);
		EXPECT_FLOAT_EQ(kitFrame.right, place.frame.right);
		EXPECT_FLOAT_EQ(kitFrame.bottom, place.frame.bottom);
		const auto shown = std::find_if(views.begin(), views.end(), [&](const robot::ViewInfo& v) {
			return v.name == place.name;
		});
		ASSERT_NE(shown, views.end());
		// The same place is checked twice: above as the kit's exact floats, here as the whole
		// pixels shown on screen.
		EXPECT_EQ(PixelsOf(*shown), PixelsOf(place.frame));
	}
	window->Unlock();

	// Pressed by view name, because the button's label differs between rows.
	ASSERT_TRUE(fRobot.Press("Buy", "CancelButton"));
	ASSERT_TRUE(fRobot.WaitForWindowGone("Buy"));
}

// The rows cover both sides of the 290 limit and both causes of widening. In "HighScoreRefusal"
// the buttons alone set the width; in "RefusalUnderAWiderPrompt" the doubled prompt exceeds even
// that base, so the two rules apply together.
INSTANTIATE_TEST_SUITE_P(
    Prompts, SingleInputLayoutTest,
    testing::Values(LayoutCase{"Short", [] { return std::string("How many?"); }, false},
                    LayoutCase{"Empty", [] { return std::string(); }, false},
                    LayoutCase{"WidestThatFits", [] { return RunOfX(false); }, false},
                    LayoutCase{"NarrowestThatWidens", [] { return RunOfX(true); }, true},
                    LayoutCase{"BuyQuestion", [] { return std::string(kBuyPrompt); }, true},
                    LayoutCase{"HighScoreQuestion", [] { return std::string(kHighScorePrompt); },
                               false},
                    LayoutCase{"LargestSellQuestion",
                               [] {
	                               // Both numbers are the largest signed 32-bit value, which gives
	                               // the longest text such amounts can produce.
	                               return std::string("You can sell up to 2147483647 at "
	                                                  "$2147483647 each. How many do you want "
	                                                  "to sell?");
                               },
                               true},
                    LayoutCase{"HighScoreRefusal", [] { return std::string(kHighScorePrompt); },
                               false, kHighScoreRefusal},
                    LayoutCase{"RefusalUnderAWiderPrompt",
                               [] { return std::string(kBuyPrompt) + " " + kBuyPrompt; }, true,
                               kHighScoreRefusal}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(SingleInputWindowTest, DefaultConstructorSaysSoAndLeavesNoWindow)
{
	// Capturing starts before the construction because the constructor itself prints. Reading the
	// text ends the capture, so later failure messages reach the console again.
	testing::internal::CaptureStdout();
	new SingleInputWindow();
	const std::string printed = testing::internal::GetCapturedStdout();
	EXPECT_EQ(printed, "This constructor shouldn't be used. If you ever see this message then "
	                   "please email: skelvane@example.org and explain how you did it. Thank "
	                   "you.\n");
	EXPECT_TRUE(fRobot.VisibleWindows().empty());
	// The asker is stopped early so that the leftover check concerns what the constructor left
	// behind. TearDown() then finds a null pointer and skips this step.
	ASSERT_NO_FATAL_FAILURE(StopAsker());
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

} // namespace
