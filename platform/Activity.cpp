// Work in flight across all loopers.
#include "Activity.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kit {

namespace {
std::mutex sMutex;
std::condition_variable sQuiet;
int64 sBusy = 0;
uint64 sChanges = 0;
}  // namespace

void Activity::Begin()
{
	{
		std::lock_guard lock(sMutex);
		sBusy++;
		sChanges++;
	}
	sQuiet.notify_all();
}

void Activity::End()
{
	{
		std::lock_guard lock(sMutex);
		sBusy--;
		sChanges++;
	}
	sQuiet.notify_all();
}

int64 Activity::Busy()
{
	std::lock_guard lock(sMutex);
	return sBusy;
}

bool Activity::WaitQuiet(int64 timeoutMicros)
{
	std::unique_lock lock(sMutex);
	return sQuiet.wait_for(lock, std::chrono::microseconds(timeoutMicros),
		[] { return sBusy <= 0; });
}

uint64 Activity::Changes()
{
	std::lock_guard lock(sMutex);
	return sChanges;
}

void Activity::WaitChange(uint64 since, int64 timeoutMicros)
{
	std::unique_lock lock(sMutex);
	sQuiet.wait_for(lock, std::chrono::microseconds(timeoutMicros),
		[since] { return sChanges != since; });
}

}  // namespace kit
