// Work in flight across all loopers.
#include "Activity.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kit {

namespace {

// Detached looper threads may still report their last message while the process exits, so
// the state is never destroyed.
struct State {
	std::mutex mutex;
	std::condition_variable changed;
	int64 busy = 0;
	uint64 changes = 0;
};

State& Shared()
{
	static State* state = new State;
	return *state;
}

} // namespace

void Activity::Begin()
{
	State& state = Shared();
	std::lock_guard lock(state.mutex);
	state.busy++;
	state.changes++;
	state.changed.notify_all();
}

void Activity::End()
{
	State& state = Shared();
	std::lock_guard lock(state.mutex);
	state.busy--;
	state.changes++;
	state.changed.notify_all();
}

int64 Activity::Busy()
{
	State& state = Shared();
	std::lock_guard lock(state.mutex);
	return state.busy;
}

bool Activity::WaitQuiet(int64 timeoutMicros)
{
	State& state = Shared();
	std::unique_lock lock(state.mutex);
	return state.changed.wait_for(lock, std::chrono::microseconds(timeoutMicros),
	                              [&] { return state.busy <= 0; });
}

uint64 Activity::Changes()
{
	State& state = Shared();
	std::lock_guard lock(state.mutex);
	return state.changes;
}

void Activity::WaitChange(uint64 since, int64 timeoutMicros)
{
	State& state = Shared();
	std::unique_lock lock(state.mutex);
	state.changed.wait_for(lock, std::chrono::microseconds(timeoutMicros),
	                       [&] { return state.changes != since; });
}

} // namespace kit
