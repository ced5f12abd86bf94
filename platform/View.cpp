// Views and their widgets.
#include "View.h"

#include <algorithm>

#include "Display.h"
#include "LockCheck.h"
#include "Window.h"

// Keeps a tree of views in step with a tree of widgets on the display. Frame, colour and
// description are stored in the view first and passed on only while it has a widget; Realize()
// hands over the stored values when the view joins a window. AddChild() and RemoveChild() lead to
// Realize() and Unrealize(), which walk the whole subtree. A parent deletes the children it still
// holds.
BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags)
{
}

// Children go first, while the parent's widget still exists. After Unrealize() the window and
// handle are clear, so neither the window nor the display is called here.
BView::~BView()
{
	for (BView* child : fChildren) {
		child->fParent = nullptr;
		delete child;
	}
	fChildren.clear();
	if (fWindow != nullptr)
		fWindow->ForgetView(this);
	if (fHandle != 0)
		display::DestroyView(fHandle);
}

void BView::AddChild(BView* child, BView* before)
{
	kit::CheckLocked(fWindow, "BView::AddChild");
	// A child that still has a parent is left where it is; it must be removed there first.
	if (child == nullptr || child->fParent != nullptr)
		return;
	// When before is null or not a child of this view, find() gives end() and the child goes last.
	auto at = std::find(fChildren.begin(), fChildren.end(), before);
	fChildren.insert(at, child);
	child->fParent = this;
	// The test is on the window, not the handle: a window's top view has handle 0, and its
	// children are still realized, with 0 as their parent.
	if (fWindow != nullptr)
		child->Realize(fWindow, fHandle);
}

bool BView::RemoveChild(BView* child)
{
	kit::CheckLocked(fWindow, "BView::RemoveChild");
	auto it = std::find(fChildren.begin(), fChildren.end(), child);
	if (it == fChildren.end())
		return false;
	fChildren.erase(it);
	child->fParent = nullptr;
	// False makes the child destroy its own widget, since this view's widget stays. The child
	// itself is not deleted and is the caller's again.
	child->Unrealize(false);
	return true;
}

bool BView::RemoveSelf()
{
	return fParent != nullptr && fParent->RemoveChild(this);
}

BView* BView::ChildAt(int32 index) const
{
	if (index < 0 || size_t(index) >= fChildren.size())
		return nullptr;
	return fChildren[size_t(index)];
}

// Searches depth first and never tests this view itself. With children A and B, a match inside A
// is found before B is looked at. A null name finds nothing.
BView* BView::FindView(const char* name) const
{
	for (BView* child : fChildren) {
		if (name != nullptr && child->Name() == std::string(name))
			return child;
		if (BView* found = child->FindView(name))
			return found;
	}
	return nullptr;
}

BRect BView::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

void BView::MoveTo(float x, float y)
{
	kit::CheckLocked(fWindow, "BView::MoveTo");
	fFrame.OffsetTo(x, y);
	PushGeometry();
}

void BView::ResizeTo(float width, float height)
{
	kit::CheckLocked(fWindow, "BView::ResizeTo");
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	PushGeometry();
}

void BView::PushGeometry()
{
	if (fHandle != 0)
		display::SetViewGeometry(fHandle, display::ToGeometry(fFrame));
}

void BView::SetViewColor(rgb_color color)
{
	kit::CheckLocked(fWindow, "BView::SetViewColor");
	fViewColor = color;
	fHasViewColor = true;
	if (fHandle != 0)
		display::SetViewColor(fHandle, color.red, color.green, color.blue, color.alpha);
}

void BView::SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a)
{
	SetViewColor(rgb_color{r, g, b, a});
}

void BView::MakeFocus(bool focus)
{
	kit::CheckLocked(fWindow, "BView::MakeFocus");
	if (fWindow == nullptr)
		return;
	if (focus) {
		fWindow->SetFocusView(this);
		if (fHandle != 0)
			display::FocusView(fHandle);
	} else if (fWindow->CurrentFocus() == this) {
		// Only the holder can give the focus up, so another view's focus is not cleared by
		// mistake.
		fWindow->SetFocusView(nullptr);
	}
}

bool BView::IsFocus() const
{
	return fWindow != nullptr && fWindow->CurrentFocus() == this;
}

void BView::GetPreferredSize(float* width, float* height)
{
	if (width != nullptr)
		*width = fFrame.Width();
	if (height != nullptr)
		*height = fFrame.Height();
}

// The base preferred size is the current one, so this changes the size only where
// GetPreferredSize() is overridden.
void BView::ResizeToPreferred()
{
	float width = 0;
	float height = 0;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BView::FillSpec(display::ViewSpec* desc) const
{
	desc->kind = display::ViewKind::Plain;
	desc->name = Name();
	desc->geometry = display::ToGeometry(fFrame);
	desc->hasColor = fHasViewColor;
	desc->red = fViewColor.red;
	desc->green = fViewColor.green;
	desc->blue = fViewColor.blue;
	desc->alpha = fViewColor.alpha;
}

void BView::SetAccessibleDescription(const char* description)
{
	kit::CheckLocked(fWindow, "BView::SetAccessibleDescription");
	const std::string next = description != nullptr ? description : "";
	if (next == fDescription)
		return;
	fDescription = next;
	if (IsRealized())
		display::SetViewDescription(fHandle, fDescription);
}

void BView::SetAccessibleLabel(BView* label)
{
	kit::CheckLocked(fWindow, "BView::SetAccessibleLabel");
	if (label != nullptr && IsRealized() && label->IsRealized())
		display::SetViewLabel(fHandle, label->fHandle);
}

void BView::SetAccessibleStatusBar()
{
	kit::CheckLocked(fWindow, "BView::SetAccessibleStatusBar");
	if (IsRealized())
		display::SetViewStatusBar(fHandle);
}

void BView::SetReadingOrder(const std::vector<BView*>& children)
{
	kit::CheckLocked(fWindow, "BView::SetReadingOrder");
	std::vector<int64> handles;
	for (BView* child : children) {
		// Entries that are null, not direct children or without a widget are dropped; the others
		// keep their order.
		if (child != nullptr && child->fParent == this && child->IsRealized())
			handles.push_back(child->fHandle);
	}
	display::SetReadingOrder(handles);
}

void BView::Realize(BWindow* window, int64 parentHandle)
{
	fWindow = window;
	window->AddHandler(this);
	display::ViewSpec desc;
	FillSpec(&desc);
	fHandle = display::CreateView(window->DisplayHandle(), parentHandle, desc);
	if (!fDescription.empty())
		display::SetViewDescription(fHandle, fDescription);
	// The hook runs once this view's widget exists, but before the children below are realized, as
	// they need its handle for a parent.
	AttachedToWindow();
	for (BView* child : fChildren)
		child->Realize(window, fHandle);
}

// The widget is destroyed with its parent on the display; only the kit side is undone here.
void BView::Unrealize(bool widgetGoesWithWindow)
{
	for (BView* child : fChildren)
		child->Unrealize(true);
	if (fWindow == nullptr)
		return;
	// The hook still sees the window and the handle; both are cleared only at the end, which keeps
	// the destructor from destroying the widget again.
	DetachedFromWindow();
	fWindow->ForgetView(this);
	fWindow->RemoveHandler(this);
	if (fHandle != 0 && !widgetGoesWithWindow)
		display::DestroyView(fHandle);
	fHandle = 0;
	fWindow = nullptr;
}
