// The debug check of a looper's lock.
#include "LockCheck.h"

#include <cstdio>
#include <cstdlib>

#include "Looper.h"
#include "LooperPort.h"

namespace kit {

#ifdef NDEBUG
// With NDEBUG the check is empty; otherwise it tests the caller against the looper's port and
// aborts on a miss.
void CheckLocked(const BLooper*, const char*) {}
#else
void CheckLocked(const BLooper* looper, const char* call)
{
	if (looper == nullptr)
		return;
	LooperPort& port = *looper->Port();
	// Any one of these is enough; only an unlocked foreign thread during the loop fails.
	if (port.lock.IsLockedByCaller() || port.IsLooperThread() || !port.IsStarted()
	    || port.IsFinished())
		return;
	std::fprintf(stderr, "kit: %s called without the lock of the looper \"%s\"\n", call,
	             looper->Name());
	std::abort();
}
#endif

} // namespace kit
