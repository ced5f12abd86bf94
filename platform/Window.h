// A looper with a top-level window on the display and a tree of views.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "Looper.h"
#include "Rect.h"

class BButton;
class BInvoker;
class BMessenger;
class BView;

// The frame is the content area in screen coordinates. A new window is hidden; Show() starts
// its loop when needed. The close box posts B_QUIT_REQUESTED, which asks QuitRequested().
// Changing it or walking its views needs its lock (debug builds check); Title(), Frame(),
// Bounds() and IsHidden() may be read from any thread.
class BWindow : public BLooper {
public:
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
	        uint32 workspace = B_CURRENT_WORKSPACE);
	~BWindow() override;

	void Show();
	void Hide();
	bool IsHidden() const;
	void DispatchMessage(BMessage* message, BHandler* handler) override;

	void SetTitle(const char* title);
	const char* Title() const;
	// What a screen reader says after the title as the window comes to the front: what the
	// window asks, or what has changed in it.
	void SetAccessibleDescription(const char* description);
	BRect Frame() const;
	BRect Bounds() const;
	void MoveTo(float x, float y);
	void ResizeTo(float width, float height);
	window_type Type() const { return fType; }
	uint32 Flags() const { return fFlags; }

	void AddChild(BView* child, BView* before = nullptr);
	bool RemoveChild(BView* child);
	BView* ChildAt(int32 index) const;
	int32 CountChildren() const;
	BView* FindView(const char* name) const;

	// A dialog of the messenger's window: it stays over it and has no task-bar entry of its
	// own. Before Show().
	void SetTransientFor(const BMessenger& window);

	void SetDefaultButton(BButton* button);
	BButton* DefaultButton() const { return fDefaultButton; }
	void SetCancelButton(BButton* button);
	BView* CurrentFocus() const { return fFocus; }

	// Kit internals.
	int64 DisplayHandle() const { return fHandle; }
	void RegisterInvoker(BInvoker* invoker);
	void UnregisterInvoker(BInvoker* invoker);
	void SetFocusView(BView* view) { fFocus = view; }
	void ForgetView(BView* view);

private:
	void CreateDisplayWindow(const std::string& title);
	void HandleInvoke(BMessage* message);

	BView* fTopView;
	int64 fHandle = 0;
	window_type fType;
	uint32 fFlags;
	mutable std::mutex fStateMutex; // title and frame are read from other threads
	std::string fTitle;
	BRect fFrame;
	int32 fShowLevel = 1;
	BButton* fDefaultButton = nullptr;
	BView* fFocus = nullptr;
	std::unordered_map<int32, BInvoker*> fInvokers;
};
