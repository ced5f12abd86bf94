// A modal question with up to three buttons.
#pragma once

#include <string>
#include <vector>

#include "SupportDefs.h"

// Application-modal: while it is up no other window takes input. Go() blocks the calling
// thread until a button is pressed, answers its index and deletes the alert. From the display's
// own thread it keeps the display running meanwhile. An alert closed by the shutdown of the
// display answers -1.
class BAlert {
public:
	BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
	       const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
	       alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	int32 Go();

	const char* Title() const { return fTitle.c_str(); }
	const char* Text() const { return fText.c_str(); }
	int32 CountButtons() const { return int32(fLabels.size()); }
	// The key that presses the button at index as well; only B_ESCAPE is known. An alert of
	// one button takes Escape for it without being told.
	status_t SetShortcut(int32 index, char key);

private:
	std::string fTitle;
	std::string fText;
	std::vector<std::string> fLabels;
	button_width fWidth;
	alert_type fType;
	int32 fEscapeIndex = -1;
};
