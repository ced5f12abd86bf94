// A test's hold of a window's lock, with a deadline.
#pragma once

#include <gtest/gtest.h>

#include "Messenger.h"
#include "SupportDefs.h"

class BLooper;

namespace robot {

// How long a test waits for a window's lock: a window stuck in a message fails its test in
// seconds, saying whose lock it waited for, instead of hanging until the watchdog.
constexpr bigtime_t kLockTimeout = 10000000;

// Takes the lock of the window (any looper) with BMessenger::LockTargetWithTimeout; `what`
// names the window in the failure.
testing::AssertionResult LockWindow(const BMessenger& window, const char* what = "the window",
                                    bigtime_t timeout = kLockTimeout);
testing::AssertionResult LockWindow(BLooper* window, const char* what = "the window",
                                    bigtime_t timeout = kLockTimeout);

} // namespace robot
