// A rectangle of a window, mirrored by a widget on the display once attached.
#pragma once

#include <string>
#include <vector>

#include "GraphicsDefs.h"
#include "Handler.h"
#include "Rect.h"

class BWindow;

namespace display {
struct ViewSpec;
}

// The view keeps its own state (frame, name, colour, text) so reading it never waits on the
// display; the widget is created when the view joins a window and follows every change. A view
// in a window, and every kind of view, is changed under the window's lock (debug builds check).
class BView : public BHandler {
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	~BView() override;

	void AddChild(BView* child, BView* before = nullptr);
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	int32 CountChildren() const { return int32(fChildren.size()); }
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;
	BView* Parent() const { return fParent; }
	BWindow* Window() const { return fWindow; }

	BRect Frame() const { return fFrame; }
	BRect Bounds() const;
	void MoveTo(float x, float y);
	void MoveTo(BPoint where) { MoveTo(where.x, where.y); }
	void ResizeTo(float width, float height);
	uint32 ResizingMode() const { return fResizingMode; }
	uint32 Flags() const { return fFlags; }

	void SetViewColor(rgb_color color);
	void SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a = 255);
	rgb_color ViewColor() const { return fViewColor; }

	virtual void MakeFocus(bool focus = true);
	bool IsFocus() const;

	virtual void AttachedToWindow() {}
	virtual void DetachedFromWindow() {}
	// What a screen reader says of the view beside its text: what it stands for and what
	// pressing it does.
	void SetAccessibleDescription(const char* description);
	// The string view whose text names this one for a screen reader (a labelled-by relation).
	// Both must be attached to the same window; the label's text should hold no '&', which
	// would show as a keyboard mnemonic.
	void SetAccessibleLabel(BView* label);
	// A screen reader finds this view, once in its window, as the window's status bar: it reads
	// the view's text and description on request (Orca: Insert+Enter twice).
	void SetAccessibleStatusBar();
	// The order in which a screen reader reads these attached children of the view, and in
	// which Tab moves between them; those not named follow. The views' own order, and what
	// draws over what, are unchanged.
	void SetReadingOrder(const std::vector<BView*>& children);

	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

	// Kit internals: the widget that mirrors this view, 0 while detached.
	int64 DisplayHandle() const { return fHandle; }
	void Realize(BWindow* window, int64 parentHandle);
	void Unrealize(bool widgetGoesWithWindow);
	// The root of a window's views stands for the content area and has no widget of its own.
	void AdoptAsTop(BWindow* window) { fWindow = window; }

protected:
	virtual void FillSpec(display::ViewSpec* desc) const;
	bool IsRealized() const { return fHandle != 0; }

private:
	void PushGeometry();

	BRect fFrame;
	uint32 fResizingMode;
	uint32 fFlags;
	rgb_color fViewColor{255, 255, 255, 255};
	std::string fDescription;
	bool fHasViewColor = false;
	BView* fParent = nullptr;
	BWindow* fWindow = nullptr;
	std::vector<BView*> fChildren;
	int64 fHandle = 0;
};
