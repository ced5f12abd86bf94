// The looper lock.
#include "RecursiveLock.h"

#include "Display.h"

namespace kit {

// On the display's thread the wait keeps the display going: the holder may be waiting on it.
bool RecursiveLock::Lock()
{
	std::unique_lock lock(fMutex);
	const auto self = std::this_thread::get_id();
	// Tested before fClosed, so a thread already holding the lock can still nest after Close().
	if (fCount > 0 && fOwner == self) {
		fCount++;
		return true;
	}
	display::WaitUntil(lock, fCondition, [this] { return fCount == 0 || fClosed; });
	// A closed lock refuses even when nobody holds it.
	if (fClosed)
		return false;
	fOwner = self;
	fCount = 1;
	return true;
}

void RecursiveLock::Unlock()
{
	std::lock_guard lock(fMutex);
	// A call from a thread that is not the holder changes nothing.
	if (fCount == 0 || fOwner != std::this_thread::get_id())
		return;
	// After three Lock() calls the count goes 3, 2, 1, 0, and only the last step wakes waiters.
	if (--fCount == 0) {
		fOwner = std::thread::id();
		display::Notify(fCondition);
	}
}

int32 RecursiveLock::UnlockAll()
{
	std::lock_guard lock(fMutex);
	if (fCount == 0 || fOwner != std::this_thread::get_id())
		return 0;
	const int32 count = fCount;
	fCount = 0;
	fOwner = std::thread::id();
	display::Notify(fCondition);
	return count;
}

bool RecursiveLock::IsLockedByCaller() const
{
	std::lock_guard lock(fMutex);
	return fCount > 0 && fOwner == std::this_thread::get_id();
}

int32 RecursiveLock::CountLocks() const
{
	std::lock_guard lock(fMutex);
	return fCount;
}

void RecursiveLock::Close()
{
	std::lock_guard lock(fMutex);
	fClosed = true;
	display::Notify(fCondition);
}

} // namespace kit
