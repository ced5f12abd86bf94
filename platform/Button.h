// A push button that sends its message when pressed.
#pragma once

#include <string>

#include "Invoker.h"
#include "View.h"

class BButton : public BView, public BInvoker {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
	        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	        uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	~BButton() override;

	void SetLabel(const char* label);
	const char* Label() const { return fLabel.c_str(); }
	// The default button is pressed by Enter.
	void MakeDefault(bool isDefault);
	bool IsDefault() const { return fIsDefault; }
	// Pressed by Escape. Not in the original kit; a window's cancel action needs a key.
	void MakeCancel(bool isCancel);
	bool IsCancel() const { return fIsCancel; }

	void AttachedToWindow() override;
	void DetachedFromWindow() override;
	void GetPreferredSize(float* width, float* height) override;

protected:
	void FillSpec(display::ViewSpec* desc) const override;

private:
	std::string fLabel;
	bool fIsDefault = false;
	bool fIsCancel = false;
};
