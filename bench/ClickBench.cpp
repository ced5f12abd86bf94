// Click to MessageReceived: a kit button on the offscreen display, clicked through Qt's input
// path, until its window's MessageReceived runs on the window's thread; against a bare Qt button
// whose click is handed to a plain thread through a mutex-and-condition-variable queue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "Activity.h"
#include "Button.h"
#include "Display.h"
#include "Message.h"
#include "Window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32 kMsgPressed = FourCC('p', 'r', 's', 'd');
constexpr const char* kKitTitle = "Click bench";
constexpr const char* kBareTitle = "Bare click bench";
constexpr const char* kButtonLabel = "Press";
// A click not handled by then is lost, not slow.
constexpr auto kDeadline = std::chrono::seconds(10);

double Micros(Clock::duration d)
{
	return std::chrono::duration<double, std::micro>(d).count();
}

// Where the clicks ended up: when the last one's handler ran, and whether every one ran where
// it should.
class Arrivals {
public:
	void Arrive(bool onRightThread)
	{
		const Clock::time_point now = Clock::now();
		std::lock_guard lock(fMutex);
		fCount++;
		fLast = now;
		fWrongThread = fWrongThread || !onRightThread;
		fCondition.notify_all();
	}

	int64 Count()
	{
		std::lock_guard lock(fMutex);
		return fCount;
	}

	bool WaitFor(int64 count, Clock::time_point* at)
	{
		std::unique_lock lock(fMutex);
		if (!fCondition.wait_for(lock, kDeadline, [&] { return fCount >= count; }))
			return false;
		*at = fLast;
		return true;
	}

	bool WrongThread()
	{
		std::lock_guard lock(fMutex);
		return fWrongThread;
	}

private:
	std::mutex fMutex;
	std::condition_variable fCondition;
	int64 fCount = 0;
	Clock::time_point fLast;
	bool fWrongThread = false;
};

class ClickWindow : public BWindow {
public:
	explicit ClickWindow(Arrivals* arrivals)
	    : BWindow(BRect(40, 40, 239, 119), kKitTitle, B_TITLED_WINDOW,
	              B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
	      fArrivals(arrivals)
	{
		AddChild(
		    new BButton(BRect(50, 25, 149, 54), "press", kButtonLabel, new BMessage(kMsgPressed)));
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kMsgPressed) {
			BWindow::MessageReceived(message);
			return;
		}
		fArrivals->Arrive(std::this_thread::get_id() == fLoopThread && IsLocked());
	}

protected:
	void LoopStarted() override { fLoopThread = std::this_thread::get_id(); }

private:
	Arrivals* fArrivals;
	std::thread::id fLoopThread;
};

// The button to click, found on the display's thread; also stamps the moment Qt reports the
// release, just before the button's clicked signal (the kit's own handler) runs.
struct Target {
	QPointer<QPushButton> button;
	QWindow* handle = nullptr;
	QPoint at;
	Clock::time_point pressedAt;
	Clock::time_point releasedAt;
};

// On the display's thread.
bool FindTarget(const char* title, Target* target)
{
	QCoreApplication::processEvents();
	for (QWidget* top : QApplication::topLevelWidgets()) {
		if (top->windowTitle() != QString::fromUtf8(title) || !top->isVisible())
			continue;
		QWindow* handle = top->windowHandle();
		if (handle == nullptr || !handle->isExposed())
			return false;
		for (QPushButton* button : top->findChildren<QPushButton*>()) {
			if (button->text() != QString::fromUtf8(kButtonLabel) || !button->isVisible())
				continue;
			target->button = button;
			target->handle = handle;
			target->at = button->mapTo(top, button->rect().center());
			QObject::connect(button, &QPushButton::pressed, button,
			                 [target] { target->pressedAt = Clock::now(); });
			QObject::connect(button, &QPushButton::released, button,
			                 [target] { target->releasedAt = Clock::now(); });
			return true;
		}
	}
	return false;
}

// Waits, with a deadline, until the window is shown and exposed and its button is there.
bool WaitForTarget(const char* title, Target* target)
{
	const Clock::time_point deadline = Clock::now() + kDeadline;
	while (Clock::now() < deadline) {
		const uint64 changes = kit::Activity::Changes();
		bool found = false;
		display::Call([&] { found = FindTarget(title, target); });
		if (found)
			return true;
		// Woken by any looper's progress; the short bound catches the display's own.
		kit::Activity::WaitChange(changes, 5000);
	}
	return false;
}

// Per-click figures of one run, in microseconds; the medians and tails go to the counters.
struct Samples {
	std::vector<double> clickToHandler;
	std::vector<double> clickToPress;
	std::vector<double> clickToRelease;
	std::vector<double> releaseToHandler;
	std::vector<double> workerToHandler;

	static double Quantile(std::vector<double> values, double q)
	{
		if (values.empty())
			return 0;
		std::sort(values.begin(), values.end());
		return values[size_t(q * double(values.size() - 1))];
	}

	void Report(benchmark::State& state) const
	{
		state.counters["p50_us"] = Quantile(clickToHandler, 0.5);
		state.counters["p90_us"] = Quantile(clickToHandler, 0.9);
		state.counters["p99_us"] = Quantile(clickToHandler, 0.99);
		state.counters["press_p50_us"] = Quantile(clickToPress, 0.5);
		state.counters["release_p50_us"] = Quantile(clickToRelease, 0.5);
		state.counters["handoff_p50_us"] = Quantile(releaseToHandler, 0.5);
		state.counters["robot_p50_us"] = Quantile(workerToHandler, 0.5);
	}
};

// One click through Qt's window-system input path on the display's thread, timed from the
// moment the click starts there until the handler has run. False when it never arrived.
bool TimedClick(benchmark::State& state, Target* target, Arrivals* arrivals, Samples* samples)
{
	const int64 expected = arrivals->Count() + 1;
	const Clock::time_point callAt = Clock::now();
	Clock::time_point clickAt;
	bool clicked = false;
	display::Call([&] {
		if (target->button.isNull())
			return;
		clickAt = Clock::now();
		QTest::mouseClick(target->handle, Qt::LeftButton, Qt::NoModifier, target->at);
		clicked = true;
	});
	Clock::time_point arrivedAt;
	if (!clicked || !arrivals->WaitFor(expected, &arrivedAt))
		return false;
	state.SetIterationTime(std::chrono::duration<double>(arrivedAt - clickAt).count());
	samples->clickToHandler.push_back(Micros(arrivedAt - clickAt));
	samples->clickToPress.push_back(Micros(target->pressedAt - clickAt));
	samples->clickToRelease.push_back(Micros(target->releasedAt - clickAt));
	samples->releaseToHandler.push_back(Micros(arrivedAt - target->releasedAt));
	samples->workerToHandler.push_back(Micros(arrivedAt - callAt));
	return true;
}

// The kit: the button's window gets the click as a posted message, dispatches it to the
// button's invoker, which sends the button's message to the window again.
void BM_KitClickToMessageReceived(benchmark::State& state)
{
	Arrivals arrivals;
	auto* window = new ClickWindow(&arrivals);
	window->Show();
	Target target;
	if (!WaitForTarget(kKitTitle, &target)) {
		state.SkipWithError("the window or its button never showed");
	} else {
		Samples samples;
		for (auto _ : state) {
			if (!TimedClick(state, &target, &arrivals, &samples)) {
				state.SkipWithError("a click never reached MessageReceived");
				break;
			}
		}
		if (arrivals.WrongThread())
			state.SkipWithError("MessageReceived ran off the window's thread or unlocked");
		samples.Report(state);
	}
	// The button's weak pointer belongs to the display's thread, like the button.
	display::Call([&] { target.button.clear(); });
	if (window->Lock())
		window->Quit();
}

template <typename T>
class BareQueue {
public:
	void Push(T item)
	{
		{
			std::lock_guard lock(fMutex);
			fQueue.push_back(std::move(item));
		}
		fCondition.notify_one();
	}

	T Pop()
	{
		std::unique_lock lock(fMutex);
		fCondition.wait(lock, [this] { return !fQueue.empty(); });
		T next = std::move(fQueue.front());
		fQueue.pop_front();
		return next;
	}

private:
	std::mutex fMutex;
	std::condition_variable fCondition;
	std::deque<T> fQueue;
};

struct Click {
	int32 token;
};

// The yardstick: a plain Qt window with the same button, whose clicked signal pushes a small
// heap item to a plain consumer thread.
void BM_QtClickToThread(benchmark::State& state)
{
	Arrivals arrivals;
	BareQueue<std::unique_ptr<Click>> queue;
	std::thread consumer([&] {
		while (std::unique_ptr<Click> click = queue.Pop())
			arrivals.Arrive(click->token == 1);
	});
	QWidget* window = nullptr;
	display::Call([&] {
		window = new QWidget;
		window->setWindowTitle(QString::fromUtf8(kBareTitle));
		window->setGeometry(40, 40, 200, 80);
		window->setFixedSize(200, 80);
		auto* button = new QPushButton(QString::fromUtf8(kButtonLabel), window);
		button->setAutoDefault(false);
		button->setGeometry(50, 25, 100, 30);
		QObject::connect(button, &QPushButton::clicked, button,
		                 [&queue] { queue.Push(std::make_unique<Click>(Click{1})); });
		window->show();
	});
	Target target;
	if (!WaitForTarget(kBareTitle, &target)) {
		state.SkipWithError("the window or its button never showed");
	} else {
		Samples samples;
		for (auto _ : state) {
			if (!TimedClick(state, &target, &arrivals, &samples)) {
				state.SkipWithError("a click never reached the consumer");
				break;
			}
		}
		samples.Report(state);
	}
	display::Call([&] {
		target.button.clear();
		delete window;
	});
	queue.Push(nullptr);
	consumer.join();
}

// The offscreen platform reports every window feature it lacks; that says nothing here.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
	if (message.startsWith(QStringLiteral("This plugin does not support")))
		return;
	std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

BENCHMARK(BM_QtClickToThread)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_KitClickToMessageReceived)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// The display needs the main thread; the benchmarks run on a worker and reach it by requests.
int main(int argc, char** argv)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	qInstallMessageHandler(QuietHandler);
	display::Initialize();

	const int result = display::RunBeside([&] {
		benchmark::Initialize(&argc, argv);
		if (benchmark::ReportUnrecognizedArguments(argc, argv))
			return 1;
		benchmark::RunSpecifiedBenchmarks();
		benchmark::Shutdown();
		return 0;
	});
	display::Shutdown();
	return result;
}
