// What the display tells a test robot about its widgets: the kit's facts about each one, typed,
// so that nothing is stored on a widget only to be read back. The widgets themselves are
// handed out for the robot's real clicks and keys. On the display's thread only.
#pragma once

#include <string>
#include <vector>

#include "Display.h"

class QPushButton;
class QWidget;

namespace display::query {

struct WindowFacts {
	QWidget* widget = nullptr;
	Handle handle = 0;
	int32 type = 0; // the kit's window type and flags
	uint32 flags = 0;
};

struct ViewFacts {
	QWidget* widget = nullptr;
	Handle window = 0;
	ViewKind kind = ViewKind::Plain;
	std::string name; // the kit view's name
	std::string text; // what a string view shows, a button's label, what a text view holds
};

struct AlertFacts {
	QWidget* widget = nullptr;
	AlertSpec description;
	std::vector<QPushButton*> buttons; // in the order of the labels
};

// The kit's windows in the order they were made; with visibleOnly, the shown ones.
std::vector<WindowFacts> Windows(bool visibleOnly);
// The kit window the widget belongs to, or 0 (an alert, a widget not of the kit).
Handle WindowOf(const QWidget* widget);
// The views of the window, in the widget tree's order, depth first.
std::vector<ViewFacts> Views(Handle window);
// The alert on top: of those open and shown, the newest, the one that takes input.
bool TopAlert(AlertFacts* facts);
// Whether the window is still to be built after the display's first paint. Unlike the
// questions above, asking does not build it.
bool WaitsForFirstPaint(Handle window);

} // namespace display::query
