// Lines of text.
#include "StringView.h"

#include "Display.h"
#include "LockCheck.h"
#include "Window.h"

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text ? text : "")
{
}

void BStringView::SetText(const char* text)
{
	kit::CheckLocked(Window(), "BStringView::SetText");
	const std::string next = text ? text : "";
	// Only a new text is worth a trip to the display; the player cannot change this one.
	if (next == fText)
		return;
	fText = next;
	if (IsRealized())
		display::SetViewText(DisplayHandle(), fText);
}

void BStringView::FillSpec(display::ViewSpec* desc) const
{
	BView::FillSpec(desc);
	desc->kind = display::ViewKind::String;
	desc->text = fText;
}
