// The looper lock: recursive, and able to refuse everybody once its looper is gone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "SupportDefs.h"

namespace kit {

class RecursiveLock {
public:
	// False once the lock is closed; the caller then holds nothing.
	bool Lock();
	// Lock() that gives up after the time: B_OK, B_TIMED_OUT, or B_BAD_VALUE once closed.
	status_t LockWithTimeout(bigtime_t timeout);
	void Unlock();
	// Gives up every hold of the calling thread and answers how many it had.
	int32 UnlockAll();
	bool IsLockedByCaller() const;
	int32 CountLocks() const;
	// Refuses every later Lock(); those waiting wake up and fail.
	void Close();

	// For a looper between two messages: what Unlock() then Lock() would leave, without
	// letting go while nobody else wants the lock. True when the caller still holds it.
	// With another thread waiting, the lock is let go and false answered; the caller then
	// takes it back with LockAfterOthers(), so that the waiting thread comes first.
	bool KeepUnlessWanted();
	// Lock(), but first lets a thread already waiting take the lock, for a short while at
	// most: a waiter that cannot run now (the display's thread, busy with something else)
	// only delays the caller.
	bool LockAfterOthers();

private:
	bool IsOwner(std::thread::id self) const
	{
		return fOwner.load(std::memory_order_relaxed) == self;
	}
	status_t LockAs(std::thread::id self, std::unique_lock<std::mutex>& lock, bigtime_t timeout);
	void Release(std::unique_lock<std::mutex>& lock);

	mutable std::mutex fMutex;
	std::condition_variable fCondition;
	// Written under the mutex; the owner reads its own hold without it. Only the owner
	// changes the count while it is above zero.
	std::atomic<std::thread::id> fOwner{std::thread::id()};
	std::atomic<int32> fCount{0};
	// Threads waiting in Lock() or LockWithTimeout(), read by the holder between messages.
	std::atomic<int32> fWaiting{0};
	// The holder let go for a waiter and waits until one has taken the lock.
	bool fHandingOver = false;
	bool fClosed = false;
};

} // namespace kit
