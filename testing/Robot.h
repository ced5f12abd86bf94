// The test robot: drives the real widgets of the display from a test's thread.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SupportDefs.h"
#include "qt/DisplayQuery.h"

namespace robot {

struct WindowInfo {
	std::string title;
	bool visible = false;
	bool active = false;
	// Content area in pixels; the position is what the display reports (the offscreen
	// platform shifts it by a small frame margin, so assert positions through BWindow::Frame()).
	int x = 0, y = 0, width = 0, height = 0;
	std::string accessibleName;
	std::string accessibleDescription; // what a screen reader says after the title
	int32 type = -1;                   // the kit's window type and flags
	uint32 flags = 0;
	std::string over; // the title of the window it stays over as a dialog; empty for none
};

struct ViewInfo {
	std::string name; // the kit view name
	std::string kind; // "view", "string", "text", "button", "menubar"
	std::string text; // label, text or typed text
	std::string accessibleName;
	std::string accessibleDescription;
	int x = 0, y = 0, width = 0, height = 0; // pixels, relative to the window's content area
	bool isDefault = false;
	bool hasFocus = false;
	bool showsFocusRing = false; // focused, in a window that draws the keyboard focus
	bool visible = false;
	int red = -1, green = -1, blue = -1; // background colour when the view sets one
};

struct AlertInfo {
	std::string title;
	std::string text;
	std::vector<std::string> labels;
	int32 widthMode = -1;
	int32 type = -1;
	std::vector<int> buttonWidths; // pixels, in label order
	std::string iconName;          // the icon's accessible name; empty without an icon
	int iconSize = 0;              // the icon's width on the screen, in pixels
	size_t iconDigest = 0;         // a hash of the icon's pixels, to tell pictures apart
	std::string over;              // the title of the window it stays over; empty for none
	int x = 0, y = 0, width = 0, height = 0; // on the screen
};

// A text as the player sees it: whether all of it shows in its frame, and how it stands out
// from what is behind it.
struct TextLook {
	std::string name; // the kit view's name; for a menu, the menu's title
	std::string text;
	bool fits = false;
	double contrast = 0; // the text's colour against its background, 1 to 21
};
std::ostream& operator<<(std::ostream& out, const TextLook& look);

// The desktop's palette and general font as the display reads them for the windows made from
// now on: the palette the display started with, a dark one, or a dark one whose button text
// is too dim to read; the font the display started with (points 0) or one of that many points.
enum class DesktopPalette { AsStarted, Dark, DarkWithDimText };
void SetDesktopLook(DesktopPalette palette, double points);

// What the process keeps for its windows: the display's records and widgets, and the kit's
// loopers. A window closed or a game ended must leave it as it was.
struct Holdings {
	display::query::Holdings display;
	int32 loopers = 0;
	bool operator==(const Holdings&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Holdings& held);

// Every wait has a deadline; running out of it fails the current test (gtest) and answers
// false. Window lookups take the first visible window with the title, or, for Close and
// Views, any window with it.
class Robot {
public:
	explicit Robot(std::chrono::milliseconds timeout = std::chrono::seconds(10));

	// Until every looper has handled what was posted to it and the display has caught up.
	bool WaitIdle();
	// The longest of the process's idle waits that ended well, for the soak's figures.
	static std::chrono::milliseconds LongestIdleWait();

	// Visible kit windows (alerts not included), in creation order.
	std::vector<WindowInfo> VisibleWindows();
	bool WaitForWindow(const std::string& title, WindowInfo* info = nullptr);
	bool WaitForWindowGone(const std::string& title);
	bool IsVisible(const std::string& title);
	int CountWindows(const std::string& title); // visible ones

	// Presses a button of the window by its label, or else by its view name: a real click.
	bool Press(const std::string& title, const std::string& labelOrName);
	// The same press, without waiting for its handling: for a window that is busy.
	bool PressNoWait(const std::string& title, const std::string& labelOrName);
	// Types into the focused text view of the window (or the one with the view name). "\n"
	// is typed as Shift+Enter, a line break.
	bool Type(const std::string& title, const std::string& text, const std::string& viewName = "");
	// A key to the window's focused widget: "Return", "Escape", "Tab", "F10" or "KeypadEnter".
	bool PressKey(const std::string& title, const std::string& key);
	// Opens the menu in the window's menu bar and clicks the item.
	bool ChooseMenu(const std::string& title, const std::string& menu, const std::string& item);
	// The labels of a menu of the window's menu bar, in order; empty when there is none.
	std::vector<std::string> MenuItems(const std::string& title, const std::string& menu);
	// The title of the menu open as a popup, empty when none is.
	std::string OpenMenu();
	// The close box.
	bool Close(const std::string& title);

	// Alerts. Answer waits for one, presses the button with the label and reports what it was.
	bool WaitForAlert(AlertInfo* info = nullptr);
	bool Answer(const std::string& label, AlertInfo* info = nullptr);
	// Waits for an alert and sends it a key: "Return", "Escape" or "Tab".
	bool AnswerByKey(const std::string& key, AlertInfo* info = nullptr);
	int CountAlerts();

	// Once all is quiet.
	Holdings Held();

	// The window's views in creation order, depth first.
	std::vector<ViewInfo> Views(const std::string& title);
	bool FindView(const std::string& title, const std::string& nameOrLabel, ViewInfo* info);
	bool FindWindow(const std::string& title, WindowInfo* info);

	// Whether the window (BWindow::DisplayHandle()) is still to be built after the display's
	// first paint; asking does not build it, as every other question of the robot does.
	bool WaitsForFirstPaint(int64 window);
	// Until it is built without being asked about.
	bool WaitBuiltUnasked(int64 window);

	// The texts of the window's string views, buttons and menu bar, read from its picture.
	std::vector<TextLook> Texts(const std::string& title);
	// The texts of the alert on top: its message and its buttons.
	std::vector<TextLook> AlertTexts();
	// Opens the menu of the window's menu bar, reads its items from its picture, closes it.
	std::vector<TextLook> MenuTexts(const std::string& title, const std::string& menu);

	// Whether the window's menu bar shows its overflow arrow (the menus do not fit), and, if it
	// does, whether the arrow draws anything.
	bool MenuOverflowArrow(const std::string& title, bool* drawn);

	// Saves a picture of the window's content.
	bool Grab(const std::string& title, const std::string& path);

	std::chrono::milliseconds Timeout() const { return fTimeout; }

private:
	bool Eventually(const std::function<bool()>& check, const std::string& what);

	std::chrono::milliseconds fTimeout;
};

} // namespace robot
