// Counts the work in flight across all loopers, so that tests can wait until all is quiet.
#pragma once

#include "SupportDefs.h"

namespace kit {

// A posted message counts from the moment it is queued until its handling is over; a thread
// waiting in an alert does not count while it waits.
class Activity {
public:
	static void Begin();
	static void End();
	static int64 Busy();
	// Waits until nothing is busy or the time runs out; true when quiet.
	static bool WaitQuiet(int64 timeoutMicros);
	// Every Begin and End counts as a change; waits for one after the given count.
	static uint64 Changes();
	static void WaitChange(uint64 since, int64 timeoutMicros);
};

} // namespace kit
