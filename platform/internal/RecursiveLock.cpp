// The looper lock.
#include "RecursiveLock.h"

#include "Display.h"

namespace kit {

namespace {

// How long a looper that let go of its lock between two messages waits for a waiting thread
// to take it, at most, before it goes on.
constexpr bigtime_t kHandOverWait = 2000;

} // namespace

bool RecursiveLock::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t RecursiveLock::LockWithTimeout(bigtime_t timeout)
{
	const auto self = std::this_thread::get_id();
	if (IsOwner(self)) {
		fCount.store(fCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
		return B_OK;
	}
	std::unique_lock lock(fMutex);
	return LockAs(self, lock, timeout);
}

// On the display's thread the wait keeps the display going: the holder may be waiting on it.
status_t RecursiveLock::LockAs(std::thread::id self, std::unique_lock<std::mutex>& lock,
                               bigtime_t timeout)
{
	if (fCount.load(std::memory_order_relaxed) != 0 && !fClosed) {
		fWaiting.fetch_add(1, std::memory_order_relaxed);
		const bool free = display::WaitUntil(
		    lock, fCondition,
		    [this] { return fCount.load(std::memory_order_relaxed) == 0 || fClosed; }, timeout);
		fWaiting.fetch_sub(1, std::memory_order_relaxed);
		if (!free) {
			// A holder handing the lock over waits for waiters; this one is no longer one.
			if (fHandingOver)
				display::Notify(fCondition);
			return B_TIMED_OUT;
		}
	}
	if (fClosed)
		return B_BAD_VALUE;
	fOwner.store(self, std::memory_order_relaxed);
	fCount.store(1, std::memory_order_relaxed);
	if (fHandingOver) {
		fHandingOver = false;
		display::Notify(fCondition);
	}
	return B_OK;
}

void RecursiveLock::Unlock()
{
	if (!IsOwner(std::this_thread::get_id()))
		return;
	const int32 count = fCount.load(std::memory_order_relaxed);
	if (count > 1) {
		fCount.store(count - 1, std::memory_order_relaxed);
		return;
	}
	std::unique_lock lock(fMutex);
	Release(lock);
}

void RecursiveLock::Release(std::unique_lock<std::mutex>&)
{
	fOwner.store(std::thread::id(), std::memory_order_relaxed);
	fCount.store(0, std::memory_order_relaxed);
	if (fWaiting.load(std::memory_order_relaxed) > 0)
		display::Notify(fCondition);
}

int32 RecursiveLock::UnlockAll()
{
	if (!IsOwner(std::this_thread::get_id()))
		return 0;
	std::unique_lock lock(fMutex);
	const int32 count = fCount.load(std::memory_order_relaxed);
	Release(lock);
	return count;
}

bool RecursiveLock::IsLockedByCaller() const
{
	return IsOwner(std::this_thread::get_id());
}

int32 RecursiveLock::CountLocks() const
{
	std::lock_guard lock(fMutex);
	return fCount.load(std::memory_order_relaxed);
}

void RecursiveLock::Close()
{
	std::lock_guard lock(fMutex);
	fClosed = true;
	display::Notify(fCondition);
}

bool RecursiveLock::KeepUnlessWanted()
{
	if (!IsOwner(std::this_thread::get_id()))
		return false;
	// A second hold would outlast Unlock() anyway; with nobody waiting, letting go and taking
	// the lock again would change nothing but the cost.
	if (fCount.load(std::memory_order_relaxed) > 1 || fWaiting.load(std::memory_order_relaxed) == 0)
		return true;
	std::unique_lock lock(fMutex);
	fHandingOver = true;
	Release(lock);
	return false;
}

bool RecursiveLock::LockAfterOthers()
{
	const auto self = std::this_thread::get_id();
	if (IsOwner(self))
		return Lock();
	std::unique_lock lock(fMutex);
	display::WaitUntil(
	    lock, fCondition,
	    [this] {
		    return fCount.load(std::memory_order_relaxed) != 0
		           || fWaiting.load(std::memory_order_relaxed) == 0 || fClosed;
	    },
	    kHandOverWait);
	fHandingOver = false;
	return LockAs(self, lock, B_INFINITE_TIMEOUT) == B_OK;
}

} // namespace kit
