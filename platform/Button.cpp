// Push buttons.
#include "Button.h"

#include "Display.h"
#include "LockCheck.h"
#include "Window.h"

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(message), fLabel(label ? label : "")
{
}

BButton::~BButton()
{
	if (Window() != nullptr)
		Window()->UnregisterInvoker(this);
}

void BButton::SetLabel(const char* label)
{
	kit::CheckLocked(Window(), "BButton::SetLabel");
	const std::string next = label ? label : "";
	// Windows set every label on every change; only a new one is worth a trip to the display.
	if (next == fLabel)
		return;
	fLabel = next;
	if (IsRealized())
		display::SetViewText(DisplayHandle(), fLabel);
}

void BButton::MakeDefault(bool isDefault)
{
	kit::CheckLocked(Window(), "BButton::MakeDefault");
	if (fIsDefault == isDefault)
		return;
	fIsDefault = isDefault;
	if (Window() != nullptr)
		Window()->SetDefaultButton(isDefault ? this : nullptr);
	if (IsRealized())
		display::SetButtonRole(DisplayHandle(), fIsDefault, fIsCancel);
}

void BButton::MakeCancel(bool isCancel)
{
	kit::CheckLocked(Window(), "BButton::MakeCancel");
	fIsCancel = isCancel;
	if (IsRealized())
		display::SetButtonRole(DisplayHandle(), fIsDefault, fIsCancel);
}

void BButton::AttachedToWindow()
{
	SetDefaultTarget(BMessenger(Window()));
	Window()->RegisterInvoker(this);
	if (fIsDefault)
		Window()->SetDefaultButton(this);
}

// A click still queued for a button that left its window must not reach it.
void BButton::DetachedFromWindow()
{
	Window()->UnregisterInvoker(this);
	if (Window()->DefaultButton() == this)
		Window()->SetDefaultButton(nullptr);
}

// Width and height in the frame convention: one less than the pixels covered.
void BButton::GetPreferredSize(float* width, float* height)
{
	int pixelWidth = 0;
	int pixelHeight = 0;
	display::ButtonSize(fLabel, &pixelWidth, &pixelHeight);
	if (width != nullptr)
		*width = float(pixelWidth - 1);
	if (height != nullptr)
		*height = float(pixelHeight - 1);
}

void BButton::FillSpec(display::ViewSpec* desc) const
{
	BView::FillSpec(desc);
	desc->kind = display::ViewKind::Button;
	desc->text = fLabel;
	desc->invokeToken = InvokeToken();
	desc->isDefault = fIsDefault;
	desc->isCancel = fIsCancel;
}
