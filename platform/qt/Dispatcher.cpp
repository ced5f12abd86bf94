// The display's dispatcher: runs other threads' requests on the display's thread, and keeps the
// display going while that thread waits.
#include "Dispatcher.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "Display.h"

namespace display {

namespace {

using Clock = std::chrono::steady_clock;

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
	Waker() : fFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
	// The notifier lives with the application object; the descriptor for ever.
	void Attach();
	void Detach() { fNotifier.reset(); }
	void Signal();

private:
	void Drained();

	int fFd;
	std::unique_ptr<QSocketNotifier> fNotifier;
};

// Looper threads may still wake the display while the process exits (they are detached), so
// what they touch is never destroyed.
Waker* sWaker = nullptr;

std::atomic<bool> sReady{false};
std::thread::id sDisplayThread;
std::mutex sQueueMutex;
std::deque<std::shared_ptr<Request>> sQueue;
std::atomic<bool> sWakePending{false};
// Waits of the display's thread under way: only while there is one must Notify wake it.
std::atomic<int32> sDisplayWaits{0};

// True while a request runs. A request that processes Qt events (the robot's do) must not find
// the next request run inside it: that one might wait for an answer the first request's caller
// is to give. Only a wait of the display's own drains from within a request.
bool sInRequest = false;

void Wake()
{
	if (!sReady)
		return;
	if (sWakePending.exchange(true))
		return;
	sWaker->Signal();
}

void Drain()
{
	if (sInRequest)
		return;
	sInRequest = true;
	while (true) {
		std::shared_ptr<Request> request;
		{
			std::lock_guard lock(sQueueMutex);
			if (sQueue.empty())
				break;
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
	sInRequest = false;
}

void Waker::Attach()
{
	fNotifier = std::make_unique<QSocketNotifier>(qintptr(fFd), QSocketNotifier::Read);
	QObject::connect(fNotifier.get(), &QSocketNotifier::activated, [this] { Drained(); });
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

// On the display's thread: keeps the display going until done() holds or the time is up.
bool RunUntil(const std::function<bool()>& done, bigtime_t timeout)
{
	const bool unbounded = timeout == B_INFINITE_TIMEOUT;
	const auto deadline =
	    unbounded ? Clock::time_point::max() : Clock::now() + std::chrono::microseconds(timeout);
	if (!unbounded && !done()) {
		// A wait that sleeps until the next event needs one at the deadline.
		const int ms = int(std::min<int64>(timeout / 1000 + 1, 1 << 30));
		QTimer::singleShot(ms, [] { Wake(); });
	}
	// Inside a request too (an alert asked from one), the wake-up descriptor is delivered again.
	const bool inRequest = sInRequest;
	sInRequest = false;
	bool held = false;
	while (!(held = done()) && Clock::now() < deadline) {
		Drain();
		if (!done())
			QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
	}
	Drain();
	sInRequest = inRequest;
	return held;
}

} // namespace

namespace dispatcher {

void Start()
{
	sDisplayThread = std::this_thread::get_id();
	if (sWaker == nullptr)
		sWaker = new Waker;
	sWaker->Attach();
	sReady = true;
}

void RunPending()
{
	Drain();
}

void Stop()
{
	Drain();
	sReady = false;
	Drain();
	QCoreApplication::processEvents();
	sWaker->Detach();
}

} // namespace dispatcher

bool IsReady()
{
	return sReady;
}

bool IsDisplayThread()
{
	return sReady && std::this_thread::get_id() == sDisplayThread;
}

void Call(const std::function<void()>& fn)
{
	CallWithin(fn, B_INFINITE_TIMEOUT);
}

bool CallWithin(const std::function<void()>& fn, bigtime_t timeout)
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
	if (timeout == B_INFINITE_TIMEOUT) {
		request->condition.wait(lock, done);
		return true;
	}
	if (request->condition.wait_for(lock, std::chrono::microseconds(timeout), done))
		return true;
	if (!request->started) {
		request->cancelled = true;
		return false;
	}
	request->condition.wait(lock, done);
	return true;
}

void Post(std::function<void()> fn)
{
	if (!sReady)
		return;
	if (IsDisplayThread()) {
		fn();
		return;
	}
	auto request = std::make_shared<Request>();
	request->fn = std::move(fn);
	{
		std::lock_guard lock(sQueueMutex);
		sQueue.push_back(std::move(request));
	}
	Wake();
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
	RunUntil([&] { return finished.load(); }, B_INFINITE_TIMEOUT);
	worker.join();
	return result;
}

bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
               const std::function<bool()>& done, bigtime_t timeout)
{
	if (!IsDisplayThread()) {
		if (timeout == B_INFINITE_TIMEOUT) {
			condition.wait(lock, done);
			return true;
		}
		return condition.wait_for(lock, std::chrono::microseconds(timeout), done);
	}
	// Counted before the first look, so that a change made after that look is seen to need a
	// wake-up (Notify reads the count after making it).
	sDisplayWaits++;
	lock.unlock();
	RunUntil(
	    [&] {
		    std::lock_guard look(*lock.mutex());
		    return done();
	    },
	    timeout);
	lock.lock();
	sDisplayWaits--;
	return done();
}

void Notify(std::condition_variable& condition)
{
	condition.notify_all();
	if (sDisplayWaits.load() > 0)
		Wake();
}

} // namespace display
