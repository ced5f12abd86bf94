// The display's answers to a test robot.
// Qt's own test hook: what the picture cache holds.
#define Q_TEST_QPIXMAPCACHE
#include "DisplayQuery.h"

#include <algorithm>
#include <unordered_map>

#include <QPixmapCache>

#include "DeferredWindows.h"
#include "DisplayState.h"
#include "KitAccessible.h"
#include "KitAlert.h"

namespace display::query {

// What the robot asks about is there: a window still waiting for the first paint is built.
std::vector<WindowFacts> Windows(bool visibleOnly)
{
	DeferredWindows::BuildAll();
	std::vector<WindowFacts> windows;
	for (const auto& [handle, record] : Shared().windows) {
		QWidget* widget = record.widget.data();
		if (widget != nullptr && (!visibleOnly || widget->isVisible()))
			windows.push_back(WindowFacts{widget, handle, record.type, record.flags});
	}
	// The map's iteration order is arbitrary, so sorting by handle is what gives callers a stable
	// order.
	std::sort(windows.begin(), windows.end(),
	          [](const WindowFacts& a, const WindowFacts& b) { return a.handle < b.handle; });
	return windows;
}

Handle WindowOf(const QWidget* widget)
{
	DeferredWindows::BuildAll();
	const QWidget* top = widget != nullptr ? widget->window() : nullptr;
	// A record outlives its widget with a null pointer, so without the test on top a null widget
	// would match such a record instead of giving 0.
	for (const auto& [handle, record] : Shared().windows)
		if (top != nullptr && record.widget.data() == top)
			return handle;
	return 0;
}

std::vector<ViewFacts> Views(Handle window)
{
	DeferredWindows::BuildAll();
	auto it = Shared().windows.find(window);
	if (it == Shared().windows.end() || it->second.widget.isNull())
		return {};
	// Indexed by widget so that the tree walk below sets the order; the pointers hold because no
	// view is added or removed meanwhile.
	std::unordered_map<const QWidget*, const ViewRecord*> records;
	for (const auto& [handle, record] : Shared().views)
		if (record.window == window && !record.widget.isNull())
			records[record.widget.data()] = &record;
	std::vector<ViewFacts> views;
	// The search is recursive and leaves out the window itself; widgets without a view record,
	// such as Qt's own inner parts, are passed over.
	for (QWidget* widget : it->second.widget->findChildren<QWidget*>()) {
		auto found = records.find(widget);
		if (found == records.end())
			continue;
		const ViewRecord& record = *found->second;
		views.push_back(
		    ViewFacts{widget, window, record.kind, record.name, TextOf(widget).toStdString()});
	}
	return views;
}

bool TopAlert(AlertFacts* facts)
{
	// Only the newest open alert is looked at: if it is hidden the answer is false, even with an
	// older one showing, and facts stays untouched.
	KitAlert* alert = KitAlert::Newest();
	if (alert == nullptr || !alert->isVisible())
		return false;
	if (facts != nullptr)
		*facts = AlertFacts{alert, alert->Description(), alert->Buttons()};
	return true;
}

void ReadDesktopLook()
{
	// The qualifier is needed: the bare name would find this function again and recurse without
	// end.
	display::ReadDesktopLook();
}

bool WaitsForFirstPaint(Handle window)
{
	return DeferredWindows::Waits(window);
}

Holdings Held()
{
	// An answered alert is only marked by deleteLater(), so it would still count among the widgets
	// here.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	const State& state = Shared();
	Holdings held;
	held.widgets = int32(QApplication::allWidgets().size());
	held.windows = int32(state.windows.size());
	held.views = int32(state.views.size());
	held.menus = int32(state.menus.size());
	// Alerts held back until a window paints count too: one open and one held give 2, though the
	// held one has no widget yet.
	held.alerts = KitAlert::CountOpen();
	held.readingOrders = CountAccessibleReadingOrders();
	held.refusedOwners = int32(state.refusedOwners.size());
	held.cachedPictures = QPixmapCache::totalUsed();
	return held;
}

} // namespace display::query
