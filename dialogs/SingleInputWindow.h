// The one-question window: a prompt, a text field, OK and Cancel; one answer to the asker.
#pragma once

#include <string>

#include "Messenger.h"
#include "Window.h"

class BButton;
class BMessage;
class BStringView;
class BTextView;
class BView;

// Not modal: the asker keeps running and recognises the answer by the question it remembers,
// since the answer names no question. The window sizes itself from the plain font, sends at
// most one answer (kMsgAnswer with kValueField, or kMsgCancelled) and then deletes itself;
// the close box sends nothing.
class SingleInputWindow : public BWindow {
public:
	// Never used by the game; it says so on standard output and quits at once, so the
	// pointer it leaves must not be touched.
	SingleInputWindow();
	// Builds, sizes and shows the window; the caller neither shows it nor keeps it.
	SingleInputWindow(std::string title, std::string prompt, std::string okLabel,
	                  std::string cancelLabel, BMessenger target);
	~SingleInputWindow() override;

	void MessageReceived(BMessage* message) override;

private:
	void SendAndQuit(BMessage* answer);

	BMessenger target;
	BView* mainView = nullptr;
	BStringView* labelView = nullptr;
	BTextView* textView = nullptr;
	BButton* okButton = nullptr;
	BButton* cancelButton = nullptr;
};
