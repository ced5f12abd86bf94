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
	fText = text ? text : "";
	if (IsRealized())
		display::SetViewText(DisplayHandle(), fText);
}

void BStringView::FillSpec(display::ViewSpec* desc) const
{
	BView::FillSpec(desc);
	desc->kind = display::ViewKind::String;
	desc->text = fText;
}
