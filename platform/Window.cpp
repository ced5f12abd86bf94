// Windows: a looper, a top-level widget and a tree of views.
#include "Window.h"

#include "Button.h"
#include "Display.h"
#include "Invoker.h"
#include "LockCheck.h"
#include "LooperPort.h"
#include "Message.h"
#include "Messenger.h"
#include "View.h"

namespace {

// Posted by the display when a button or menu item is used; carries the invoker's token.
constexpr uint32 kMsgInvoke = FourCC('_', 'I', 'N', 'V');

// The root of a window's views: the window's content area itself, with no widget of its own.
class TopView : public BView {
public:
	// Sets the window directly instead of through Realize(), so the handle stays 0 while children
	// added here are still realized at once.
	TopView(BRect frame, BWindow* window) : BView(frame, "_top_", B_FOLLOW_ALL, 0)
	{
		AdoptAsTop(window);
	}
};

} // namespace

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32)
    : BLooper(title), fTopView(nullptr), fType(type), fFlags(flags), fTitle(title ? title : ""),
      fFrame(frame)
{
	Port()->isWindow = true;
	CreateDisplayWindow(fTitle);
	// Published on the port so that another window's SetTransientFor() can find the handle through
	// the looper id, without touching this object.
	Port()->displayHandle = fHandle;
	fTopView = new TopView(Bounds(), this);
}

BWindow::~BWindow()
{
	// Undo the kit side first so that the widgets go in one request with their window.
	fTopView->Unrealize(true);
	// Unrealize() has cleared every handle in the tree, so deleting the views sends no requests of
	// their own to the display.
	delete fTopView;
	fTopView = nullptr;
	display::DestroyWindow(fHandle);
}

void BWindow::CreateDisplayWindow(const std::string& title)
{
	const int32 id = Id();
	// Holds the looper's id rather than a pointer to the window: input that arrives after the port
	// is gone finds nothing and is dropped.
	auto sink = [id](display::Input input, int32 token) {
		auto port = kit::LooperRegistry::Find(id);
		if (port == nullptr)
			return;
		// A close request becomes B_QUIT_REQUESTED. Only Invoke adds a token, and HandleInvoke()
		// ignores a message without one.
		BMessage message(input == display::Input::CloseRequested ? B_QUIT_REQUESTED : kMsgInvoke);
		if (input == display::Input::Invoke)
			message.AddInt32("token", token);
		port->Push(std::move(message), -1);
	};
	fHandle = display::CreateWindow(title, display::ToGeometry(fFrame), fType, fFlags, sink);
}

// Shown before the loop starts, so that nothing the loop does can overtake the showing.
void BWindow::Show()
{
	kit::CheckLocked(this, "BWindow::Show");
	bool show = false;
	{
		std::lock_guard lock(fStateMutex);
		// The level starts at 1, and the window is visible at 0 or below. Only the step from 1 to
		// 0 shows it: after two Hide() calls on a window at 0 the level is 2, and it takes two
		// Show() calls to bring it back.
		show = --fShowLevel == 0;
	}
	if (show)
		display::SetWindowVisible(fHandle, true);
	if (!Port()->IsStarted())
		Run();
}

void BWindow::Hide()
{
	kit::CheckLocked(this, "BWindow::Hide");
	bool hide = false;
	{
		std::lock_guard lock(fStateMutex);
		hide = ++fShowLevel == 1;
	}
	// Called after the mutex is released, so a thread asking IsHidden() or Title() does not wait
	// for the display.
	if (hide)
		display::SetWindowVisible(fHandle, false);
}

bool BWindow::IsHidden() const
{
	std::lock_guard lock(fStateMutex);
	return fShowLevel > 0;
}

void BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	// Button and menu use is settled here, by token; all other messages take the looper's usual
	// way.
	if (message->what == kMsgInvoke && handler == this) {
		HandleInvoke(message);
		return;
	}
	BLooper::DispatchMessage(message, handler);
}

void BWindow::HandleInvoke(BMessage* message)
{
	int32 token = -1;
	if (message->FindInt32("token", &token) != B_OK)
		return;
	// Looking the token up, rather than carrying a pointer in the message, means that an invoker
	// unregistered while its message was queued is simply not found.
	auto it = fInvokers.find(token);
	if (it != fInvokers.end())
		it->second->Invoke();
}

void BWindow::SetTitle(const char* title)
{
	kit::CheckLocked(this, "BWindow::SetTitle");
	const std::string value = title ? title : "";
	{
		std::lock_guard lock(fStateMutex);
		fTitle = value;
	}
	display::SetWindowTitle(fHandle, value);
}

void BWindow::SetAccessibleDescription(const char* description)
{
	kit::CheckLocked(this, "BWindow::SetAccessibleDescription");
	display::SetWindowDescription(fHandle, description != nullptr ? description : "");
}

// Each thread gets its own copy, valid until its next call.
const char* BWindow::Title() const
{
	thread_local std::string copy;
	std::lock_guard lock(fStateMutex);
	copy = fTitle;
	return copy.c_str();
}

BRect BWindow::Frame() const
{
	std::lock_guard lock(fStateMutex);
	return fFrame;
}

BRect BWindow::Bounds() const
{
	std::lock_guard lock(fStateMutex);
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

void BWindow::MoveTo(float x, float y)
{
	kit::CheckLocked(this, "BWindow::MoveTo");
	BRect frame;
	{
		std::lock_guard lock(fStateMutex);
		fFrame.OffsetTo(x, y);
		// Copied under the mutex so that the display call below can use the new frame without
		// holding it.
		frame = fFrame;
	}
	display::SetWindowGeometry(fHandle, display::ToGeometry(frame));
}

void BWindow::ResizeTo(float width, float height)
{
	kit::CheckLocked(this, "BWindow::ResizeTo");
	BRect frame;
	{
		std::lock_guard lock(fStateMutex);
		// The left top corner stays put: with left 50 and top 60, ResizeTo(300, 200) gives right
		// 350 and bottom 260.
		fFrame.right = fFrame.left + width;
		fFrame.bottom = fFrame.top + height;
		frame = fFrame;
	}
	display::SetWindowGeometry(fHandle, display::ToGeometry(frame));
}

void BWindow::AddChild(BView* child, BView* before)
{
	kit::CheckLocked(this, "BWindow::AddChild");
	// The window's children are those of the top view, which has its window from the start, so the
	// child gets its widget now, even if the window is hidden.
	fTopView->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child)
{
	kit::CheckLocked(this, "BWindow::RemoveChild");
	return fTopView->RemoveChild(child);
}

BView* BWindow::ChildAt(int32 index) const
{
	kit::CheckLocked(this, "BWindow::ChildAt");
	return fTopView->ChildAt(index);
}

int32 BWindow::CountChildren() const
{
	kit::CheckLocked(this, "BWindow::CountChildren");
	return fTopView->CountChildren();
}

BView* BWindow::FindView(const char* name) const
{
	kit::CheckLocked(this, "BWindow::FindView");
	return fTopView->FindView(name);
}

void BWindow::SetTransientFor(const BMessenger& window)
{
	// Needs only the other looper's port, not its lock. A looper that is gone gives the handle 0.
	const auto port = kit::LooperRegistry::Find(window.LooperId());
	display::SetWindowParent(fHandle, port != nullptr ? port->displayHandle.load() : 0);
}

void BWindow::SetDefaultButton(BButton* button)
{
	kit::CheckLocked(this, "BWindow::SetDefaultButton");
	if (fDefaultButton == button)
		return;
	BButton* previous = fDefaultButton;
	// Recorded before either MakeDefault() call, so DefaultButton() already answers the new button
	// while they run.
	fDefaultButton = button;
	if (previous != nullptr)
		previous->MakeDefault(false);
	if (button != nullptr) {
		button->MakeDefault(true);
		// Sends the button's cancel state along with the default role, as one call sets both.
		display::SetButtonRole(button->DisplayHandle(), true, button->IsCancel());
	}
}

void BWindow::SetCancelButton(BButton* button)
{
	if (button != nullptr)
		button->MakeCancel(true);
}

void BWindow::RegisterInvoker(BInvoker* invoker)
{
	// The map does not own the invoker. It must be unregistered under the same token before it is
	// deleted, or HandleInvoke() would call through a dead pointer.
	fInvokers[invoker->InvokeToken()] = invoker;
}

void BWindow::UnregisterInvoker(BInvoker* invoker)
{
	fInvokers.erase(invoker->InvokeToken());
}

// Called from both Unrealize() and the view's destructor, so the window keeps no focus or default
// button pointer to a view that has left it.
void BWindow::ForgetView(BView* view)
{
	if (fFocus == view)
		fFocus = nullptr;
	if (fDefaultButton == view)
		fDefaultButton = nullptr;
}
