// Runs an application's loop on a thread of its own for the length of a test.
#pragma once

#include <chrono>
#include <future>
#include <thread>

class BApplication;

namespace robot {

// Takes the application (created on the test's thread), runs it, and at the end makes sure
// it has quit and that no looper or window is left behind.
class AppRunner {
public:
	explicit AppRunner(BApplication* app,
	                   std::chrono::milliseconds timeout = std::chrono::seconds(20));
	~AppRunner();

	// Waits until the application's ReadyToRun has been handled and all is quiet.
	bool WaitStarted();
	// Run() returned by itself: the program ended.
	bool WaitFinished();
	bool IsFinished() const;
	// Posts B_QUIT_REQUESTED unless the program already ended, then waits for Run() to
	// return and deletes the application. Fails the test when anything is left over.
	bool Stop();

private:
	BApplication* fApp;
	std::chrono::milliseconds fTimeout;
	std::thread fThread;
	std::shared_future<void> fFinished;
	bool fStopped = false;
};

// No looper and no top-level widget is left; fails the test otherwise.
bool ExpectNothingLeft(std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace robot
