// The display's windows, views and menus: the widgets behind the kit's objects.
#include <cmath>

#include <QFontMetricsF>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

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

QRect ToRect(Geometry g)
{
	return QRect(g.x, g.y, std::max(g.width, 1), std::max(g.height, 1));
}

void FitWindow(KitWindow* window, uint32 flags, Geometry content)
{
	window->setGeometry(ToRect(content));
	if (flags & B_NOT_RESIZABLE)
		window->setFixedSize(std::max(content.width, 1), std::max(content.height, 1));
}

KitWindow* OwningWindow(QWidget* widget)
{
	return dynamic_cast<KitWindow*>(widget ? widget->window() : nullptr);
}

QWidget* MakeButton(QWidget* parent, const ViewSpec& desc)
{
	auto* button = new QPushButton(QString::fromStdString(desc.text), parent);
	button->setAutoDefault(false);
	button->setAccessibleName(button->text());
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
	// overlap by a row, and the view below would cover the descenders.
	const bool oneLine =
	    desc.geometry.height <= int(std::ceil(QFontMetricsF(PlainFont()).height())) + 1;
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
	for (auto it = state.views.begin(); it != state.views.end();) {
		if (it->second.widget.isNull() || it->second.window == handle)
			it = state.views.erase(it);
		else
			++it;
	}
	for (auto it = state.menus.begin(); it != state.menus.end();) {
		QWidget* parent = it->second.isNull() ? nullptr : it->second->parentWidget();
		if (parent == nullptr || parent->window() == window)
			it = state.menus.erase(it);
		else
			++it;
	}
}

} // namespace

Handle CreateWindow(const std::string& title, Geometry content, int32 type, uint32 flags,
                    InputSink sink)
{
	Handle handle = 0;
	Call([&] {
		auto* window = new KitWindow(std::move(sink), flags);
		window->setWindowTitle(QString::fromStdString(title));
		window->setAccessibleName(window->windowTitle());
		FitWindow(window, flags, content);
		SetBackground(window, QColor(kGrey, kGrey, kGrey));
		handle = Shared().nextHandle++;
		Shared().windows[handle] = WindowRecord{window, type, flags};
	});
	return handle;
}

void DestroyWindow(Handle window)
{
	Call([&] {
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
		if (KitWindow* widget = WindowFor(window)) {
			widget->setWindowTitle(QString::fromStdString(title));
			widget->setAccessibleName(widget->windowTitle());
		}
	});
}

void SetWindowVisible(Handle window, bool visible)
{
	Post([window, visible] {
		if (KitWindow* widget = WindowFor(window)) {
			widget->setVisible(visible);
			if (visible) {
				widget->raise();
				widget->activateWindow();
			}
		}
	});
}

void SetWindowGeometry(Handle window, Geometry content)
{
	Call([&] {
		auto it = Shared().windows.find(window);
		if (it == Shared().windows.end() || it->second.widget.isNull())
			return;
		KitWindow* widget = it->second.widget.data();
		widget->setMinimumSize(0, 0);
		widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
		FitWindow(widget, it->second.flags, content);
	});
}

Handle CreateView(Handle window, Handle parent, const ViewSpec& desc)
{
	Handle handle = 0;
	Call([&] {
		QWidget* parentWidget = parent != 0 ? WidgetFor(parent) : WindowFor(window);
		if (parentWidget == nullptr)
			return;
		QWidget* widget = MakeWidget(parentWidget, desc);
		widget->setObjectName(QString::fromStdString(desc.name));
		widget->setGeometry(ToRect(desc.geometry));
		if (desc.hasColor)
			SetBackground(widget, QColor(desc.red, desc.green, desc.blue, desc.alpha));
		widget->show();
		handle = Shared().nextHandle++;
		Shared().views[handle] = ViewRecord{widget, window, desc.kind, desc.name};
	});
	return handle;
}

void DestroyView(Handle view)
{
	Call([&] {
		QWidget* widget = WidgetFor(view);
		Shared().views.erase(view);
		delete widget;
	});
}

void SetViewGeometry(Handle view, Geometry geometry)
{
	Post([view, geometry] {
		if (QWidget* widget = WidgetFor(view))
			widget->setGeometry(ToRect(geometry));
	});
}

void SetViewText(Handle view, const std::string& text)
{
	Post([view, text] {
		QWidget* widget = WidgetFor(view);
		const QString value = QString::fromStdString(text);
		if (auto* label = qobject_cast<QLabel*>(widget)) {
			label->setText(value);
			label->setAccessibleName(value);
		} else if (auto* button = qobject_cast<QPushButton*>(widget)) {
			button->setText(value);
			button->setAccessibleName(value);
		} else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
			edit->setPlainText(value);
		}
	});
}

std::string ViewText(Handle view)
{
	std::string text;
	Call([&] { text = TextOf(WidgetFor(view)).toStdString(); });
	return text;
}

void SetViewColor(Handle view, uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	Call([&] {
		if (QWidget* widget = WidgetFor(view))
			SetBackground(widget, QColor(red, green, blue, alpha));
	});
}

void SetViewDescription(Handle view, const std::string& description)
{
	Call([&] {
		if (QWidget* widget = WidgetFor(view))
			widget->setAccessibleDescription(QString::fromStdString(description));
	});
}

// Qt tells a label's buddy as the buddy's labelled-by relation and the label's label-for.
void SetViewLabel(Handle view, Handle label)
{
	Call([&] {
		auto* caption = qobject_cast<QLabel*>(WidgetFor(label));
		QWidget* widget = WidgetFor(view);
		if (caption != nullptr && widget != nullptr)
			caption->setBuddy(widget);
	});
}

void SetReadingOrder(const std::vector<Handle>& views)
{
	Call([&] {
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
		// Tab goes the same way from one control to the next.
		QWidget* previous = nullptr;
		for (QWidget* child : children) {
			if ((child->focusPolicy() & Qt::TabFocus) == 0)
				continue;
			if (previous != nullptr)
				QWidget::setTabOrder(previous, child);
			previous = child;
		}
	});
}

void SetButtonRole(Handle button, bool isDefault, bool isCancel)
{
	Call([&] {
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
}

void FocusView(Handle view)
{
	Call([&] {
		if (QWidget* widget = WidgetFor(view))
			widget->setFocus(Qt::OtherFocusReason);
	});
}

Handle AddMenu(Handle menuBar, const std::string& title)
{
	Handle handle = 0;
	Call([&] {
		auto* bar = qobject_cast<QMenuBar*>(WidgetFor(menuBar));
		if (bar == nullptr)
			return;
		QMenu* menu = bar->addMenu(QString::fromStdString(title));
		menu->setObjectName(QString::fromStdString(title));
		menu->setAccessibleName(menu->title());
		handle = Shared().nextHandle++;
		Shared().menus[handle] = menu;
	});
	return handle;
}

void AddMenuItem(Handle menu, const std::string& label, int32 invokeToken)
{
	Call([&] {
		auto it = Shared().menus.find(menu);
		if (it == Shared().menus.end() || it->second.isNull())
			return;
		QMenu* qmenu = it->second.data();
		QAction* action = qmenu->addAction(QString::fromStdString(label));
		QObject::connect(action, &QAction::triggered, qmenu, [qmenu, invokeToken] {
			if (KitWindow* window = OwningWindow(qmenu->parentWidget()))
				window->Report(Input::Invoke, invokeToken);
		});
	});
}

} // namespace display
