// The test robot: real mouse and key input through Qt's window system path, so that modality
// applies to it as it does to a player.
#include "Robot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "Activity.h"
#include "Display.h"
#include "LooperPort.h"
#include "OnDisplay.h"
#include "qt/DisplayQuery.h"

namespace robot {

namespace {

using Clock = std::chrono::steady_clock;

using display::query::WindowFacts;

bool FindIn(const std::vector<WindowFacts>& windows, const std::string& title, WindowFacts* facts)
{
	const QString wanted = QString::fromStdString(title);
	for (const WindowFacts& window : windows)
		if (window.widget->windowTitle() == wanted) {
			*facts = window;
			return true;
		}
	return false;
}

// The first visible window with the title; unless visibleOnly, else any window with it.
bool FindTopLevel(const std::string& title, bool visibleOnly, WindowFacts* facts)
{
	return FindIn(display::query::Windows(true), title, facts)
	       || (!visibleOnly && FindIn(display::query::Windows(false), title, facts));
}

QWidget* FindTopLevel(const std::string& title, bool visibleOnly)
{
	WindowFacts facts;
	return FindTopLevel(title, visibleOnly, &facts) ? facts.widget : nullptr;
}

std::string KindName(display::ViewKind kind)
{
	switch (kind) {
	case display::ViewKind::String:
		return "string";
	case display::ViewKind::Text:
		return "text";
	case display::ViewKind::Button:
		return "button";
	case display::ViewKind::MenuBar:
		return "menubar";
	case display::ViewKind::Plain:
		break;
	}
	return "view";
}

ViewInfo Describe(QWidget* window, const display::query::ViewFacts& view)
{
	QWidget* widget = view.widget;
	ViewInfo info;
	info.name = view.name;
	info.kind = KindName(view.kind);
	info.text = view.text;
	info.accessibleName = widget->accessibleName().toStdString();
	const QPoint at = widget->mapTo(window, QPoint(0, 0));
	info.x = at.x();
	info.y = at.y();
	info.width = widget->width();
	info.height = widget->height();
	if (auto* button = qobject_cast<QPushButton*>(widget))
		info.isDefault = button->isDefault();
	info.accessibleDescription = widget->accessibleDescription().toStdString();
	info.hasFocus = widget->hasFocus();
	info.showsFocusRing = info.hasFocus && window->testAttribute(Qt::WA_KeyboardFocusChange);
	info.visible = widget->isVisibleTo(window);
	if (widget->autoFillBackground()) {
		const QColor color = widget->palette().color(QPalette::Window);
		info.red = color.red();
		info.green = color.green();
		info.blue = color.blue();
	}
	return info;
}

std::vector<ViewInfo> DescribeViews(const WindowFacts& window)
{
	std::vector<ViewInfo> views;
	for (const auto& view : display::query::Views(window.handle))
		views.push_back(Describe(window.widget, view));
	return views;
}

WindowInfo DescribeWindow(const WindowFacts& facts)
{
	QWidget* window = facts.widget;
	WindowInfo info;
	info.title = window->windowTitle().toStdString();
	info.visible = window->isVisible();
	info.active = window->isActiveWindow();
	const QRect geometry = window->geometry();
	info.x = geometry.x();
	info.y = geometry.y();
	info.width = geometry.width();
	info.height = geometry.height();
	info.accessibleName = window->accessibleName().toStdString();
	info.accessibleDescription = window->accessibleDescription().toStdString();
	info.type = facts.type;
	info.flags = facts.flags;
	return info;
}

AlertInfo DescribeAlert(const display::query::AlertFacts& alert)
{
	AlertInfo info;
	info.title = alert.widget->windowTitle().toStdString();
	info.text = alert.description.text;
	info.widthMode = alert.description.widthMode;
	info.type = alert.description.type;
	for (QPushButton* button : alert.buttons) {
		info.labels.push_back(button->text().toStdString());
		info.buttonWidths.push_back(button->width());
	}
	for (QLabel* label : alert.widget->findChildren<QLabel*>())
		if (!label->pixmap().isNull())
			info.iconName = label->accessibleName().toStdString();
	return info;
}

// A click where a player would click: in the middle of the widget, through its window.
bool Click(QWidget* widget)
{
	QWidget* top = widget->window();
	QWindow* handle = top->windowHandle();
	if (handle == nullptr || !widget->isVisible())
		return false;
	const QPoint at = widget->mapTo(top, widget->rect().center());
	QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
	return true;
}

QPushButton* FindButton(const WindowFacts& window, const std::string& labelOrName)
{
	const QString wanted = QString::fromStdString(labelOrName);
	const auto views = display::query::Views(window.handle);
	for (const auto& view : views)
		if (view.kind == display::ViewKind::Button && view.widget->isVisible()
		    && static_cast<QPushButton*>(view.widget)->text() == wanted)
			return static_cast<QPushButton*>(view.widget);
	for (const auto& view : views)
		if (view.kind == display::ViewKind::Button && view.widget->isVisible()
		    && view.name == labelOrName)
			return static_cast<QPushButton*>(view.widget);
	return nullptr;
}

// The window's view with the kit name, or null.
QWidget* FindNamedView(const WindowFacts& window, const std::string& name)
{
	for (const auto& view : display::query::Views(window.handle))
		if (view.name == name)
			return view.widget;
	return nullptr;
}

bool KeyFor(const std::string& name, Qt::Key* key)
{
	if (name == "Return")
		*key = Qt::Key_Return;
	else if (name == "Escape")
		*key = Qt::Key_Escape;
	else if (name == "Tab")
		*key = Qt::Key_Tab;
	else if (name == "F10")
		*key = Qt::Key_F10;
	else if (name == "KeypadEnter")
		*key = Qt::Key_Enter;
	else
		return false;
	return true;
}

} // namespace

Robot::Robot(std::chrono::milliseconds timeout) : fTimeout(timeout) {}

bool Robot::Eventually(const std::function<bool()>& check, const std::string& what)
{
	const auto deadline = Clock::now() + fTimeout;
	while (true) {
		const uint64 changes = kit::Activity::Changes();
		if (OnDisplay<bool>([&] {
			    QCoreApplication::processEvents();
			    return check();
		    }))
			return true;
		if (Clock::now() >= deadline) {
			ADD_FAILURE() << "robot: timed out after " << fTimeout.count() << " ms waiting for "
			              << what;
			return false;
		}
		// Woken by any looper's progress; the short bound catches display-only changes.
		kit::Activity::WaitChange(changes, 20000);
	}
}

bool Robot::WaitIdle()
{
	const auto deadline = Clock::now() + fTimeout;
	int quietRounds = 0;
	while (quietRounds < 2) {
		const uint64 changes = kit::Activity::Changes();
		OnDisplay([] { QCoreApplication::processEvents(); });
		if (kit::Activity::Busy() == 0 && kit::Activity::Changes() == changes) {
			quietRounds++;
			continue;
		}
		quietRounds = 0;
		if (Clock::now() >= deadline) {
			ADD_FAILURE() << "robot: the loopers did not become idle within " << fTimeout.count()
			              << " ms";
			return false;
		}
		kit::Activity::WaitQuiet(20000);
	}
	return true;
}

std::vector<WindowInfo> Robot::VisibleWindows()
{
	std::vector<WindowInfo> windows;
	OnDisplay([&] {
		for (const WindowFacts& window : display::query::Windows(true))
			windows.push_back(DescribeWindow(window));
	});
	return windows;
}

bool Robot::WaitForWindow(const std::string& title, WindowInfo* info)
{
	return Eventually(
	    [&] {
		    WindowFacts window;
		    if (!FindTopLevel(title, true, &window))
			    return false;
		    if (info != nullptr)
			    *info = DescribeWindow(window);
		    return true;
	    },
	    "a visible window titled \"" + title + "\"");
}

bool Robot::WaitForWindowGone(const std::string& title)
{
	return Eventually([&] { return FindTopLevel(title, true) == nullptr; },
	                  "no visible window titled \"" + title + "\"");
}

bool Robot::IsVisible(const std::string& title)
{
	return OnDisplay<bool>([&] { return FindTopLevel(title, true) != nullptr; });
}

int Robot::CountWindows(const std::string& title)
{
	return OnDisplay<int>([&] {
		int count = 0;
		for (const WindowFacts& window : display::query::Windows(true))
			count += window.widget->windowTitle() == QString::fromStdString(title) ? 1 : 0;
		return count;
	});
}

bool Robot::PressNoWait(const std::string& title, const std::string& labelOrName)
{
	if (!WaitForWindow(title))
		return false;
	bool pressed = false;
	const bool found = Eventually(
	    [&] {
		    WindowFacts window;
		    QPushButton* button =
		        FindTopLevel(title, true, &window) ? FindButton(window, labelOrName) : nullptr;
		    if (button == nullptr)
			    return false;
		    pressed = Click(button);
		    return true;
	    },
	    "a button \"" + labelOrName + "\" in \"" + title + "\"");
	return found && pressed;
}

bool Robot::Press(const std::string& title, const std::string& labelOrName)
{
	return PressNoWait(title, labelOrName) && WaitIdle();
}

bool Robot::Type(const std::string& title, const std::string& text, const std::string& viewName)
{
	if (!WaitForWindow(title))
		return false;
	const bool typed = OnDisplay<bool>([&] {
		WindowFacts window;
		if (!FindTopLevel(title, true, &window))
			return false;
		QWidget* target =
		    viewName.empty() ? window.widget->focusWidget() : FindNamedView(window, viewName);
		if (target == nullptr || target->window()->windowHandle() == nullptr)
			return false;
		if (!target->hasFocus())
			target->setFocus(Qt::MouseFocusReason);
		QWindow* handle = target->window()->windowHandle();
		for (char c : text) {
			if (c == '\n')
				QTest::keyClick(handle, Qt::Key_Return, Qt::ShiftModifier);
			else
				QTest::keyClick(handle, c);
		}
		return true;
	});
	if (!typed)
		ADD_FAILURE() << "robot: no text field to type into in \"" << title << "\"";
	return typed && WaitIdle();
}

bool Robot::PressKey(const std::string& title, const std::string& keyName)
{
	Qt::Key key;
	if (!KeyFor(keyName, &key)) {
		ADD_FAILURE() << "robot: unknown key " << keyName;
		return false;
	}
	if (!WaitForWindow(title))
		return false;
	const bool sent = OnDisplay<bool>([&] {
		QWidget* window = FindTopLevel(title, true);
		if (window == nullptr || window->windowHandle() == nullptr)
			return false;
		QTest::keyClick(window->windowHandle(), key);
		return true;
	});
	return sent && WaitIdle();
}

std::string Robot::OpenMenu()
{
	WaitIdle();
	return OnDisplay<std::string>([] {
		auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
		return menu == nullptr ? std::string() : menu->title().toStdString();
	});
}

bool Robot::ChooseMenu(const std::string& title, const std::string& menuName,
                       const std::string& item)
{
	if (!WaitForWindow(title))
		return false;
	QPointer<QMenu> menu;
	const bool opened = Eventually(
	    [&] {
		    QWidget* window = FindTopLevel(title, true);
		    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
		    if (bar == nullptr)
			    return false;
		    for (QAction* action : bar->actions()) {
			    if (action->text() != QString::fromStdString(menuName) || !action->menu())
				    continue;
			    menu = action->menu();
			    if (!menu->isVisible()) {
				    const QPoint at = bar->actionGeometry(action).center();
				    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
				                      bar->mapTo(window, at));
			    }
			    return menu->isVisible();
		    }
		    return false;
	    },
	    "the menu \"" + menuName + "\" of \"" + title + "\" to open");
	if (!opened)
		return false;
	const bool chosen = Eventually(
	    [&] {
		    if (menu.isNull() || menu->windowHandle() == nullptr)
			    return false;
		    for (QAction* action : menu->actions()) {
			    if (action->text() != QString::fromStdString(item))
				    continue;
			    const QPoint at = menu->actionGeometry(action).center();
			    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
			    return true;
		    }
		    return false;
	    },
	    "the item \"" + item + "\" in the menu \"" + menuName + "\"");
	return chosen && WaitIdle();
}

std::vector<std::string> Robot::MenuItems(const std::string& title, const std::string& menuName)
{
	std::vector<std::string> items;
	OnDisplay([&] {
		QWidget* window = FindTopLevel(title, false);
		auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
		if (bar == nullptr)
			return;
		for (QAction* action : bar->actions())
			if (action->text() == QString::fromStdString(menuName) && action->menu())
				for (QAction* item : action->menu()->actions())
					items.push_back(item->text().toStdString());
	});
	return items;
}

bool Robot::Close(const std::string& title)
{
	const bool closed = OnDisplay<bool>([&] {
		QWidget* window = FindTopLevel(title, true);
		if (window == nullptr || window->windowHandle() == nullptr)
			return false;
		// Through the window system, as the close box would.
		window->windowHandle()->close();
		return true;
	});
	if (!closed)
		ADD_FAILURE() << "robot: no visible window \"" << title << "\" to close";
	return closed && WaitIdle();
}

bool Robot::WaitForAlert(AlertInfo* info)
{
	return Eventually(
	    [&] {
		    display::query::AlertFacts alert;
		    if (!display::query::TopAlert(&alert))
			    return false;
		    if (info != nullptr)
			    *info = DescribeAlert(alert);
		    return true;
	    },
	    "an alert");
}

bool Robot::Answer(const std::string& label, AlertInfo* info)
{
	AlertInfo seen;
	bool clicked = false;
	QPointer<QWidget> answered;
	const bool found = Eventually(
	    [&] {
		    display::query::AlertFacts alert;
		    if (!display::query::TopAlert(&alert))
			    return false;
		    seen = DescribeAlert(alert);
		    for (QPushButton* button : alert.buttons)
			    if (button->text() == QString::fromStdString(label)) {
				    answered = alert.widget;
				    clicked = Click(button);
				    return true;
			    }
		    return true;
	    },
	    "an alert to answer with \"" + label + "\"");
	if (info != nullptr)
		*info = seen;
	if (found && !clicked)
		ADD_FAILURE() << "robot: the alert \"" << seen.title << "\" (\"" << seen.text
		              << "\") has no button \"" << label << "\"";
	if (!found || !clicked)
		return false;
	// The press counts once the alert has gone.
	return Eventually([&] { return answered.isNull() || !answered->isVisible(); },
	                  "the alert \"" + seen.title + "\" to close after \"" + label + "\"")
	       && WaitIdle();
}

bool Robot::AnswerByKey(const std::string& keyName, AlertInfo* info)
{
	Qt::Key key;
	if (!KeyFor(keyName, &key)) {
		ADD_FAILURE() << "robot: unknown key " << keyName;
		return false;
	}
	const bool sent = Eventually(
	    [&] {
		    display::query::AlertFacts alert;
		    if (!display::query::TopAlert(&alert) || alert.widget->windowHandle() == nullptr)
			    return false;
		    if (info != nullptr)
			    *info = DescribeAlert(alert);
		    QTest::keyClick(alert.widget->windowHandle(), key);
		    return true;
	    },
	    "an alert to send " + keyName + " to");
	return sent && WaitIdle();
}

int Robot::CountAlerts()
{
	return OnDisplay<int>([] { return int(display::CountAlerts()); });
}

Holdings Robot::Held()
{
	Holdings held;
	WaitIdle();
	OnDisplay([&] { held.display = display::query::Held(); });
	held.loopers = kit::LooperRegistry::Count();
	return held;
}

std::ostream& operator<<(std::ostream& out, const Holdings& held)
{
	const display::query::Holdings& d = held.display;
	return out << "{widgets " << d.widgets << ", windows " << d.windows << ", views " << d.views
	           << ", menus " << d.menus << ", alerts " << d.alerts << ", reading orders "
	           << d.readingOrders << ", refused owners " << d.refusedOwners << ", cached pictures "
	           << d.cachedPictures << " KiB, loopers " << held.loopers << "}";
}

std::vector<ViewInfo> Robot::Views(const std::string& title)
{
	std::vector<ViewInfo> views;
	OnDisplay([&] {
		WindowFacts window;
		if (FindTopLevel(title, false, &window))
			views = DescribeViews(window);
	});
	return views;
}

bool Robot::FindView(const std::string& title, const std::string& nameOrLabel, ViewInfo* info)
{
	for (const ViewInfo& view : Views(title))
		if (view.name == nameOrLabel || view.text == nameOrLabel) {
			if (info != nullptr)
				*info = view;
			return true;
		}
	return false;
}

bool Robot::FindWindow(const std::string& title, WindowInfo* info)
{
	return OnDisplay<bool>([&] {
		WindowFacts window;
		if (!FindTopLevel(title, false, &window))
			return false;
		if (info != nullptr)
			*info = DescribeWindow(window);
		return true;
	});
}

bool Robot::WaitsForFirstPaint(int64 window)
{
	return OnDisplay<bool>([&] { return display::query::WaitsForFirstPaint(window); });
}

bool Robot::WaitBuiltUnasked(int64 window)
{
	return Eventually([&] { return !display::query::WaitsForFirstPaint(window); },
	                  "the window built after the first paint");
}

bool Robot::Grab(const std::string& title, const std::string& path)
{
	return OnDisplay<bool>([&] {
		QWidget* window = FindTopLevel(title, false);
		return window != nullptr && window->grab().save(QString::fromStdString(path));
	});
}

} // namespace robot
