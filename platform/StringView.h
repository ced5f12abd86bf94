// A line of text.
#pragma once

#include <string>

#include "View.h"

// Keeps its own copy of the text, so Text() answers without asking the display and SetText() can
// skip an unchanged string.
class BStringView : public BView {
public:
	BStringView(BRect frame, const char* name, const char* text,
	            uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);

	void SetText(const char* text);
	const char* Text() const { return fText.c_str(); }

protected:
	void FillSpec(display::ViewSpec* desc) const override;

private:
	std::string fText;
};
