// The display's windows, views and menus: the widgets behind the kit's objects.
#include <cmath>

#include <QFontMetricsF>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

#include "DeferredWindows.h"
#include "DisplayState.h"
#include "KitAccessible.h"
#include "KitTextEdit.h"

namespace display {

namespace {

QWidget* WidgetFor(Handle view)
{
	auto it = Shared().views.find(view);
	return it == Shared().views.end() ? nullptr : it->second.widget.data();
}

KitWindow* WindowFor(Handle window)
{
	auto it = Shared().windows.find(window);
	return it == Shared().windows.end() ? nullptr : it->second.widget.data();
}

// The window a view or menu was made in, known before its widget is built; 0 for none.
Handle WindowOfView(Handle view)
{
	auto it = Shared().views.find(view);
	return it == Shared().views.end() ? 0 : it->second.window;
}

Handle WindowOfMenu(Handle menu)
{
	auto it = Shared().menus.find(menu);
	return it == Shared().menus.end() ? 0 : it->second.window;
}

void FitWindow(KitWindow* window, uint32 flags, Geometry content)
{
	const QRect rect = ScaledRect(content);
	window->setGeometry(rect);
	if (flags & B_NOT_RESIZABLE)
		window->setFixedSize(rect.size());
}

KitWindow* OwningWindow(QWidget* widget)
{
	return dynamic_cast<KitWindow*>(widget ? widget->window() : nullptr);
}

QWidget* MakeButton(QWidget* parent, const ViewSpec& desc)
{
	auto* button = new QPushButton(QString::fromStdString(desc.text), parent);
	button->setAutoDefault(false);
	const int32 token = desc.invokeToken;
	QObject::connect(button, &QPushButton::clicked, button, [button, token] {
		if (KitWindow* window = OwningWindow(button))
			window->Report(Input::Invoke, token);
	});
	if (KitWindow* window = OwningWindow(parent)) {
		if (desc.isDefault)
			window->SetDefaultButton(button);
		window->SetCancelButton(button, desc.isCancel);
	}
	return button;
}

QWidget* MakeLabel(QWidget* parent, const ViewSpec& desc)
{
	auto* label = new QLabel(QString::fromStdString(desc.text), parent);
	label->setTextFormat(Qt::PlainText);
	// A view one line high shows its line from its top edge: frames that share an edge
	// overlap by a row, and the view below would cover the descenders. Decided in the kit's
	// measure, so that a larger font keeps the alignment.
	const bool oneLine =
	    desc.geometry.height <= int(std::ceil(QFontMetricsF(LayoutFont()).height())) + 1;
	label->setAlignment(Qt::AlignLeft | (oneLine ? Qt::AlignTop : Qt::AlignVCenter));
	label->setAccessibleName(label->text());
	// A label only shows text; clicks go to whatever lies below it, as on the original.
	label->setAttribute(Qt::WA_TransparentForMouseEvents);
	return label;
}

QWidget* MakeWidget(QWidget* parent, const ViewSpec& desc)
{
	switch (desc.kind) {
	case ViewKind::String:
		return MakeLabel(parent, desc);
	case ViewKind::Text: {
		auto* edit = new KitTextEdit(parent);
		edit->setPlainText(QString::fromStdString(desc.text));
		edit->setAccessibleName(QString::fromStdString(desc.name));
		return edit;
	}
	case ViewKind::Button:
		return MakeButton(parent, desc);
	case ViewKind::MenuBar: {
		auto* bar = new QMenuBar(parent);
		bar->setNativeMenuBar(false);
		bar->setAccessibleName(QString::fromStdString(desc.name));
		return bar;
	}
	case ViewKind::Plain:
		break;
	}
	return new QWidget(parent);
}

// The handles of a window's views and menus go with it; Qt deletes their widgets.
void ForgetContents(Handle handle, KitWindow* window)
{
	State& state = Shared();
	// A widget not there yet may be one whose window waits for its build.
	const auto gone = [handle](Handle owner, bool missing) {
		return owner == handle || (missing && !DeferredWindows::Waits(owner));
	};
	for (auto it = state.views.begin(); it != state.views.end();) {
		if (gone(it->second.window, it->second.widget.isNull()))
			it = state.views.erase(it);
		else
			++it;
	}
	for (auto it = state.menus.begin(); it != state.menus.end();) {
		QWidget* parent = it->second.menu.isNull() ? nullptr : it->second.menu->parentWidget();
		if (gone(it->second.window, parent == nullptr) || (parent && parent->window() == window))
			it = state.menus.erase(it);
		else
			++it;
	}
}

void BuildWindow(Handle handle, const std::string& title, Geometry content, uint32 flags,
                 InputSink sink)
{
	auto* window = new KitWindow(std::move(sink), flags);
	window->setWindowTitle(QString::fromStdString(title));
	window->setAccessibleName(window->windowTitle());
	ApplyLook(window);
	FitWindow(window, flags, content);
	SetBackground(window, ViewColor(QColor(kGrey, kGrey, kGrey)));
	Shared().windows[handle].widget = window;
}

void BuildView(Handle handle, Handle window, Handle parent, const ViewSpec& desc)
{
	QWidget* parentWidget = parent != 0 ? WidgetFor(parent) : WindowFor(window);
	if (parentWidget == nullptr)
		return;
	QWidget* widget = MakeWidget(parentWidget, desc);
	widget->setObjectName(QString::fromStdString(desc.name));
	widget->setGeometry(ScaledRect(desc.geometry));
	if (desc.hasColor)
		SetBackground(widget, ViewColor(QColor(desc.red, desc.green, desc.blue, desc.alpha)));
	widget->show();
	Shared().views[handle].widget = widget;
}

void BuildMenu(Handle handle, Handle menuBar, const std::string& title)
{
	auto* bar = qobject_cast<QMenuBar*>(WidgetFor(menuBar));
	if (bar == nullptr)
		return;
	QMenu* menu = bar->addMenu(QString::fromStdString(title));
	// A menu is a window of its own: it takes the look from no parent.
	ApplyLook(menu);
	menu->setObjectName(QString::fromStdString(title));
	menu->setAccessibleName(menu->title());
	Shared().menus[handle].menu = menu;
}

// Told only when they change: a screen reader hears of every change, and a move or a trade
// sets every text and description of the main window, most of them to what they were.
void SetAccessibleNameIfNew(QWidget* widget, const QString& name)
{
	if (widget->accessibleName() != name)
		widget->setAccessibleName(name);
}

void SetAccessibleDescriptionIfNew(QWidget* widget, const QString& description)
{
	if (widget->accessibleDescription() != description)
		widget->setAccessibleDescription(description);
}

void ShowText(Handle view, const std::string& text)
{
	QWidget* widget = WidgetFor(view);
	const QString value = QString::fromStdString(text);
	if (auto* label = qobject_cast<QLabel*>(widget)) {
		label->setText(value);
		SetAccessibleNameIfNew(label, value);
	} else if (auto* button = qobject_cast<QPushButton*>(widget)) {
		// A button is named by its text, and tells of a new one itself: a name set as well
		// would tell it twice.
		button->setText(value);
	} else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
		edit->setPlainText(value);
	}
}

// The screen reader reads the views in this order, and Tab goes the same way from one control
// to the next.
void OrderViews(const std::vector<Handle>& views)
{
	std::vector<QWidget*> children;
	QWidget* parent = nullptr;
	for (Handle view : views) {
		QWidget* widget = WidgetFor(view);
		if (widget == nullptr || (parent != nullptr && widget->parentWidget() != parent))
			continue;
		parent = widget->parentWidget();
		children.push_back(widget);
	}
	if (parent != nullptr)
		SetAccessibleReadingOrder(parent, children);
	QWidget* previous = nullptr;
	for (QWidget* child : children) {
		if ((child->focusPolicy() & Qt::TabFocus) == 0)
			continue;
		if (previous != nullptr)
			QWidget::setTabOrder(previous, child);
		previous = child;
	}
}

// Made at once, a view or menu that could not be is forgotten and named by 0.
template <typename Records>
Handle KeptIfMade(Records& records, Handle handle, Handle window, bool made)
{
	if (made || DeferredWindows::Waits(window))
		return handle;
	records.erase(handle);
	return 0;
}

} // namespace

Handle CreateWindow(const std::string& title, Geometry content, int32 type, uint32 flags,
                    InputSink sink)
{
	Handle handle = 0;
	Call([&] {
		handle = Shared().nextHandle++;
		Shared().windows[handle] = WindowRecord{nullptr, type, flags};
		if (!DeferredWindows::Defers()) {
			BuildWindow(handle, title, content, flags, std::move(sink));
			return;
		}
		DeferredWindows::Defer(handle, [handle, title, content, flags, sink]() {
			BuildWindow(handle, title, content, flags, sink);
		});
	});
	return handle;
}

void DestroyWindow(Handle window)
{
	Call([&] {
		DeferredWindows::Build(window);
		KitWindow* widget = WindowFor(window);
		Shared().windows.erase(window);
		if (widget == nullptr)
			return;
		ForgetContents(window, widget);
		widget->hide();
		delete widget;
	});
}

void SetWindowTitle(Handle window, const std::string& title)
{
	Post([window, title] {
		DeferredWindows::Run(window, [window, title] {
			if (KitWindow* widget = WindowFor(window)) {
				widget->setWindowTitle(QString::fromStdString(title));
				SetAccessibleNameIfNew(widget, widget->windowTitle());
			}
		});
	});
}

void SetWindowDescription(Handle window, const std::string& description)
{
	Post([window, description] {
		DeferredWindows::Run(window, [window, description] {
			if (KitWindow* widget = WindowFor(window))
				SetAccessibleDescriptionIfNew(widget, QString::fromStdString(description));
		});
	});
}

void SetWindowVisible(Handle window, bool visible)
{
	Post([window, visible] {
		DeferredWindows::Build(window);
		auto it = Shared().windows.find(window);
		if (it == Shared().windows.end())
			return;
		if (KitWindow* widget = it->second.widget.data()) {
			if (visible) {
				it->second.shown = ++Shared().showings;
				if (it->second.parent != 0)
					StayOver(widget, ParentFor(it->second.parent));
			}
			widget->setVisible(visible);
			if (visible) {
				widget->raise();
				DeferredWindows::Activate(widget);
			}
		}
	});
}

void SetWindowGeometry(Handle window, Geometry content)
{
	Call([&] {
		DeferredWindows::Run(window, [window, content] {
			auto it = Shared().windows.find(window);
			if (it == Shared().windows.end() || it->second.widget.isNull())
				return;
			KitWindow* widget = it->second.widget.data();
			widget->setMinimumSize(0, 0);
			widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
			FitWindow(widget, it->second.flags, content);
		});
	});
}

void SetWindowParent(Handle window, Handle parent)
{
	Post([window, parent] {
		auto it = Shared().windows.find(window);
		if (it != Shared().windows.end())
			it->second.parent = parent;
	});
}

QWidget* ParentFor(Handle window)
{
	const auto& windows = Shared().windows;
	auto asked = windows.find(window);
	if (asked != windows.end() && !asked->second.widget.isNull()
	    && asked->second.widget->isVisible())
		return asked->second.widget.data();
	QWidget* latest = nullptr;
	uint64 when = 0;
	for (const auto& [handle, record] : windows)
		if (!record.widget.isNull() && record.widget->isVisible() && record.shown >= when) {
			latest = record.widget.data();
			when = record.shown;
		}
	return latest;
}

void StayOver(QWidget* widget, QWidget* parent)
{
	if (parent == nullptr || parent == widget)
		return;
	// A dialog to the window manager: placed by its parent, kept over it, not in the task bar.
	if (widget->windowType() != Qt::Dialog) {
		const QRect geometry = widget->geometry();
		widget->setWindowFlags((widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
		widget->setGeometry(geometry);
	}
	widget->winId();
	parent->winId();
	widget->windowHandle()->setTransientParent(parent->windowHandle());
}

Handle CreateView(Handle window, Handle parent, const ViewSpec& desc)
{
	Handle handle = 0;
	Call([&] {
		handle = Shared().nextHandle++;
		Shared().views[handle] = ViewRecord{nullptr, window, desc.kind, desc.name};
		DeferredWindows::Run(
		    window, [handle, window, parent, desc] { BuildView(handle, window, parent, desc); });
		handle = KeptIfMade(Shared().views, handle, window, WidgetFor(handle) != nullptr);
	});
	return handle;
}

void DestroyView(Handle view)
{
	Call([&] {
		DeferredWindows::Build(WindowOfView(view));
		QWidget* widget = WidgetFor(view);
		Shared().views.erase(view);
		delete widget;
	});
}

void SetViewGeometry(Handle view, Geometry geometry)
{
	Post([view, geometry] {
		DeferredWindows::Run(WindowOfView(view), [view, geometry] {
			if (QWidget* widget = WidgetFor(view))
				widget->setGeometry(ScaledRect(geometry));
		});
	});
}

void SetViewText(Handle view, const std::string& text)
{
	Post([view, text] {
		DeferredWindows::Run(WindowOfView(view), [view, text] { ShowText(view, text); });
	});
}

std::string ViewText(Handle view)
{
	std::string text;
	Call([&] {
		DeferredWindows::Build(WindowOfView(view));
		text = TextOf(WidgetFor(view)).toStdString();
	});
	return text;
}

void SetViewColor(Handle view, uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	Call([&] {
		DeferredWindows::Run(WindowOfView(view), [view, red, green, blue, alpha] {
			if (QWidget* widget = WidgetFor(view))
				SetBackground(widget, ViewColor(QColor(red, green, blue, alpha)));
		});
	});
}

// Posted like a text: a window tells its views' descriptions with every change of its texts,
// and waiting for each would hold the rest of the move (its alerts) behind the display.
void SetViewDescription(Handle view, const std::string& description)
{
	Post([view, description] {
		DeferredWindows::Run(WindowOfView(view), [view, description] {
			if (QWidget* widget = WidgetFor(view))
				SetAccessibleDescriptionIfNew(widget, QString::fromStdString(description));
		});
	});
}

void SetViewStatusBar(Handle view)
{
	Call([&] {
		DeferredWindows::Run(WindowOfView(view), [view] {
			if (QWidget* widget = WidgetFor(view))
				MarkAccessibleStatusBar(widget);
		});
	});
}

// Qt tells a label's buddy as the buddy's labelled-by relation and the label's label-for.
void SetViewLabel(Handle view, Handle label)
{
	Call([&] {
		const Handle window = WindowOfView(view);
		if (WindowOfView(label) != window)
			DeferredWindows::Build(WindowOfView(label));
		DeferredWindows::Run(window, [view, label] {
			auto* caption = qobject_cast<QLabel*>(WidgetFor(label));
			QWidget* widget = WidgetFor(view);
			if (caption == nullptr || widget == nullptr)
				return;
			caption->setBuddy(widget);
			// A field is named by its question; a value keeps its own text as its name.
			if (qobject_cast<QPlainTextEdit*>(widget) != nullptr)
				widget->setAccessibleName(caption->text());
		});
	});
}

void SetReadingOrder(const std::vector<Handle>& views)
{
	Call([&] {
		const Handle window = views.empty() ? 0 : WindowOfView(views.front());
		for (Handle view : views)
			if (WindowOfView(view) != window)
				DeferredWindows::Build(WindowOfView(view));
		DeferredWindows::Run(window, [views] { OrderViews(views); });
	});
}

void SetButtonRole(Handle button, bool isDefault, bool isCancel)
{
	Call([&] {
		DeferredWindows::Run(WindowOfView(button), [button, isDefault, isCancel] {
			auto* widget = qobject_cast<QPushButton*>(WidgetFor(button));
			KitWindow* window = OwningWindow(widget);
			if (widget == nullptr || window == nullptr)
				return;
			if (isDefault)
				window->SetDefaultButton(widget);
			else if (window->DefaultButton() == widget)
				window->SetDefaultButton(nullptr);
			widget->setDefault(isDefault);
			window->SetCancelButton(widget, isCancel);
		});
	});
}

void FocusView(Handle view)
{
	Call([&] {
		DeferredWindows::Run(WindowOfView(view), [view] {
			if (QWidget* widget = WidgetFor(view))
				widget->setFocus(Qt::OtherFocusReason);
		});
	});
}

Handle AddMenu(Handle menuBar, const std::string& title)
{
	Handle handle = 0;
	Call([&] {
		const Handle window = WindowOfView(menuBar);
		handle = Shared().nextHandle++;
		Shared().menus[handle] = MenuRecord{nullptr, window};
		DeferredWindows::Run(window,
		                     [handle, menuBar, title] { BuildMenu(handle, menuBar, title); });
		handle = KeptIfMade(Shared().menus, handle, window, !Shared().menus[handle].menu.isNull());
	});
	return handle;
}

void AddMenuItem(Handle menu, const std::string& label, int32 invokeToken)
{
	Call([&] {
		DeferredWindows::Run(WindowOfMenu(menu), [menu, label, invokeToken] {
			auto it = Shared().menus.find(menu);
			if (it == Shared().menus.end() || it->second.menu.isNull())
				return;
			QMenu* qmenu = it->second.menu.data();
			QAction* action = qmenu->addAction(QString::fromStdString(label));
			QObject::connect(action, &QAction::triggered, qmenu, [qmenu, invokeToken] {
				if (KitWindow* window = OwningWindow(qmenu->parentWidget()))
					window->Report(Input::Invoke, invokeToken);
			});
		});
	});
}

} // namespace display
