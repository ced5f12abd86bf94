// The debug builds' check that a looper's state is only touched under its lock.
#include <Handler.h>
#include <Looper.h>
#include <WindowLock.h>
#include <gtest/gtest.h>

namespace {

// A handler added from a thread that does not hold the lock of a running looper is a race
// with that looper's own thread: the debug build stops there and names the call.
TEST(LockCheckDeathTest, ACallWithoutTheLockOfARunningLooperStopsTheProgram)
{
#ifdef NDEBUG
	GTEST_SKIP() << "the lock check is built into debug builds only";
#else
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
	    {
		    auto* looper = new BLooper("unlocked");
		    looper->Run();
		    BHandler handler("stray");
		    looper->AddHandler(&handler);
	    },
	    "BLooper::AddHandler called without the lock of the looper \"unlocked\"");
#endif
}

// The same call under the lock is what the check lets through.
TEST(LockCheckTest, TheSameCallUnderTheLockGoesThrough)
{
	auto* looper = new BLooper("locked");
	looper->Run();
	BHandler handler("welcome");
	ASSERT_TRUE(robot::LockWindow(looper, "the looper"));
	looper->AddHandler(&handler);
	EXPECT_EQ(handler.Looper(), looper);
	looper->RemoveHandler(&handler);
	looper->Quit();
}

} // namespace
