// The looper lock.
#include "RecursiveLock.h"

#include "qt/Display.h"

namespace kit {

bool RecursiveLock::Lock()
{
	std::unique_lock lock(fMutex);
	const auto self = std::this_thread::get_id();
	if (fCount > 0 && fOwner == self) {
		fCount++;
		return true;
	}
	const bool onDisplay = display::IsDisplayThread();
	while (fCount > 0 && !fClosed) {
		if (!onDisplay) {
			fCondition.wait(lock);
			continue;
		}
		// The display never blocks on a looper: the holder may be waiting on the display.
		fDisplayWaiting = true;
		lock.unlock();
		display::RunUntil([this] {
			std::lock_guard check(fMutex);
			return fCount == 0 || fClosed;
		});
		lock.lock();
		fDisplayWaiting = false;
	}
	if (fClosed)
		return false;
	fOwner = self;
	fCount = 1;
	return true;
}

void RecursiveLock::Unlock()
{
	std::lock_guard lock(fMutex);
	if (fCount == 0 || fOwner != std::this_thread::get_id())
		return;
	if (--fCount == 0) {
		fOwner = std::thread::id();
		fCondition.notify_all();
		if (fDisplayWaiting)
			display::Wake();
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
	fCondition.notify_all();
	if (fDisplayWaiting)
		display::Wake();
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
	fCondition.notify_all();
	if (fDisplayWaiting)
		display::Wake();
}

} // namespace kit
