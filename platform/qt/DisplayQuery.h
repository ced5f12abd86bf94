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
// Takes the application's palette and font as the desktop's again, as the display did when it
// started: for a test that has set them before it makes its windows.
void ReadDesktopLook();
// Whether the window is still to be built after the display's first paint. Unlike the
// questions above, asking does not build it.
bool WaitsForFirstPaint(Handle window);

// What the display keeps for the kit's windows. Closing a window or ending a game must bring
// every count back to where it was before.
struct Holdings {
	int32 widgets = 0; // every widget alive, the kit's and Qt's own
	int32 windows = 0; // the records behind the handles
	int32 views = 0;
	int32 menus = 0;
	int32 alerts = 0;
	int32 readingOrders = 0;
	int32 refusedOwners = 0;  // loopers whose alerts are answered at once
	int32 cachedPictures = 0; // kilobytes in the style's picture cache
	bool operator==(const Holdings&) const = default;
};
// Widgets whose deletion is pending go first, so that only what stays is counted.
Holdings Held();

} // namespace display::query
