// The display on Qt: requests from loopers run here, on the main thread.
#include "Display.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include "KitAlert.h"
#include "KitTextEdit.h"
#include "KitWindow.h"

namespace display {

namespace {

// The one face and size of the kit, so that measurements are the same on every machine. The
// game's fixed frames were laid out for a small plain font: at 10 pixels DejaVu Sans fits them.
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr int kFontPixelSize = 10;
constexpr int kGrey = 216;

// Shared, so that a caller that stops waiting (CallWithin) leaves nothing dangling: a request
// not yet started is then skipped, one under way is waited for.
struct Request {
	std::function<void()> fn;
	std::mutex mutex;
	std::condition_variable condition;
	bool started = false;
	bool cancelled = false;
	bool done = false;
};

// Wakes the display's thread through a file descriptor, so that no other thread ever calls
// into Qt (whose locks the thread sanitizer cannot see). Posted Qt events are no substitute:
// one posted while the display is inside a posted event's handler can sit unseen until the
// next unrelated event.
class Waker {
public:
	Waker();
	// The notifier lives with the application object; the descriptor for ever.
	void Attach();
	void Detach();
	void Signal();

private:
	void Drained();

	int fFd;
	std::unique_ptr<QSocketNotifier> fNotifier;
};

struct State {
	std::unique_ptr<QApplication> application;
	std::unordered_map<Handle, QPointer<QWidget>> widgets;
	std::unordered_map<Handle, QPointer<QMenu>> menus;
	std::unordered_map<Handle, QPointer<KitWindow>> windows;
	Handle nextHandle = 1;
	bool refuseAlerts = false;
	std::unordered_set<int32> refusedOwners;
};

State* sState = nullptr;
std::atomic<bool> sReady{false};
std::thread::id sDisplayThread;
std::mutex sQueueMutex;
std::deque<std::shared_ptr<Request>> sQueue;
std::atomic<bool> sWakePending{false};
// A wait nested inside the display's handling (an alert asked on this thread) cannot count on
// Qt delivering the wake-up descriptor again while its handler runs, so it listens here too.
struct NestedWake {
	std::mutex mutex;
	std::condition_variable condition;
	bool woken = false;
};

// Looper threads may still wake the display while the process exits (they are detached), so
// what they touch is made once and never destroyed.
NestedWake& Nested()
{
	static NestedWake* nested = new NestedWake;
	return *nested;
}
Waker* sWaker = nullptr;
int sRunDepth = 0;
constexpr auto kNestedPoll = std::chrono::milliseconds(5);

int sArgc = 1;
char sArgv0[] = "skelvane";
char* sArgv[] = {sArgv0, nullptr};

// A request that processes Qt events (the robot's do) must not find the next request run
// inside it: that one might wait for an answer the first request's caller is to give. Only a
// wait of the display's own (RunUntil) drains from within a request.
bool sDraining = false;

void Drain()
{
	if (sDraining)
		return;
	sDraining = true;
	while (true) {
		std::shared_ptr<Request> request;
		{
			std::lock_guard lock(sQueueMutex);
			if (sQueue.empty()) {
				sDraining = false;
				return;
			}
			request = std::move(sQueue.front());
			sQueue.pop_front();
		}
		{
			std::lock_guard lock(request->mutex);
			if (request->cancelled)
				continue;
			request->started = true;
		}
		request->fn();
		std::lock_guard lock(request->mutex);
		request->done = true;
		request->condition.notify_all();
	}
}

Waker::Waker() : fFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void Waker::Attach()
{
	fNotifier = std::make_unique<QSocketNotifier>(qintptr(fFd), QSocketNotifier::Read);
	QObject::connect(fNotifier.get(), &QSocketNotifier::activated, [this] { Drained(); });
}

void Waker::Detach()
{
	fNotifier.reset();
}

void Waker::Signal()
{
	const uint64_t one = 1;
	[[maybe_unused]] const ssize_t written = ::write(fFd, &one, sizeof one);
}

void Waker::Drained()
{
	uint64_t count = 0;
	[[maybe_unused]] const ssize_t read = ::read(fFd, &count, sizeof count);
	sWakePending = false;
	Drain();
}

Handle Remember(QWidget* widget)
{
	const Handle handle = sState->nextHandle++;
	sState->widgets[handle] = widget;
	return handle;
}

QWidget* WidgetFor(Handle handle)
{
	auto it = sState->widgets.find(handle);
	return it == sState->widgets.end() ? nullptr : it->second.data();
}

KitWindow* WindowFor(Handle handle)
{
	auto it = sState->windows.find(handle);
	return it == sState->windows.end() ? nullptr : it->second.data();
}

QRect ToRect(Geometry g)
{
	return QRect(g.x, g.y, std::max(g.width, 1), std::max(g.height, 1));
}

QFont PlainFont()
{
	QFont font(QString::fromLatin1(kFontFamily));
	font.setPixelSize(kFontPixelSize);
	font.setStyleHint(QFont::SansSerif);
	return font;
}

void SetBackground(QWidget* widget, QColor color)
{
	QPalette palette = widget->palette();
	palette.setColor(QPalette::Window, color);
	widget->setPalette(palette);
	widget->setAutoFillBackground(true);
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

QWidget* MakeWidget(QWidget* parent, const ViewSpec& desc)
{
	switch (desc.kind) {
	case ViewKind::String: {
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

} // namespace

bool Initialize()
{
	if (sReady)
		return true;
	sDisplayThread = std::this_thread::get_id();
	sState = new State;
	if (QApplication::instance() == nullptr) {
		QApplication::setStyle(QStringLiteral("Fusion"));
		sState->application = std::make_unique<QApplication>(sArgc, sArgv);
	}
	QApplication::setFont(PlainFont());
	QPalette palette = QApplication::palette();
	palette.setColor(QPalette::Window, QColor(kGrey, kGrey, kGrey));
	QApplication::setPalette(palette);
	QApplication::setQuitOnLastWindowClosed(false);
	if (sWaker == nullptr)
		sWaker = new Waker;
	sWaker->Attach();
	sReady = true;
	return true;
}

bool IsReady()
{
	return sReady;
}

bool IsDisplayThread()
{
	return sReady && std::this_thread::get_id() == sDisplayThread;
}

void Shutdown()
{
	if (!IsDisplayThread())
		return;
	KitAlert::AnswerAll(-1);
	Drain();
	for (auto& [handle, window] : sState->windows)
		delete window.data();
	sReady = false;
	Drain();
	QApplication::processEvents();
	sWaker->Detach();
	delete sState;
	sState = nullptr;
}

void Call(const std::function<void()>& fn)
{
	CallWithin(fn, B_INFINITE_TIMEOUT);
}

bool CallWithin(const std::function<void()>& fn, int64 timeoutMicros)
{
	if (!sReady)
		return false;
	if (IsDisplayThread()) {
		fn();
		return true;
	}
	auto request = std::make_shared<Request>();
	request->fn = fn;
	{
		std::lock_guard lock(sQueueMutex);
		sQueue.push_back(request);
	}
	Wake();
	std::unique_lock lock(request->mutex);
	const auto done = [&] { return request->done; };
	if (timeoutMicros == B_INFINITE_TIMEOUT) {
		request->condition.wait(lock, done);
		return true;
	}
	if (request->condition.wait_for(lock, std::chrono::microseconds(timeoutMicros), done))
		return true;
	if (!request->started) {
		request->cancelled = true;
		return false;
	}
	request->condition.wait(lock, done);
	return true;
}

void RunUntil(const std::function<bool()>& done)
{
	if (!IsDisplayThread())
		return;
	sRunDepth++;
	const bool wasDraining = sDraining;
	sDraining = false;
	while (!done()) {
		Drain();
		if (done())
			break;
		if (sRunDepth == 1) {
			QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
			continue;
		}
		QCoreApplication::processEvents(QEventLoop::AllEvents);
		NestedWake& nested = Nested();
		std::unique_lock lock(nested.mutex);
		nested.condition.wait_for(lock, kNestedPoll, [&] { return nested.woken; });
		nested.woken = false;
	}
	Drain();
	sDraining = wasDraining;
	sRunDepth--;
}

bool RunUntil(const std::function<bool()>& done, int64 timeoutMicros)
{
	const auto deadline =
	    std::chrono::steady_clock::now() + std::chrono::microseconds(timeoutMicros);
	const auto late = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
	if (IsDisplayThread() && !done()) {
		// A wait that sleeps until the next event needs one at the deadline.
		const int ms = int(std::min<int64>(timeoutMicros / 1000 + 1, 1 << 30));
		QTimer::singleShot(ms, [] { Wake(); });
	}
	RunUntil([&] { return done() || late(); });
	return done();
}

int RunBeside(const std::function<int()>& work)
{
	std::atomic<bool> finished{false};
	int result = 0;
	std::thread worker([&] {
		result = work();
		finished = true;
		Wake();
	});
	RunUntil([&] { return finished.load(); });
	worker.join();
	return result;
}

void Wake()
{
	if (!sReady)
		return;
	{
		NestedWake& nested = Nested();
		std::lock_guard lock(nested.mutex);
		nested.woken = true;
		nested.condition.notify_all();
	}
	if (sWakePending.exchange(true))
		return;
	sWaker->Signal();
}

Handle CreateWindow(const std::string& title, Geometry content, int32 type, uint32 flags,
                    InputSink sink)
{
	Handle handle = 0;
	Call([&] {
		auto* window = new KitWindow(std::move(sink), flags);
		window->setProperty("kitSerial", qlonglong(sState->nextHandle));
		window->setProperty("kitType", type);
		window->setProperty("kitFlags", flags);
		window->setWindowTitle(QString::fromStdString(title));
		window->setAccessibleName(window->windowTitle());
		window->setGeometry(ToRect(content));
		window->setProperty("kitFixedSize", bool(flags & B_NOT_RESIZABLE));
		if (flags & B_NOT_RESIZABLE)
			window->setFixedSize(std::max(content.width, 1), std::max(content.height, 1));
		SetBackground(window, QColor(kGrey, kGrey, kGrey));
		handle = Remember(window);
		sState->windows[handle] = window;
	});
	return handle;
}

void DestroyWindow(Handle window)
{
	Call([&] {
		KitWindow* widget = WindowFor(window);
		sState->windows.erase(window);
		sState->widgets.erase(window);
		if (widget == nullptr)
			return;
		// Forget the children's handles too; Qt deletes the widgets with their window.
		for (auto it = sState->widgets.begin(); it != sState->widgets.end();) {
			if (it->second.isNull() || it->second->window() == widget)
				it = sState->widgets.erase(it);
			else
				++it;
		}
		for (auto it = sState->menus.begin(); it != sState->menus.end();) {
			if (it->second.isNull() || it->second->parentWidget() == nullptr
			    || it->second->parentWidget()->window() == widget)
				it = sState->menus.erase(it);
			else
				++it;
		}
		widget->hide();
		delete widget;
	});
}

void SetWindowTitle(Handle window, const std::string& title)
{
	Call([&] {
		if (KitWindow* widget = WindowFor(window)) {
			widget->setWindowTitle(QString::fromStdString(title));
			widget->setAccessibleName(widget->windowTitle());
		}
	});
}

void SetWindowVisible(Handle window, bool visible)
{
	Call([&] {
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
		if (KitWindow* widget = WindowFor(window)) {
			widget->setMinimumSize(0, 0);
			widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
			widget->setGeometry(ToRect(content));
			if (widget->property("kitFixedSize").toBool())
				widget->setFixedSize(std::max(content.width, 1), std::max(content.height, 1));
		}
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
		widget->setProperty("kitView", int(desc.kind));
		widget->setGeometry(ToRect(desc.geometry));
		if (desc.hasColor)
			SetBackground(widget, QColor(desc.red, desc.green, desc.blue, desc.alpha));
		widget->show();
		handle = Remember(widget);
	});
	return handle;
}

void DestroyView(Handle view)
{
	Call([&] {
		QWidget* widget = WidgetFor(view);
		sState->widgets.erase(view);
		delete widget;
	});
}

void SetViewGeometry(Handle view, Geometry geometry)
{
	Call([&] {
		if (QWidget* widget = WidgetFor(view))
			widget->setGeometry(ToRect(geometry));
	});
}

void SetViewText(Handle view, const std::string& text)
{
	Call([&] {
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
	Call([&] {
		QWidget* widget = WidgetFor(view);
		if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
			text = edit->toPlainText().toStdString();
		else if (auto* label = qobject_cast<QLabel*>(widget))
			text = label->text().toStdString();
		else if (auto* button = qobject_cast<QPushButton*>(widget))
			text = button->text().toStdString();
	});
	return text;
}

void SetViewColor(Handle view, uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	Call([&] {
		if (QWidget* widget = WidgetFor(view))
			SetBackground(widget, QColor(red, green, blue, alpha));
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
		handle = sState->nextHandle++;
		sState->menus[handle] = menu;
	});
	return handle;
}

void AddMenuItem(Handle menu, const std::string& label, int32 invokeToken)
{
	Call([&] {
		auto it = sState->menus.find(menu);
		if (it == sState->menus.end() || it->second.isNull())
			return;
		QMenu* qmenu = it->second.data();
		QAction* action = qmenu->addAction(QString::fromStdString(label));
		QObject::connect(action, &QAction::triggered, qmenu, [qmenu, invokeToken] {
			if (KitWindow* window = OwningWindow(qmenu->parentWidget()))
				window->Report(Input::Invoke, invokeToken);
		});
	});
}

float StringWidth(const std::string& text)
{
	float width = 0;
	Call([&] {
		width = float(QFontMetricsF(PlainFont()).horizontalAdvance(QString::fromStdString(text)));
	});
	return width;
}

void FontHeight(float* ascent, float* descent, float* leading)
{
	Call([&] {
		const QFontMetricsF metrics(PlainFont());
		*ascent = float(metrics.ascent());
		*descent = float(metrics.descent());
		*leading = float(metrics.leading());
	});
}

float FontSize()
{
	return float(kFontPixelSize);
}

// Room for the label and a comfortable margin; never too small to hit.
void ButtonSize(const std::string& label, int* width, int* height)
{
	Call([&] {
		const QFontMetricsF metrics(PlainFont());
		const double text = metrics.horizontalAdvance(QString::fromStdString(label));
		*width = std::max(int(std::ceil(text)) + 24, 64);
		*height = int(std::ceil(metrics.height())) + 12;
	});
}

void ShowAlert(const AlertSpec& desc, AlertDone done)
{
	bool refused = false;
	Call([&] {
		refused = sState->refuseAlerts || sState->refusedOwners.count(desc.owner) > 0;
		if (refused)
			return;
		auto* alert = new KitAlert(desc, done);
		alert->show();
		alert->raise();
		alert->activateWindow();
	});
	if (refused || !sReady)
		done(-1);
}

int32 CountAlerts()
{
	int32 count = 0;
	Call([&] { count = KitAlert::CountOpen(); });
	return count;
}

void CloseAllAlerts(bool refuseNew)
{
	Call([&] {
		sState->refuseAlerts = sState->refuseAlerts || refuseNew;
		KitAlert::AnswerAll(-1);
	});
}

void CloseAlertsOf(int32 owner)
{
	Call([&] {
		sState->refusedOwners.insert(owner);
		KitAlert::AnswerAllOf(owner, -1);
	});
}

void AcceptAlerts()
{
	Call([&] {
		sState->refuseAlerts = false;
		sState->refusedOwners.clear();
	});
}

} // namespace display
