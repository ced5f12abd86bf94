// Editable text fields.
#include "TextView.h"

#include "Display.h"
#include "LockCheck.h"
#include "Window.h"

BTextView::BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
                     uint32 flags)
    : BView(frame, name, resizingMode, flags), fTextRect(textRect)
{
}

// The widget holds what was typed; the copy here keeps the answer alive for the caller.
const char* BTextView::Text() const
{
	kit::CheckLocked(Window(), "BTextView::Text");
	if (IsRealized())
		fText = display::ViewText(DisplayHandle());
	return fText.c_str();
}

void BTextView::SetText(const char* text)
{
	kit::CheckLocked(Window(), "BTextView::SetText");
	fText = text ? text : "";
	if (IsRealized())
		display::SetViewText(DisplayHandle(), fText);
}

int32 BTextView::TextLength() const
{
	return int32(std::string(Text()).size());
}

void BTextView::FillSpec(display::ViewSpec* desc) const
{
	BView::FillSpec(desc);
	desc->kind = display::ViewKind::Text;
	desc->text = fText;
}
