// The display: the window server of the kit. This interface is free of Qt; the implementation
// (platform/qt/) owns every widget and runs on the process's main thread, the display's thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Rect.h"
#include "SupportDefs.h"

namespace display {

typedef int64 Handle; // 0 names nothing

struct Geometry {
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
	bool operator==(const Geometry& o) const
	{
		return x == o.x && y == o.y && width == o.width && height == o.height;
	}
};

// The pixels a frame covers: its edges rounded to whole pixels, both of them included.
inline Geometry ToGeometry(const BRect& frame)
{
	const auto round = [](float v) { return int(v < 0 ? v - 0.5f : v + 0.5f); };
	const int x = round(frame.left);
	const int y = round(frame.top);
	return Geometry{x, y, round(frame.right) - x + 1, round(frame.bottom) - y + 1};
}

enum class ViewKind { Plain, String, Text, Button, MenuBar };

struct ViewSpec {
	ViewKind kind = ViewKind::Plain;
	std::string name;
	std::string text;  // label of a button, text of a string or text view
	Geometry geometry; // relative to the parent view, in pixels
	bool hasColor = false;
	uint8 red = 0, green = 0, blue = 0, alpha = 255;
	int32 invokeToken = -1; // buttons: reported when pressed
	bool isDefault = false;
	bool isCancel = false;
};

enum class Input { Invoke, CloseRequested };
// Called on the display's thread; must only post, never block.
typedef std::function<void(Input input, int32 token)> InputSink;

struct AlertSpec {
	std::string title;
	std::string text;
	std::vector<std::string> labels;
	int32 widthMode = 0;
	int32 type = 0;
	int32 owner = -1;       // the looper whose thread asks, -1 for none
	Handle window = 0;      // that looper's window, 0 when it is none
	int32 escapeIndex = -1; // the button Escape presses; -1: the only one, if there is one
};
// Called on the display's thread with the pressed index, or -1 when the alert was closed.
typedef std::function<void(int32 index)> AlertDone;

// Start-up on the calling thread, which becomes the display's thread. Safe to call again.
bool Initialize();
bool IsReady();
bool IsDisplayThread();
// Shuts the display down on its thread: closes alerts (they answer -1) and every widget.
void Shutdown();

// Runs fn on the display's thread and waits for it; runs it inline on that thread.
void Call(const std::function<void()>& fn);
// The same, but gives up when the display has not started on fn within the time: false then,
// and fn never runs. Once fn has started it is waited for.
bool CallWithin(const std::function<void()>& fn, bigtime_t timeout);
// Runs fn on the display's thread in turn with every Call, without waiting for it: what it
// changes is there for any later Call. For changes that answer nothing (texts, titles,
// showing), so that a window setting twenty labels does not wait twenty times.
void Post(std::function<void()> fn);
// On the display's thread: runs work on a thread of its own while the display keeps going,
// and answers what work answered (a test run, a benchmark run).
int RunBeside(const std::function<int()>& work);

// The one way the kit waits, on any thread: until done() holds or the time (B_INFINITE_TIMEOUT:
// none) runs out; true when it holds. done() is asked with `lock` held. On the display's thread
// the lock is let go and the display keeps going meanwhile, so that a looper waiting on the
// display can always get through; elsewhere the caller sleeps on `condition`.
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
               const std::function<bool()>& done, bigtime_t timeout = B_INFINITE_TIMEOUT);
// Whoever makes a waiter's done() hold calls this after the change, with or without the lock.
void Notify(std::condition_variable& condition);

Handle CreateWindow(const std::string& title, Geometry content, int32 type, uint32 flags,
                    InputSink sink);
void DestroyWindow(Handle window);
void SetWindowTitle(Handle window, const std::string& title);
void SetWindowDescription(Handle window, const std::string& description);
void SetWindowVisible(Handle window, bool visible);
void SetWindowGeometry(Handle window, Geometry content);
// The window is a dialog of the parent: it stays over it, and has no task-bar entry of its own.
void SetWindowParent(Handle window, Handle parent);

Handle CreateView(Handle window, Handle parent, const ViewSpec& desc);
void DestroyView(Handle view);
void SetViewGeometry(Handle view, Geometry geometry);
void SetViewText(Handle view, const std::string& text);
std::string ViewText(Handle view);
void SetViewColor(Handle view, uint8 red, uint8 green, uint8 blue, uint8 alpha);
void SetButtonRole(Handle button, bool isDefault, bool isCancel);
void FocusView(Handle view);
// What a screen reader is told beside a view's text.
void SetViewDescription(Handle view, const std::string& description);
void SetViewStatusBar(Handle view);
void SetViewLabel(Handle view, Handle label);
void SetReadingOrder(const std::vector<Handle>& views);

Handle AddMenu(Handle menuBar, const std::string& title);
void AddMenuItem(Handle menu, const std::string& label, int32 invokeToken);

// Measurements of the plain font, in the pixels the kit lays its frames out in (the display
// draws them larger when the desktop's font is larger).
float StringWidth(const std::string& text);
void FontHeight(float* ascent, float* descent, float* leading);
float FontSize();
// Preferred pixel size of a push button with this label.
void ButtonSize(const std::string& label, int* width, int* height);

// The program's icon, one size per call (PNG); false when the data is no picture.
bool AddApplicationIcon(const std::vector<uint8>& png);

// Shows an application-modal alert; done is called once with the answer.
void ShowAlert(const AlertSpec& desc, AlertDone done);
int32 CountAlerts();
// Answers -1 for every open alert; with refuseNew, also for every alert shown until
// AcceptAlerts(), so that threads wound down at shutdown cannot block in a new one.
void CloseAllAlerts(bool refuseNew);
// Answers -1 for the open alerts of this looper and for those it shows later, until
// AcceptAlerts() or ForgetAlertOwner(): a looper told to quit from outside cannot block in one.
void CloseAlertsOf(int32 owner);
// The looper's thread is over and its id is never given again: nothing to refuse any more.
void ForgetAlertOwner(int32 owner);
void AcceptAlerts();

} // namespace display
