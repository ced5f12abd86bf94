// The screen reader's view of the kit's widgets.
#include "KitAccessible.h"

#include <algorithm>
#include <unordered_map>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

#include "KitWindow.h"

namespace {

// Display thread only. An entry goes with its widget.
std::unordered_map<const QWidget*, std::vector<QPointer<QWidget>>> sReadingOrders;

// A kit view: its children in the reading order the game gave, then the rest as Qt has them.
class KitViewAccessible : public QAccessibleWidget {
public:
	explicit KitViewAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}

	int childCount() const override { return int(Children().size()); }

	QAccessibleInterface* child(int index) const override
	{
		const std::vector<QObject*> children = Children();
		if (index < 0 || size_t(index) >= children.size())
			return nullptr;
		return QAccessible::queryAccessibleInterface(children[size_t(index)]);
	}

	int indexOfChild(const QAccessibleInterface* child) const override
	{
		if (child == nullptr)
			return -1;
		const std::vector<QObject*> children = Children();
		const auto it = std::find(children.begin(), children.end(), child->object());
		return it == children.end() ? -1 : int(it - children.begin());
	}

private:
	std::vector<QObject*> Children() const
	{
		std::vector<QObject*> own;
		for (int i = 0; i < QAccessibleWidget::childCount(); i++) {
			if (QAccessibleInterface* child = QAccessibleWidget::child(i))
				own.push_back(child->object());
		}
		const auto order = sReadingOrders.find(widget());
		if (order == sReadingOrders.end())
			return own;
		std::vector<QObject*> ordered;
		for (const QPointer<QWidget>& named : order->second) {
			const auto it = std::find(own.begin(), own.end(), named.data());
			if (named != nullptr && it != own.end()) {
				ordered.push_back(*it);
				own.erase(it);
			}
		}
		ordered.insert(ordered.end(), own.begin(), own.end());
		return ordered;
	}
};

// A view that is its window's status bar. Qt has no label that says so.
class KitStatusBarAccessible : public QAccessibleWidget {
public:
	explicit KitStatusBarAccessible(QWidget* widget)
	    : QAccessibleWidget(widget, QAccessible::StatusBar)
	{
	}

	QString text(QAccessible::Text kind) const override
	{
		if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
			if (auto* label = qobject_cast<QLabel*>(widget()))
				return label->text();
		return QAccessibleWidget::text(kind);
	}
};

constexpr const char* kStatusBarProperty = "kitStatusBar";

// Qt asks the factory for each class of the object's ancestry, most derived first. The kit's
// windows and plain views have no meta-object of their own, so both come under QWidget's
// name. Every plain top-level widget of the display is a kit window: it is told by that, not
// by its type, which reads as QWidget while Qt may already ask during its construction.
QAccessibleInterface* KitAccessibleFactory(const QString& className, QObject* object)
{
	if (object->isWidgetType() && object->property(kStatusBarProperty).toBool())
		return new KitStatusBarAccessible(static_cast<QWidget*>(object));
	if (className != QLatin1String("QWidget") || !object->isWidgetType())
		return nullptr;
	auto* widget = static_cast<QWidget*>(object);
	if (widget->metaObject() != &QWidget::staticMetaObject)
		return nullptr;
	if (widget->isWindow())
		return new QAccessibleWidget(widget, QAccessible::Window);
	if (dynamic_cast<KitWindow*>(widget->window()) != nullptr)
		return new KitViewAccessible(widget);
	return nullptr;
}

} // namespace

void InstallKitAccessibility()
{
	static bool installed = false;
	if (installed)
		return;
	installed = true;
	QAccessible::installFactory(KitAccessibleFactory);
}

void SetAccessibleReadingOrder(QWidget* parent, const std::vector<QWidget*>& children)
{
	if (sReadingOrders.find(parent) == sReadingOrders.end())
		QObject::connect(parent, &QObject::destroyed, [parent] { sReadingOrders.erase(parent); });
	sReadingOrders[parent] = std::vector<QPointer<QWidget>>(children.begin(), children.end());
	QAccessibleEvent reordered(parent, QAccessible::ObjectReorder);
	QAccessible::updateAccessibility(&reordered);
}

// Qt tells a window shown as "showing" alone, never as "visible", and a screen reader keeps
// what it learnt of an object: having met the window's views while the window was hidden
// (the main window is until the first move, while its labels are filled in), it would hold
// them invisible and review nothing there. So on its first showing the window and its views
// get fresh accessible objects, which the screen reader asks anew.
void RenewAccessibleObjects(QWidget* window)
{
	QAccessibleInterface* old = QAccessible::queryAccessibleInterface(window);
	if (old == nullptr)
		return;
	QAccessibleEvent gone(old, QAccessible::ObjectDestroyed);
	QAccessible::updateAccessibility(&gone);
	const QList<QWidget*> views = window->findChildren<QWidget*>();
	for (QWidget* view : views) {
		if (QAccessibleInterface* child = QAccessible::queryAccessibleInterface(view))
			QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(child));
	}
	QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
	QAccessibleEvent made(window, QAccessible::ObjectCreated);
	QAccessible::updateAccessibility(&made);
}

void MarkAccessibleStatusBar(QWidget* view)
{
	if (view->property(kStatusBarProperty).toBool())
		return;
	if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(view))
		QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
	view->setProperty(kStatusBarProperty, true);
}

int CountAccessibleReadingOrders()
{
	return int(sReadingOrders.size());
}
