// An editable text field; it may hold several lines.
#pragma once

#include <string>

#include "View.h"

class BTextView : public BView {
public:
	BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode, uint32 flags);

	// The whole text as typed; valid until the next call on this view.
	const char* Text() const;
	void SetText(const char* text);
	int32 TextLength() const;
	BRect TextRect() const { return fTextRect; }
	void SetTextRect(BRect rect) { fTextRect = rect; }

protected:
	void FillSpec(display::ViewSpec* desc) const override;

private:
	BRect fTextRect;
	mutable std::string fText;
};
