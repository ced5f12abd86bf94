// The windows that wait for the display's first paint, and what waits behind their builds.
#include "DeferredWindows.h"

#include <deque>
#include <map>
#include <memory>

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ApplicationIcon.h"
#include "KitAlert.h"

namespace display {

namespace {

// Should no paint come (a platform that never exposes the window), the wait ends anyway once
// this has passed since the first thing began to wait.
constexpr int kLatestBuildMs = 1000;

// Qt paints an exposed window and sends its pixels while it handles the expose event, so a
// step queued from here runs once the first picture is on its way to the screen.
class FirstPaint : public QObject {
protected:
	bool eventFilter(QObject* watched, QEvent* event) override
	{
		if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
			watched->removeEventFilter(this);
			QTimer::singleShot(0, this, [] { DeferredWindows::Finish(); });
		}
		return false;
	}
};

struct Waiting {
	// By handle, which is the order the windows were made in.
	std::map<Handle, std::deque<std::function<void()>>> windows;
	bool accepting = false;
	bool watching = false;
	bool timerSet = false;
	QPointer<QWidget> activate;
	// The paint watcher, and the owner of the timers: they go with it.
	std::unique_ptr<FirstPaint> context;
};

Waiting sWaiting;

void ArmLatest()
{
	if (sWaiting.timerSet || sWaiting.context == nullptr)
		return;
	sWaiting.timerSet = true;
	QTimer::singleShot(kLatestBuildMs, sWaiting.context.get(), [] { DeferredWindows::Finish(); });
}

} // namespace

void DeferredWindows::Start()
{
	sWaiting.windows.clear();
	sWaiting.accepting = true;
	sWaiting.watching = false;
	sWaiting.timerSet = false;
	sWaiting.context = std::make_unique<FirstPaint>();
}

void DeferredWindows::Stop()
{
	sWaiting.windows.clear();
	sWaiting.accepting = false;
	sWaiting.activate = nullptr;
	sWaiting.context.reset();
}

bool DeferredWindows::Defers()
{
	return sWaiting.accepting;
}

void DeferredWindows::Defer(Handle window, std::function<void()> build)
{
	sWaiting.windows[window].push_back(std::move(build));
	ArmLatest();
}

bool DeferredWindows::Waits(Handle window)
{
	return sWaiting.windows.count(window) > 0;
}

void DeferredWindows::Run(Handle window, std::function<void()> step)
{
	auto it = sWaiting.windows.find(window);
	if (it == sWaiting.windows.end())
		step();
	else
		it->second.push_back(std::move(step));
}

// The window counts as waiting until its last step has run, so that a step asked for
// meanwhile still queues behind the others.
void DeferredWindows::Build(Handle window)
{
	while (true) {
		auto it = sWaiting.windows.find(window);
		if (it == sWaiting.windows.end())
			return;
		if (it->second.empty()) {
			sWaiting.windows.erase(it);
			return;
		}
		std::function<void()> step = std::move(it->second.front());
		it->second.pop_front();
		step();
	}
}

void DeferredWindows::BuildAll()
{
	while (!sWaiting.windows.empty())
		Build(sWaiting.windows.begin()->first);
}

void DeferredWindows::Activate(QWidget* window)
{
	if (!sWaiting.accepting || sWaiting.context == nullptr) {
		window->activateWindow();
		return;
	}
	// The last window shown is the one left active, as when each is activated at once.
	sWaiting.activate = window;
	ArmLatest();
	if (sWaiting.watching)
		return;
	sWaiting.watching = true;
	QWindow* native = window->windowHandle();
	if (native != nullptr && !native->isExposed())
		native->installEventFilter(sWaiting.context.get());
	else
		QTimer::singleShot(0, sWaiting.context.get(), [] { Finish(); });
}

void DeferredWindows::Finish()
{
	if (!sWaiting.accepting)
		return;
	sWaiting.accepting = false;
	QPointer<QWidget> window = sWaiting.activate;
	sWaiting.activate = nullptr;
	if (window != nullptr && window->isVisible())
		window->activateWindow();
	BuildAll();
	ShowApplicationIcon();
	KitAlert::Rehearse();
}

} // namespace display
