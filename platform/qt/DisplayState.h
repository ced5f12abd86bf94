// What the display's files share: every widget by its handle, and the kit's one look. On the
// display's thread only, between Initialize() and Shutdown().
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "Display.h"
#include "KitLook.h"
#include "KitWindow.h"

namespace display {

constexpr int kGrey = 216;

struct WindowRecord {
	QPointer<KitWindow> widget;
	int32 type = 0;
	uint32 flags = 0;
	Handle parent = 0; // the window it stays over, 0 for none
	uint64 shown = 0;  // when it was last shown, in the order of all showings
};

struct ViewRecord {
	QPointer<QWidget> widget;
	Handle window = 0;
	ViewKind kind = ViewKind::Plain;
	std::string name;
};

struct MenuRecord {
	QPointer<QMenu> menu;
	Handle window = 0;
};

struct State {
	std::unique_ptr<QApplication> application;
	std::unordered_map<Handle, WindowRecord> windows;
	std::unordered_map<Handle, ViewRecord> views;
	std::unordered_map<Handle, MenuRecord> menus;
	Handle nextHandle = 1;
	uint64 showings = 0;
	bool refuseAlerts = false;
	std::unordered_set<int32> refusedOwners;
};

State& Shared();

void SetBackground(QWidget* widget, QColor color);
// What a string view shows, a button's label, or what a text view holds.
QString TextOf(const QWidget* widget);
// The visible kit window a dialog or an alert of this window stays over: the window itself
// when it is shown, else the one shown last (a hidden window's thread may ask for the window
// the player sees); null when none is shown.
QWidget* ParentFor(Handle window);
// Keeps a top-level widget over the parent, as a dialog of it.
void StayOver(QWidget* widget, QWidget* parent);

} // namespace display
