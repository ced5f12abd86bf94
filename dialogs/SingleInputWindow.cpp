// The one-question window: builds and sizes itself from the plain font, answers once, quits.
#include "SingleInputWindow.h"

#include <algorithm>
#include <cstdio>

#include "Button.h"
#include "Font.h"
#include "GameLook.h"
#include "GameMessages.h"
#include "Message.h"
#include "StringView.h"
#include "TextView.h"
#include "View.h"

namespace {

// The window starts at 300 by 200; the field and the buttons are placed for that width (or
// the buttons' own, when wider) even when a long prompt widens the window.
const BRect kFrame(200, 200, 500, 400);
constexpr uint32 kFlags =
    B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE | B_ASYNCHRONOUS_CONTROLS;

constexpr const char* kMainViewName = "SingleInputMainView";
constexpr const char* kLabelViewName = "LabelView";
constexpr const char* kTextViewName = "TargetTextView";
constexpr const char* kOkButtonName = "OKButton";
constexpr const char* kCancelButtonName = "CancelButton";

constexpr const char* kMisuseText = "This constructor shouldn't be used. If you ever see this "
                                    "message then please email: skelvane@example.org and "
                                    "explain how you did it. Thank you.";

// The button's preferred size for its label, which it is then given.
void SizeToLabel(BButton* button, float* width, float* height)
{
	button->GetPreferredSize(width, height);
	button->ResizeToPreferred();
}

} // namespace

SingleInputWindow::SingleInputWindow()
    : BWindow(kFrame, "", B_TITLED_WINDOW, kFlags, B_CURRENT_WORKSPACE)
{
	std::puts(kMisuseText);
	std::fflush(stdout);
	Lock();
	Quit();
}

SingleInputWindow::SingleInputWindow(std::string title, std::string prompt, std::string okLabel,
                                     std::string cancelLabel, BMessenger target)
    : BWindow(kFrame, title.c_str(), B_TITLED_WINDOW, kFlags, B_CURRENT_WORKSPACE), target(target)
{
	const BRect bounds = Bounds();

	mainView = AddBackground(this, kMainViewName);
	const float promptWidth = be_plain_font->StringWidth(prompt.c_str());
	const float lineHeight = PlainLineHeight();

	labelView = new BStringView(BRect(5, 5, 5 + promptWidth, 5 + lineHeight), kLabelViewName,
	                            prompt.c_str(), kFollowTopLeft, B_WILL_DRAW);
	mainView->AddChild(labelView);

	okButton = new BButton(BRect(5, 5, 10, 10), kOkButtonName, okLabel.c_str(),
	                       new BMessage(kMsgInputOk), kFollowTopLeft, kButtonFlags);
	okButton->MakeDefault(true);
	float okWidth = 0;
	float okHeight = 0;
	SizeToLabel(okButton, &okWidth, &okHeight);

	cancelButton = new BButton(BRect(15, 15, 20, 20), kCancelButtonName, cancelLabel.c_str(),
	                           new BMessage(kMsgInputCancel), kFollowTopLeft, kButtonFlags);
	// Escape answers like the Cancel button.
	cancelButton->MakeCancel(true);
	float cancelWidth = 0;
	float cancelHeight = 0;
	SizeToLabel(cancelButton, &cancelWidth, &cancelHeight);

	// Wide enough for both buttons with the usual margins: a long Cancel label would put Ok
	// off the window's left edge. A window whose buttons fit keeps its 300 to the pixel.
	const float right = std::max(bounds.right, okWidth + cancelWidth + 18);

	textView = new BTextView(BRect(5, 5 + lineHeight, right - 5, 5 + 2 * lineHeight), kTextViewName,
	                         BRect(0, 0, right - 10, lineHeight), B_FOLLOW_NONE, 0);
	mainView->AddChild(textView);
	textView->SetAccessibleLabel(labelView);

	okButton->MoveTo(right - cancelWidth - okWidth - 13, 2 * lineHeight + 11);
	cancelButton->MoveTo(right - 5 - cancelWidth, 2 * lineHeight + 15);

	mainView->AddChild(okButton);
	mainView->AddChild(cancelButton);

	const float width = right < promptWidth + 10 ? promptWidth + 10 : right;
	mainView->ResizeTo(width, 2 * lineHeight + cancelHeight + 21);
	ResizeTo(width, 2 * lineHeight + cancelHeight + 20);

	textView->MakeFocus(true);
	// A dialog of the window that asked: over it, without a task-bar entry of its own.
	SetTransientFor(this->target);
	Show();
}

SingleInputWindow::~SingleInputWindow() = default;

void SingleInputWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgInputOk: {
		BMessage answer(kMsgAnswer);
		answer.AddString(kValueField, textView->Text());
		SendAndQuit(&answer);
		break;
	}
	case kMsgInputCancel: {
		BMessage answer(kMsgCancelled);
		SendAndQuit(&answer);
		break;
	}
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

// A target that is gone loses the answer; the window closes all the same.
void SingleInputWindow::SendAndQuit(BMessage* answer)
{
	target.SendMessage(answer, static_cast<BHandler*>(nullptr), B_INFINITE_TIMEOUT);
	Lock();
	Quit();
}
