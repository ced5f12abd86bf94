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
#include "OnDisplay.h"
#include "qt/Display.h"
#include "qt/KitAlert.h"

namespace robot {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<QWidget*> KitWindows(bool visibleOnly)
{
	std::vector<QWidget*> windows;
	for (QWidget* widget : QApplication::topLevelWidgets())
		if (widget->property("kitWindow").toBool() && (!visibleOnly || widget->isVisible()))
			windows.push_back(widget);
	std::sort(windows.begin(), windows.end(), [](QWidget* a, QWidget* b) {
		return a->property("kitSerial").toLongLong() < b->property("kitSerial").toLongLong();
	});
	return windows;
}

QWidget* FindTopLevel(const std::string& title, bool visibleOnly)
{
	const QString wanted = QString::fromStdString(title);
	for (QWidget* window : KitWindows(true))
		if (window->windowTitle() == wanted)
			return window;
	if (!visibleOnly)
		for (QWidget* window : KitWindows(false))
			if (window->windowTitle() == wanted)
				return window;
	return nullptr;
}

std::vector<QWidget*> KitViews(QWidget* window)
{
	std::vector<QWidget*> views;
	for (QWidget* child : window->findChildren<QWidget*>())
		if (child->property("kitView").isValid())
			views.push_back(child);
	return views;
}

std::string KindName(int kind)
{
	switch (display::ViewKind(kind)) {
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

std::string TextOf(QWidget* widget)
{
	if (auto* label = qobject_cast<QLabel*>(widget))
		return label->text().toStdString();
	if (auto* button = qobject_cast<QPushButton*>(widget))
		return button->text().toStdString();
	if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
		return edit->toPlainText().toStdString();
	return "";
}

ViewInfo Describe(QWidget* window, QWidget* widget)
{
	ViewInfo info;
	info.name = widget->objectName().toStdString();
	info.kind = KindName(widget->property("kitView").toInt());
	info.text = TextOf(widget);
	info.accessibleName = widget->accessibleName().toStdString();
	const QPoint at = widget->mapTo(window, QPoint(0, 0));
	info.x = at.x();
	info.y = at.y();
	info.width = widget->width();
	info.height = widget->height();
	if (auto* button = qobject_cast<QPushButton*>(widget))
		info.isDefault = button->isDefault();
	info.hasFocus = widget->hasFocus();
	info.visible = widget->isVisibleTo(window);
	if (widget->autoFillBackground()) {
		const QColor color = widget->palette().color(QPalette::Window);
		info.red = color.red();
		info.green = color.green();
		info.blue = color.blue();
	}
	return info;
}

WindowInfo DescribeWindow(QWidget* window)
{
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
	info.type = window->property("kitType").toInt();
	info.flags = window->property("kitFlags").toUInt();
	return info;
}

// Of several open alerts only the newest takes input, as a player sees it.
KitAlert* NewestAlert()
{
	KitAlert* newest = KitAlert::Newest();
	return newest != nullptr && newest->isVisible() ? newest : nullptr;
}

AlertInfo DescribeAlert(KitAlert* alert)
{
	AlertInfo info;
	info.title = alert->windowTitle().toStdString();
	info.text = alert->property("kitText").toString().toStdString();
	info.widthMode = alert->property("kitWidthMode").toInt();
	info.type = alert->property("kitType").toInt();
	for (QPushButton* button : alert->findChildren<QPushButton*>()) {
		info.labels.push_back(button->text().toStdString());
		info.buttonWidths.push_back(button->width());
	}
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

QPushButton* FindButton(QWidget* window, const std::string& labelOrName)
{
	const QString wanted = QString::fromStdString(labelOrName);
	const auto buttons = window->findChildren<QPushButton*>();
	for (QPushButton* button : buttons)
		if (button->text() == wanted && button->isVisible())
			return button;
	for (QPushButton* button : buttons)
		if (button->objectName() == wanted && button->isVisible())
			return button;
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
		for (QWidget* window : KitWindows(true))
			windows.push_back(DescribeWindow(window));
	});
	return windows;
}

bool Robot::WaitForWindow(const std::string& title, WindowInfo* info)
{
	return Eventually(
	    [&] {
		    QWidget* window = FindTopLevel(title, true);
		    if (window != nullptr && info != nullptr)
			    *info = DescribeWindow(window);
		    return window != nullptr;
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
		for (QWidget* window : KitWindows(true))
			count += window->windowTitle() == QString::fromStdString(title) ? 1 : 0;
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
		    QWidget* window = FindTopLevel(title, true);
		    QPushButton* button = window ? FindButton(window, labelOrName) : nullptr;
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
		QWidget* window = FindTopLevel(title, true);
		QWidget* target = window ? window->focusWidget() : nullptr;
		if (!viewName.empty() && window != nullptr)
			target = window->findChild<QWidget*>(QString::fromStdString(viewName));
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
		    KitAlert* alert = NewestAlert();
		    if (alert != nullptr && info != nullptr)
			    *info = DescribeAlert(alert);
		    return alert != nullptr;
	    },
	    "an alert");
}

bool Robot::Answer(const std::string& label, AlertInfo* info)
{
	AlertInfo seen;
	bool clicked = false;
	QPointer<KitAlert> answered;
	const bool found = Eventually(
	    [&] {
		    KitAlert* alert = NewestAlert();
		    if (alert == nullptr)
			    return false;
		    seen = DescribeAlert(alert);
		    for (QPushButton* button : alert->findChildren<QPushButton*>())
			    if (button->text() == QString::fromStdString(label)) {
				    answered = alert;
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
		    KitAlert* alert = NewestAlert();
		    if (alert == nullptr || alert->windowHandle() == nullptr)
			    return false;
		    if (info != nullptr)
			    *info = DescribeAlert(alert);
		    QTest::keyClick(alert->windowHandle(), key);
		    return true;
	    },
	    "an alert to send " + keyName + " to");
	return sent && WaitIdle();
}

int Robot::CountAlerts()
{
	return OnDisplay<int>([] { return int(KitAlert::CountOpen()); });
}

std::vector<ViewInfo> Robot::Views(const std::string& title)
{
	std::vector<ViewInfo> views;
	OnDisplay([&] {
		if (QWidget* window = FindTopLevel(title, false))
			for (QWidget* widget : KitViews(window))
				views.push_back(Describe(window, widget));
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
		QWidget* window = FindTopLevel(title, false);
		if (window != nullptr && info != nullptr)
			*info = DescribeWindow(window);
		return window != nullptr;
	});
}

bool Robot::Grab(const std::string& title, const std::string& path)
{
	return OnDisplay<bool>([&] {
		QWidget* window = FindTopLevel(title, false);
		return window != nullptr && window->grab().save(QString::fromStdString(path));
	});
}

} // namespace robot
