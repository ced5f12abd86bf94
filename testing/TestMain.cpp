// Test main for window tests: the display runs offscreen on the main thread, the tests on a
// worker thread, and a watchdog ends any test that hangs.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <QApplication>

#include "Display.h"

namespace {

constexpr auto kTestLimit = std::chrono::seconds(90);

// Aborts the process, naming the test, when one test runs past its limit.
class Watchdog : public testing::EmptyTestEventListener {
public:
	Watchdog() : fThread([this] { Watch(); }) {}
	~Watchdog() override
	{
		{
			std::lock_guard lock(fMutex);
			fStop = true;
		}
		fCondition.notify_all();
		fThread.join();
	}

	void OnTestStart(const testing::TestInfo& info) override
	{
		std::lock_guard lock(fMutex);
		fName = std::string(info.test_suite_name()) + "." + info.name();
		fDeadline = std::chrono::steady_clock::now() + kTestLimit;
		fRunning = true;
		fCondition.notify_all();
	}

	void OnTestEnd(const testing::TestInfo&) override
	{
		std::lock_guard lock(fMutex);
		fRunning = false;
		fCondition.notify_all();
	}

private:
	void Watch()
	{
		std::unique_lock lock(fMutex);
		while (!fStop) {
			if (!fRunning) {
				fCondition.wait(lock);
				continue;
			}
			const auto deadline = fDeadline;
			if (fCondition.wait_until(lock, deadline) == std::cv_status::timeout && fRunning
			    && fDeadline == deadline) {
				std::fprintf(stderr, "watchdog: %s ran longer than %lld s; aborting\n",
				             fName.c_str(), static_cast<long long>(kTestLimit.count()));
				std::fflush(stderr);
				std::abort();
			}
		}
	}

	std::mutex fMutex;
	std::condition_variable fCondition;
	std::string fName;
	std::chrono::steady_clock::time_point fDeadline;
	bool fRunning = false;
	bool fStop = false;
	std::thread fThread;
};

// The offscreen platform reports every window feature it lacks; that says nothing about a test.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
	if (message.startsWith(QStringLiteral("This plugin does not support")))
		return;
	std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// The game keeps its high scores in the settings folder and the game in progress in the state
// folder: tests get folders of their own, so that they never read or change the user's.
std::string PrivateFolders()
{
	std::string folder =
	    (std::filesystem::temp_directory_path() / "skelvane-tests-XXXXXX").string();
	if (mkdtemp(folder.data()) == nullptr)
		return std::string();
	setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
	const std::string state = folder + "/state";
	setenv("XDG_STATE_HOME", state.c_str(), 1);
	return folder;
}

} // namespace

int main(int argc, char** argv)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	qInstallMessageHandler(QuietHandler);
	testing::InitGoogleTest(&argc, argv);
	testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
	display::Initialize();
	const std::string settings = PrivateFolders();

	const int result = display::RunBeside([] { return RUN_ALL_TESTS(); });
	display::Shutdown();
	if (!settings.empty()) {
		std::error_code ignored;
		std::filesystem::remove_all(settings, ignored);
	}
	return result;
}
