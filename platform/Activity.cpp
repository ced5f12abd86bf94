// Work in flight across all loopers.
#include "Activity.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Display.h"

namespace kit {

namespace {

// Every message counts here twice, so the counts are atomics and the lock is only taken when
// somebody waits (a test). Detached looper threads may still report their last message while
// the process exits, so the state is never destroyed.
struct State {
	std::atomic<int64> busy{0};
	std::atomic<uint64> changes{0};
	std::atomic<int32> waiters{0};
	std::mutex mutex;
	std::condition_variable changed;
};

State& Shared()
{
	static State* state = new State;
	return *state;
}

void Changed(State& state)
{
	state.changes.fetch_add(1);
	if (state.waiters.load() > 0) {
		std::lock_guard lock(state.mutex);
		display::Notify(state.changed);
	}
}

bool WaitFor(int64 timeoutMicros, const std::function<bool()>& done)
{
	State& state = Shared();
	state.waiters.fetch_add(1);
	std::unique_lock lock(state.mutex);
	const bool result = display::WaitUntil(lock, state.changed, done, timeoutMicros);
	lock.unlock();
	state.waiters.fetch_sub(1);
	return result;
}

} // namespace

void Activity::Begin()
{
	State& state = Shared();
	state.busy.fetch_add(1);
	Changed(state);
}

void Activity::End()
{
	State& state = Shared();
	state.busy.fetch_sub(1);
	Changed(state);
}

int64 Activity::Busy()
{
	return Shared().busy.load();
}

bool Activity::WaitQuiet(int64 timeoutMicros)
{
	return WaitFor(timeoutMicros, [] { return Shared().busy.load() <= 0; });
}

uint64 Activity::Changes()
{
	return Shared().changes.load();
}

void Activity::WaitChange(uint64 since, int64 timeoutMicros)
{
	WaitFor(timeoutMicros, [since] { return Shared().changes.load() != since; });
}

} // namespace kit
