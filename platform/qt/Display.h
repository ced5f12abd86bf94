// The display: the window server of the kit. This header is free of Qt; the implementation
// owns every widget and runs on the process's main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../SupportDefs.h"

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
inline Geometry FrameToPixels(float left, float top, float right, float bottom)
{
	const auto round = [](float v) { return int(v < 0 ? v - 0.5f : v + 0.5f); };
	const int x = round(left);
	const int y = round(top);
	return Geometry{x, y, round(right) - x + 1, round(bottom) - y + 1};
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
	int32 owner = -1; // the looper whose thread asks, -1 for none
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
bool CallWithin(const std::function<void()>& fn, int64 timeoutMicros);
// On the display's thread: keeps the display going until done() holds. Elsewhere: an error.
void RunUntil(const std::function<bool()>& done);
// The same, giving up after the time; true when done() holds.
bool RunUntil(const std::function<bool()>& done, int64 timeoutMicros);
// Wakes RunUntil so that it looks at its condition again. Any thread.
void Wake();
// On the display's thread: runs work on a thread of its own while the display keeps going,
// and answers what work answered (a test run, a benchmark run).
int RunBeside(const std::function<int()>& work);

Handle CreateWindow(const std::string& title, Geometry content, int32 type, uint32 flags,
                    InputSink sink);
void DestroyWindow(Handle window);
void SetWindowTitle(Handle window, const std::string& title);
void SetWindowVisible(Handle window, bool visible);
void SetWindowGeometry(Handle window, Geometry content);

Handle CreateView(Handle window, Handle parent, const ViewSpec& desc);
void DestroyView(Handle view);
void SetViewGeometry(Handle view, Geometry geometry);
void SetViewText(Handle view, const std::string& text);
std::string ViewText(Handle view);
void SetViewColor(Handle view, uint8 red, uint8 green, uint8 blue, uint8 alpha);
void SetButtonRole(Handle button, bool isDefault, bool isCancel);
void FocusView(Handle view);

Handle AddMenu(Handle menuBar, const std::string& title);
void AddMenuItem(Handle menu, const std::string& label, int32 invokeToken);

// Measurements of the plain font, in pixels.
float StringWidth(const std::string& text);
void FontHeight(float* ascent, float* descent, float* leading);
float FontSize();
// Preferred pixel size of a push button with this label.
void ButtonSize(const std::string& label, int* width, int* height);

// Shows an application-modal alert; done is called once with the answer.
// The program's icon, one size per call (PNG); false when the data is no picture.
bool AddApplicationIcon(const std::vector<uint8>& png);

void ShowAlert(const AlertSpec& desc, AlertDone done);
int32 CountAlerts();
// Answers -1 for every open alert; with refuseNew, also for every alert shown until
// AcceptAlerts(), so that threads wound down at shutdown cannot block in a new one.
void CloseAllAlerts(bool refuseNew);
// Answers -1 for the open alerts of this looper and for those it shows later, until
// AcceptAlerts(): a looper told to quit from outside cannot block in one.
void CloseAlertsOf(int32 owner);
void AcceptAlerts();

} // namespace display
