// Runs an application's loop for a test.
#include "AppRunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "Application.h"
#include "Display.h"
#include "LooperPort.h"
#include "Robot.h"
#include "qt/DisplayQuery.h"

namespace robot {

// Runs an application's loop on its own thread as a packaged task, whose shared future tells the
// test's thread whether Run() has returned. A test waits for the start, drives the program, then
// waits for its end or calls Stop, which joins the thread, deletes the application and lets
// ExpectNothingLeft count what survived. The destructor calls Stop if the test has not.
AppRunner::AppRunner(BApplication* app, std::chrono::milliseconds timeout)
    : fApp(app), fTimeout(timeout)
{
	std::packaged_task<void()> task([app] { app->Run(); });
	fFinished = task.get_future().share();
	fThread = std::thread(std::move(task));
}

AppRunner::~AppRunner()
{
	if (!fStopped)
		Stop();
}

bool AppRunner::WaitStarted()
{
	return Robot(fTimeout).WaitIdle();
}

bool AppRunner::IsFinished() const
{
	return fFinished.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool AppRunner::WaitFinished()
{
	if (fFinished.wait_for(fTimeout) == std::future_status::ready)
		return true;
	ADD_FAILURE() << "the application did not end within " << fTimeout.count() << " ms";
	return false;
}

bool AppRunner::Stop()
{
	if (fStopped)
		return true;
	// Set before the waiting starts, so a second call, the destructor's included, neither joins
	// nor deletes twice.
	fStopped = true;
	if (!IsFinished())
		fApp->PostMessage(B_QUIT_REQUESTED);
	if (fFinished.wait_for(fTimeout) != std::future_status::ready) {
		ADD_FAILURE() << "the application did not quit within " << fTimeout.count() << " ms";
		// Nothing sound is left to do with a loop that will not end.
		std::fprintf(stderr, "AppRunner: the application hangs; aborting\n");
		std::abort();
	}
	// The application is deleted only after the join, because the thread uses it until Run()
	// returns.
	fThread.join();
	delete fApp;
	fApp = nullptr;
	return ExpectNothingLeft();
}

bool ExpectNothingLeft(std::chrono::milliseconds timeout)
{
	Robot robot(timeout);
	if (!robot.WaitIdle())
		return false;
	const int32 loopers = kit::LooperRegistry::Count();
	int widgets = 0;
	display::Call([&] {
		QCoreApplication::processEvents();
		for (QWidget* widget : QApplication::topLevelWidgets())
			widgets += display::query::WindowOf(widget) != 0 || widget->isVisible() ? 1 : 0;
	});
	EXPECT_EQ(loopers, 0) << "loopers are still alive";
	EXPECT_EQ(widgets, 0) << "top-level widgets are still open";
	return loopers == 0 && widgets == 0;
}

} // namespace robot
