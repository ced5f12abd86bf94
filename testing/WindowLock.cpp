// A test's hold of a window's lock, with a deadline.
#include "WindowLock.h"

#include "Looper.h"

namespace robot {

testing::AssertionResult LockWindow(const BMessenger& window, const char* what, bigtime_t timeout)
{
	// On success the lock stays with the caller, who has to unlock the looper, as
	// GameSession::WithWindowLocked does.
	const status_t status = window.LockTargetWithTimeout(timeout);
	if (status == B_OK)
		return testing::AssertionSuccess();
	// The timeout counts microseconds, so the default of 10000000 reads as 10000 ms in the
	// message.
	if (status == B_TIMED_OUT)
		return testing::AssertionFailure()
		       << "the lock of " << what << " did not come free within " << timeout / 1000
		       << " ms: it is stuck in a message or waits for something that never comes";
	return testing::AssertionFailure() << what << " is gone: its lock cannot be taken";
}

testing::AssertionResult LockWindow(BLooper* window, const char* what, bigtime_t timeout)
{
	// A null pointer gets its own message, apart from a looper that existed and is gone.
	if (window == nullptr)
		return testing::AssertionFailure() << what << " was never made";
	return LockWindow(BMessenger(window), what, timeout);
}

} // namespace robot
