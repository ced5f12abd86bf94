// Loopers: order, locking, quitting, the registry and replies.
#include <AppRunner.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <WindowLock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Display.h"
#include "LooperPort.h"
#include "ReplyChannel.h"

namespace {

// Drives BLooper, BMessenger and the looper port through small looper subclasses that record,
// delay, chain, hold or answer what they are sent. The looper's thread notes what happened in
// members guarded by a mutex of the subclass's own, and the test thread waits on the matching
// condition variable, so waits end on an event and a time limit only bounds a failure. A typical
// test creates a looper with new, starts it with Run, sends to it, waits, and ends it with Quit
// while holding its lock. After that the looper's pointer is dead, and only messengers or a port
// taken earlier are used to look at what remains.
constexpr uint32 kMsgRecord = FourCC('r', 'e', 'c', '_');
constexpr uint32 kMsgAsk = FourCC('a', 's', 'k', '_');
// Bounds the condition waits. A passing test is woken by a notify long before it; a failing one
// gets false from wait_for instead of hanging.
constexpr auto kDeadline = std::chrono::seconds(10);

// Records what it receives and on which thread; answers kMsgAsk with the sum of its fields.
class Recorder : public BLooper {
public:
	// refuseQuit is the opposite of the answer: true makes QuitRequested return false. It affects
	// quit requests only; a direct Quit, as in QuitAndWait, ends a refusing recorder too.
	explicit Recorder(bool refuseQuit = false) : BLooper("recorder"), fRefuseQuit(refuseQuit) {}

	void MessageReceived(BMessage* message) override
	{
		// Questions are answered without being recorded, so WaitFor does not count them. A field
		// that is absent leaves its 0 in the sum.
		if (message->what == kMsgAsk) {
			int32 a = 0, b = 0;
			message->FindInt32("a", &a);
			message->FindInt32("b", &b);
			BMessage reply(FourCC('a', 'n', 's', 'w'));
			reply.AddInt32("sum", a + b);
			message->SendReply(&reply);
			return;
		}
		// Unknown codes must reach the base class, because its answer is what the sender of such a
		// code gets back as B_MESSAGE_NOT_UNDERSTOOD.
		if (message->what != kMsgRecord) {
			BLooper::MessageReceived(message);
			return;
		}
		// A record is noted but deliberately gets no reply; AMessageDroppedUnansweredGivesNoReply
		// depends on that.
		std::lock_guard lock(fMutex);
		int32 sender = 0, serial = 0;
		message->FindInt32("sender", &sender);
		message->FindInt32("serial", &serial);
		fSeen.emplace_back(sender, serial);
		fThreads.push_back(std::this_thread::get_id());
		// Once false, this stays false: a single message handled without the looper's lock is
		// still visible after thousands of correct ones.
		fLockedWhileHandling = fLockedWhileHandling && IsLocked();
		fCondition.notify_all();
	}

	bool QuitRequested() override
	{
		std::lock_guard lock(fMutex);
		// Counted even when the answer is a refusal, so a test can tell that the request was
		// handled before it goes on.
		fQuitAsked++;
		fCondition.notify_all();
		return !fRefuseQuit;
	}

	bool WaitFor(size_t count)
	{
		std::unique_lock lock(fMutex);
		// The count is the total since the recorder was made, not what arrives from now on, so
		// records handled before the call count and it may return at once.
		return fCondition.wait_for(lock, kDeadline, [&] { return fSeen.size() >= count; });
	}

	bool WaitQuitAsked(int times)
	{
		std::unique_lock lock(fMutex);
		return fCondition.wait_for(lock, kDeadline, [&] { return fQuitAsked >= times; });
	}

	std::mutex fMutex;
	std::condition_variable fCondition;
	// Sender and serial in the order of handling. fThreads grows by one under the same lock, so
	// equal indexes in both belong to the same message.
	std::vector<std::pair<int32, int32>> fSeen;
	std::vector<std::thread::id> fThreads;
	bool fLockedWhileHandling = true;
	int fQuitAsked = 0;
	bool fRefuseQuit;
};

BMessage Record(int32 sender, int32 serial)
{
	BMessage message(kMsgRecord);
	message.AddInt32("sender", sender);
	message.AddInt32("serial", serial);
	return message;
}

// Quit needs the looper's lock, so it is taken first. ASSERT_TRUE only returns from this helper,
// which is why callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well. The pointer
// must not be used afterwards.
void QuitAndWait(BLooper* looper)
{
	ASSERT_TRUE(robot::LockWindow(looper, "the looper"));
	looper->Quit();
}

TEST(LooperTest, PostingKeepsOrderUnderContentionAndHandlesOnTheLoopersThread)
{
	auto* looper = new Recorder();
	looper->Run();
	constexpr int kSenders = 6;
	constexpr int kEach = 2000;
	std::vector<std::thread> senders;
	for (int s = 0; s < kSenders; s++)
		senders.emplace_back([looper, s] {
			// Only the order within one sender is fixed. The six threads interleave freely, which
			// is the contention the test wants.
			for (int i = 0; i < kEach; i++) {
				BMessage message = Record(s, i);
				looper->PostMessage(&message);
			}
		});
	for (auto& sender : senders)
		sender.join();
	// Joining the senders proves that everything was posted, not that it was handled, so the test
	// still waits for all 6 * 2000 = 12000 records.
	ASSERT_TRUE(looper->WaitFor(kSenders * kEach));
	{
		// The block ends before the looper quits: the mutex is a member of the looper, and a guard
		// still alive then would unlock a mutex that is gone.
		std::lock_guard lock(looper->fMutex);
		// next[s] is the serial expected from sender s. The sequence (0,0), (3,0), (0,1) passes,
		// since each sender counts from 0 by itself; a lost, repeated or overtaken message makes
		// its serial differ from the counter.
		std::vector<int32> next(kSenders, 0);
		for (auto [sender, serial] : looper->fSeen)
			ASSERT_EQ(serial, next[size_t(sender)]++) << "sender " << sender;
		for (auto id : looper->fThreads)
			EXPECT_EQ(id, looper->fThreads.front());
		EXPECT_NE(looper->fThreads.front(), std::this_thread::get_id());
		EXPECT_TRUE(looper->fLockedWhileHandling);
	}
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(looper));
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

TEST(LooperTest, LockIsRecursiveAndAnswersFalseOnceTheLooperHasQuit)
{
	auto* looper = new Recorder();
	looper->Run();
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	// Two locks need two unlocks: the first Unlock leaves the count at 1 and the looper still
	// locked, the second frees it.
	EXPECT_EQ(looper->CountLocks(), 2);
	looper->Unlock();
	EXPECT_TRUE(looper->IsLocked());
	looper->Unlock();
	EXPECT_FALSE(looper->IsLocked());

	// Made while the looper exists, since the pointer cannot be used to make one after the quit.
	BMessenger messenger(looper);
	ASSERT_TRUE(messenger.IsValid());
	// Locking through the messenger gives this thread the lock that Quit needs below. No Unlock
	// follows, because the looper goes with the Quit.
	ASSERT_TRUE(messenger.LockTarget());
	BLooper* target = nullptr;
	messenger.Target(&target);
	ASSERT_EQ(target, looper);
	target->Quit(); // waits until the looper is gone
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_FALSE(messenger.LockTarget());
	BMessage message = Record(0, 0);
	EXPECT_NE(messenger.SendMessage(&message), B_OK) << "fails quietly";
	BMessage reply;
	EXPECT_NE(messenger.SendMessage(&message, &reply), B_OK);
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

// The other way round: a message posted while another thread holds the lock waits for it.
TEST(LooperTest, AMessagePostedWhileAnotherThreadHoldsTheLockWaitsForIt)
{
	auto* looper = new Recorder();
	looper->Run();
	ASSERT_TRUE(robot::LockWindow(looper, "the looper"));
	BMessage message = Record(1, 0);
	// Posting must not need the looper's lock to be free: it returns B_OK while this thread still
	// holds it, and only the handling has to wait.
	ASSERT_EQ(looper->PostMessage(&message), B_OK);
	{
		// The recorder's mutex is separate from the looper's lock, so looking at fSeen does not
		// disturb what is being tested.
		std::lock_guard lock(looper->fMutex);
		EXPECT_TRUE(looper->fSeen.empty()) << "handled while this thread held the lock";
	}
	looper->Unlock();
	EXPECT_TRUE(looper->WaitFor(1));
	QuitAndWait(looper);
}

TEST(LooperTest, ATimedLockAnswersWhetherItGotTheLooperAndIsRecursive)
{
	auto* looper = new Recorder();
	looper->Run();
	const BMessenger messenger(looper);
	ASSERT_EQ(messenger.LockTargetWithTimeout(0), B_OK);
	ASSERT_EQ(looper->LockWithTimeout(0), B_OK) << "the holder takes it again at once";
	EXPECT_EQ(looper->CountLocks(), 2);
	// Brings the count from 2 to 1, not to 0, so this thread still holds the lock for the Quit
	// that follows.
	looper->Unlock();
	looper->Quit();
	EXPECT_EQ(messenger.LockTargetWithTimeout(0), B_BAD_VALUE);
	// A messenger that never had a target gives the same code as one whose looper has gone.
	EXPECT_EQ(BMessenger().LockTargetWithTimeout(0), B_BAD_VALUE);
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

TEST(LooperTest, QuitRequestedDecidesAndQuitWorksFromTheLoopersOwnThread)
{
	auto* stubborn = new Recorder(true);
	stubborn->Run();
	BMessenger messenger(stubborn);
	ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED), B_OK);
	// Waiting for the refusal first makes sure that the record sent next is handled by a looper
	// that has already said no.
	ASSERT_TRUE(stubborn->WaitQuitAsked(1));
	BMessage message = Record(0, 7);
	ASSERT_EQ(messenger.SendMessage(&message), B_OK);
	ASSERT_TRUE(stubborn->WaitFor(1)) << "a false answer keeps the looper";
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(stubborn));

	auto* willing = new Recorder(false);
	willing->Run();
	// From the quit request on, the looper may disappear at any moment, so only this messenger is
	// used and no longer the pointer.
	BMessenger toWilling(willing);
	// The quit happens on the looper's own thread; wait for the registry to forget it.
	ASSERT_EQ(toWilling.SendMessage(B_QUIT_REQUESTED), B_OK);
	EXPECT_TRUE(robot::ExpectNothingLeft());
	EXPECT_FALSE(toWilling.IsValid());
}

TEST(LooperTest, ASynchronousQuitRequestIsAnsweredWithWhetherTheLooperAgreed)
{
	for (bool agrees : {false, true}) {
		// The constructor takes a refusal, hence the negation: agrees == true builds a recorder
		// with refuseQuit false.
		auto* looper = new Recorder(!agrees);
		looper->Run();
		const BMessenger messenger(looper);
		BMessage request(B_QUIT_REQUESTED);
		BMessage reply;
		// The first limit is for delivery, the second for the answer. Timeouts count microseconds,
		// so 10000000 is ten seconds.
		ASSERT_EQ(messenger.SendMessage(&request, &reply, B_INFINITE_TIMEOUT, 10000000), B_OK);
		EXPECT_EQ(reply.what, B_REPLY) << (agrees ? "agreeing" : "refusing");
		// Starts as the wrong answer, so a FindBool that left it untouched could not pass for a
		// correct result.
		bool result = !agrees;
		EXPECT_EQ(reply.FindBool("result", &result), B_OK);
		EXPECT_EQ(result, agrees);
		if (agrees) {
			EXPECT_TRUE(robot::ExpectNothingLeft()) << "and then it quits";
		} else {
			EXPECT_TRUE(messenger.IsValid()) << "a refusal keeps the looper";
			ASSERT_NO_FATAL_FAILURE(QuitAndWait(looper));
		}
	}
}

TEST(LooperTest, SynchronousSendGetsTheReplyAndUnknownCodesAreNotUnderstood)
{
	auto* looper = new Recorder();
	looper->Run();
	BMessenger messenger(looper);
	BMessage ask(kMsgAsk);
	ask.AddInt32("a", 40);
	ask.AddInt32("b", 2);
	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(&ask, &reply), B_OK);
	EXPECT_EQ(reply.what, FourCC('a', 'n', 's', 'w'));
	int32 sum = 0;
	EXPECT_EQ(reply.FindInt32("sum", &sum), B_OK);
	EXPECT_EQ(sum, 42);

	BMessage unknown(FourCC('?', '?', '?', '?'));
	// The reply object still holds the earlier answer, so the check below also shows that a new
	// answer replaces the old contents.
	ASSERT_EQ(messenger.SendMessage(&unknown, &reply), B_OK);
	EXPECT_EQ(reply.what, B_MESSAGE_NOT_UNDERSTOOD) << "the base MessageReceived answers";
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(looper));
}

TEST(LooperTest, AMessageDroppedUnansweredGivesNoReply)
{
	auto* looper = new Recorder();
	looper->Run();
	BMessenger messenger(looper);
	BMessage record = Record(0, 0);
	BMessage reply;
	// B_OK although nobody answers: the status tells of the delivery, and the missing answer shows
	// only in reply.what.
	ASSERT_EQ(messenger.SendMessage(&record, &reply), B_OK);
	EXPECT_EQ(reply.what, B_NO_REPLY);
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(looper));
}

TEST(LooperTest, ALooperThatNeverRanCanBeQuitFromAnyThread)
{
	auto* looper = new Recorder();
	BMessenger messenger(looper);
	// A looper without a running thread can still be locked, and Quit ends it from here without
	// any loop to stop.
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

} // namespace

namespace {

TEST(LooperTest, TheLastLooperMadeOnAThreadCanBeAddressedWithoutItsPointer)
{
	auto* first = new Recorder();
	auto* second = new Recorder();
	// Taken after both were made, so it must name the second. Quitting the first does not concern
	// it; quitting the second makes it invalid.
	const BMessenger last = BLooper::LastCreatedOnThisThread();
	EXPECT_EQ(last, BMessenger(second));
	EXPECT_NE(last, BMessenger(first));
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(first));
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(second));
	EXPECT_FALSE(last.IsValid()) << "and it fails quietly once that looper is gone";
}

} // namespace

namespace {

TEST(LooperTest, AssigningOverAMessageThatAwaitsAnAnswerTellsTheSenderNoneComes)
{
	class Overwriter : public BLooper {
	public:
		// Overwriting the message discards the original together with its duty to answer. The
		// blocked sender must be woken by that, not left to wait for a reply that can no longer be
		// sent.
		void MessageReceived(BMessage* message) override { *message = BMessage(1); }
	};
	auto* looper = new Overwriter();
	looper->Run();
	BMessage question(FourCC('a', 's', 'k', '?'));
	BMessage reply;
	ASSERT_EQ(BMessenger(looper).SendMessage(&question, &reply), B_OK);
	EXPECT_EQ(reply.what, B_NO_REPLY);
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(looper));
}

TEST(LooperTest, ALooperQuitBeforeItRanLeavesNothingBusy)
{
	auto* looper = new Recorder();
	BMessage message = Record(0, 0);
	// A looper that has not run still accepts messages and queues them. The quit then has to
	// discard this one, or it would go on counting as outstanding work.
	ASSERT_EQ(looper->PostMessage(&message), B_OK);
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(looper));
	EXPECT_TRUE(robot::ExpectNothingLeft(std::chrono::seconds(5)));
}

} // namespace

namespace {

// A looper that takes its time: the reply to a synchronous send comes late.
class Slow : public BLooper {
public:
	void MessageReceived(BMessage* message) override
	{
		std::unique_lock lock(fMutex);
		// Waiting gives up fMutex, which lets Release take it, but the looper stays busy in this
		// handler. The predicate makes a Release that came earlier count too, and after ten
		// seconds the reply goes out regardless.
		fRelease.wait_for(lock, std::chrono::seconds(10), [&] { return fReleased; });
		BMessage reply(FourCC('l', 'a', 't', 'e'));
		message->SendReply(&reply);
	}
	void Release()
	{
		std::lock_guard lock(fMutex);
		// Stays true, so one Release lets the held question through and also the ones queued
		// behind it.
		fReleased = true;
		fRelease.notify_all();
	}

private:
	std::mutex fMutex;
	std::condition_variable fRelease;
	bool fReleased = false;
};

TEST(LooperTest, AReplyTimeLimitHoldsOnEveryThreadTheDisplaysToo)
{
	auto* slow = new Slow();
	slow->Run();
	const BMessenger messenger(slow);
	// Both rounds use the same looper. In the second the first question is still being held, so
	// the new one waits in the queue and must time out just the same.
	for (bool onDisplay : {false, true}) {
		status_t status = B_OK;
		const auto ask = [&] {
			BMessage question(FourCC('s', 'l', 'o', 'w'));
			BMessage reply;
			// The answer may take 50000 microseconds, or 50 ms, far less than the ten seconds the
			// handler is ready to hold it.
			status = messenger.SendMessage(&question, &reply, B_INFINITE_TIMEOUT, 50000);
		};
		if (onDisplay)
			display::Call(ask);
		else
			ask();
		EXPECT_EQ(status, B_TIMED_OUT) << (onDisplay ? "on the display's thread" : "elsewhere");
	}
	// Released before quitting, because the handler keeps the looper's lock while it waits and
	// QuitAndWait needs that lock.
	slow->Release();
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(slow));
}

} // namespace

namespace {

constexpr uint32 kMsgNext = FourCC('n', 'e', 'x', 't');

// Never idle until told to stop: every message it handles posts the next one, so that its queue
// is never empty and it goes from one message to the next without a pause.
class Chain : public BLooper {
public:
	void MessageReceived(BMessage* message) override
	{
		if (message->what != kMsgNext) {
			BLooper::MessageReceived(message);
			return;
		}
		{
			// The guard's block closes before the next message is posted, so the chain does not
			// hold its own mutex while it calls into the looper.
			std::lock_guard lock(fMutex);
			fHandled++;
			fLockedWhileHandling = fLockedWhileHandling && IsLocked();
			fCondition.notify_all();
		}
		if (!fStop.load())
			PostMessage(kMsgNext);
	}

	bool WaitHandled(int64 count)
	{
		std::unique_lock lock(fMutex);
		return fCondition.wait_for(lock, kDeadline, [&] { return fHandled >= count; });
	}

	int64 Handled()
	{
		std::lock_guard lock(fMutex);
		return fHandled;
	}

	bool LockedWhileHandling()
	{
		std::lock_guard lock(fMutex);
		return fLockedWhileHandling;
	}

	// Atomic because the test thread sets it without taking fMutex. Once it is true, the message
	// in hand posts no successor and the queue runs dry.
	std::atomic<bool> fStop{false};
	std::mutex fMutex;
	std::condition_variable fCondition;
	int64 fHandled = 0;
	bool fLockedWhileHandling = true;
};

TEST(LooperTest, AnotherThreadGetsTheLockWhileMessagesKeepComingTheDisplaysToo)
{
	for (bool onDisplay : {false, true}) {
		SCOPED_TRACE(onDisplay ? "on the display's thread" : "elsewhere");
		auto* chain = new Chain();
		chain->Run();
		// One message starts one chain, as each handled message posts a single successor.
		chain->PostMessage(kMsgNext);
		// A hundred handled messages show that the chain is in full motion before anyone competes
		// for the lock.
		ASSERT_TRUE(chain->WaitHandled(100));

		std::mutex mutex;
		std::condition_variable changed;
		bool locked = false;
		int64 atLock = -1;
		int64 beforeUnlock = -1;
		// Runs on the thread under test. If Lock fails, it returns without setting locked, and the
		// wait below runs into its deadline and reports the failure.
		const auto lockOnce = [&] {
			if (!chain->Lock())
				return;
			// The counter is under fMutex, not the looper's lock, so it can be read while the
			// looper is shut out. Read again after 1000 yields, it must not have moved.
			atLock = chain->Handled();
			// Nothing is handled while another thread holds the lock.
			for (int i = 0; i < 1000; i++)
				std::this_thread::yield();
			beforeUnlock = chain->Handled();
			chain->Unlock();
			// Set after the counts were written and under the mutex, so a test thread that sees
			// locked also sees a valid atLock.
			std::lock_guard lock(mutex);
			locked = true;
			changed.notify_all();
		};
		// The lock is sought on a thread of its own so that this one can give up after the
		// deadline, even if the lock never comes.
		std::thread locker([&] {
			if (onDisplay)
				display::Call(lockOnce);
			else
				lockOnce();
		});
		bool gotIt = false;
		{
			std::unique_lock lock(mutex);
			gotIt = changed.wait_for(lock, kDeadline, [&] { return locked; });
		}
		if (gotIt) {
			// With atLock at 250, say, this waits until 350 are handled, which needs the looper to
			// have resumed after the Unlock.
			EXPECT_TRUE(chain->WaitHandled(atLock + 100)) << "and the looper goes on afterwards";
		}
		// Only now may the queue run dry: a lock that came only then would be too late.
		chain->fStop = true;
		// Possible only after the stop: a locker that was starved gets the lock once the queue is
		// empty, so the join can end. After it, the counts can be read without the mutex.
		locker.join();
		EXPECT_TRUE(gotIt) << "the lock never came while the looper had messages";
		EXPECT_EQ(atLock, beforeUnlock);
		EXPECT_TRUE(chain->LockedWhileHandling());
		ASSERT_NO_FATAL_FAILURE(QuitAndWait(chain));
	}
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

TEST(LooperTest, AMessengerKeptPastItsLooperFailsQuietlyHoweverTheLooperWent)
{
	// The third way only leaves out Run; it then goes through the same QuitAndWait as the first.
	enum class Way { QuitFromAnotherThread, QuitOnItsOwnThread, DeletedBeforeItRan };
	for (Way way : {Way::QuitFromAnotherThread, Way::QuitOnItsOwnThread, Way::DeletedBeforeItRan}) {
		SCOPED_TRACE(int(way));
		auto* looper = new Recorder();
		const BMessenger messenger(looper);
		const BMessenger copy = messenger;
		const BMessenger byId = BMessenger::ForIds(looper->Id(), -1);
		if (way != Way::DeletedBeforeItRan)
			looper->Run();
		BMessage before = Record(0, 0);
		// Sent in all three cases, so a looper that never ran goes with a message still in its
		// queue.
		ASSERT_EQ(byId.SendMessage(&before), B_OK);
		switch (way) {
		case Way::QuitFromAnotherThread:
		case Way::DeletedBeforeItRan:
			ASSERT_NO_FATAL_FAILURE(QuitAndWait(looper));
			break;
		case Way::QuitOnItsOwnThread:
			ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED), B_OK);
			// The quit runs on the looper's thread after SendMessage has returned, so the test
			// must wait for it to finish before it expects the messengers to fail.
			ASSERT_TRUE(robot::ExpectNothingLeft());
			break;
		}
		// The original, its copy and the one made from the id must all give the same code, with
		// and without a reply asked for.
		for (const BMessenger* kept : {&messenger, &copy, &byId}) {
			BMessage message = Record(0, 1);
			BMessage reply;
			EXPECT_EQ(kept->SendMessage(&message), B_BAD_PORT_ID);
			EXPECT_EQ(kept->SendMessage(&message, &reply), B_BAD_PORT_ID);
			EXPECT_FALSE(kept->IsValid());
			EXPECT_FALSE(kept->LockTarget());
		}
	}
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

} // namespace

namespace {

constexpr uint32 kMsgHold = FourCC('h', 'o', 'l', 'd');
constexpr uint32 kMsgQuitHere = FourCC('q', 'u', 'i', 't');

// Holds its first message until released, so that whatever comes meanwhile is queued behind it;
// quits on its own thread when asked.
class Holder : public BLooper {
public:
	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case kMsgHold: {
			std::unique_lock lock(fMutex);
			fHolding = true;
			fCondition.notify_all();
			// The wait frees fMutex but not the looper's lock, which is held as long as the
			// handler runs. Other threads can therefore read the flags yet not lock the looper.
			fCondition.wait_for(lock, kDeadline, [&] { return fReleased; });
			fHoldOver = true;
			break;
		}
		case kMsgQuitHere:
			// Called from a handler, so this thread already holds the lock that Quit needs.
			Quit();
			break;
		default:
			fAfterQuit++;
			break;
		}
	}

	bool WaitHolding()
	{
		std::unique_lock lock(fMutex);
		return fCondition.wait_for(lock, kDeadline, [&] { return fHolding; });
	}

	void Release()
	{
		std::lock_guard lock(fMutex);
		fReleased = true;
		fCondition.notify_all();
	}

	std::mutex fMutex;
	std::condition_variable fCondition;
	bool fHolding = false;
	bool fReleased = false;
	bool fHoldOver = false;
	int fAfterQuit = 0;
};

TEST(LooperTest, AnotherThreadWaitsForTheLockWhileAMessageIsHandled)
{
	auto* holder = new Holder();
	holder->Run();
	const BMessenger messenger(holder);
	ASSERT_EQ(holder->PostMessage(kMsgHold), B_OK);
	ASSERT_TRUE(holder->WaitHolding()) << "the held message was never handled";
	// The handler is running, so its looper holds the lock: a lock that let anyone else in
	// now answers B_OK at once, however fast or slow the machine.
	EXPECT_EQ(messenger.LockTargetWithTimeout(1000), B_TIMED_OUT);
	EXPECT_EQ(holder->LockWithTimeout(1000), B_TIMED_OUT);

	bool overWhenLocked = false;
	status_t locked = B_ERROR;
	std::thread waiter([&] {
		// The long limit lets the waiter outlast the handler. It may ask before or after the
		// Release below; either way it must find fHoldOver set once it has the lock.
		locked = messenger.LockTargetWithTimeout(10000000);
		if (locked != B_OK)
			return;
		{
			std::lock_guard lock(holder->fMutex);
			overWhenLocked = holder->fHoldOver;
		}
		// The lock belongs to the thread that took it, so the waiter gives it back itself before
		// QuitAndWait asks for it.
		holder->Unlock();
	});
	holder->Release();
	waiter.join();
	ASSERT_EQ(locked, B_OK) << "the lock never came free after the handler";
	EXPECT_TRUE(overWhenLocked) << "the waiting thread got the lock before the handler ended";
	QuitAndWait(holder);
}

// What is queued behind a quit is dropped unhandled, every message of it, and a sender waiting
// for an answer to one hears that none comes.
TEST(LooperTest, WhatIsQueuedBehindAQuitIsDroppedAndItsWaitingSendersHearNoReply)
{
	auto* holder = new Holder();
	holder->Run();
	ASSERT_EQ(holder->PostMessage(kMsgHold), B_OK);
	ASSERT_TRUE(holder->WaitHolding());
	// Kept apart from the looper, because the last check pushes to the port after the looper has
	// gone.
	auto port = holder->Port();
	ASSERT_EQ(holder->PostMessage(kMsgQuitHere), B_OK);
	// Enough of them to fill several of the queue's blocks.
	std::vector<std::shared_ptr<kit::ReplyChannel>> channels;
	for (int i = 0; i < 100; i++) {
		BMessage question = Record(0, i);
		channels.push_back(std::make_shared<kit::ReplyChannel>());
		// Attaching a channel by hand stands in for a blocked synchronous sender: one thread can
		// then wait for a hundred answers in turn. The vector keeps its own reference, as the
		// message is moved away.
		question.SetReplyChannel(channels.back());
		ASSERT_TRUE(port->Push(std::move(question), -1));
	}
	// Released only after every push. Any earlier and the quit could run first, and the port would
	// refuse the remaining questions.
	holder->Release();
	for (auto& channel : channels) {
		BMessage reply;
		EXPECT_EQ(channel->Wait(10000000, &reply), B_ERROR) << "abandoned, not timed out";
	}
	EXPECT_TRUE(robot::ExpectNothingLeft());
	BMessage late = Record(0, 9);
	EXPECT_FALSE(port->Push(std::move(late), -1)) << "and the port takes nothing more";
}

} // namespace

namespace {

constexpr uint32 kMsgSendShapes = FourCC('s', 'h', 'p', '!');
constexpr uint32 kMsgShapeSeen = FourCC('s', 'e', 'e', 'n');

// A post builds a message without fields afresh, copies a small one straight into the queue
// and a bigger one outside it: one message of each shape, each with a code of its own.
std::vector<BMessage> Shapes()
{
	std::vector<BMessage> shapes;
	const auto next = [&] {
		// The letter comes from the size before the insertion, so the six shapes get the codes
		// 'shpa' to 'shpf'. The pointer holds only until the next call, which may move the
		// vector's storage.
		return &shapes.emplace_back(FourCC('s', 'h', 'p', char('a' + shapes.size())));
	};
	next();
	next()->AddInt32("value", -7);
	next()->AddString("name", std::string(200, 'x'));
	BMessage* many = next();
	for (int32 i = 0; i < 5; i++)
		many->AddInt32("values", i);
	BMessage inner(FourCC('i', 'n', 'n', 'r'));
	inner.AddInt32("deep", 3);
	next()->AddMessage("inner", &inner);
	BMessage* two = next();
	two->AddInt32("first", 1);
	two->AddString("second", "two");
	return shapes;
}

void ExpectSameMessage(const BMessage& got, const BMessage& want)
{
	ASSERT_EQ(got.what, want.what);
	ASSERT_EQ(got.CountNames(B_ANY_TYPE), want.CountNames(B_ANY_TYPE));
	// Names are compared index by index, so the fields must also arrive in the same order. A
	// mismatch in name, type or count stops the comparison, since the values after it would no
	// longer correspond.
	for (int32 i = 0; i < want.CountNames(B_ANY_TYPE); i++) {
		char* name = nullptr;
		char* gotName = nullptr;
		type_code type = 0, gotType = 0;
		int32 count = 0, gotCount = 0;
		ASSERT_EQ(want.GetInfo(B_ANY_TYPE, i, &name, &type, &count), B_OK);
		ASSERT_EQ(got.GetInfo(B_ANY_TYPE, i, &gotName, &gotType, &gotCount), B_OK);
		ASSERT_STREQ(gotName, name);
		ASSERT_EQ(gotType, type);
		ASSERT_EQ(gotCount, count);
		for (int32 j = 0; j < count; j++) {
			if (type == B_INT32_TYPE) {
				// The starting values differ, so two lookups that both fail cannot look like equal
				// fields.
				int32 a = 0, b = 1;
				EXPECT_EQ(got.FindInt32(name, j, &a), B_OK);
				EXPECT_EQ(want.FindInt32(name, j, &b), B_OK);
				EXPECT_EQ(a, b) << name;
			} else if (type == B_STRING_TYPE) {
				std::string a, b;
				EXPECT_EQ(got.FindString(name, j, &a), B_OK);
				EXPECT_EQ(want.FindString(name, j, &b), B_OK);
				EXPECT_EQ(a, b) << name;
			} else if (type == B_MESSAGE_TYPE) {
				BMessage a, b;
				EXPECT_EQ(got.FindMessage(name, j, &a), B_OK);
				EXPECT_EQ(want.FindMessage(name, j, &b), B_OK);
				// Nested messages go through the same comparison; the wrapper passes a fatal
				// failure in the inner one on to this level.
				ASSERT_NO_FATAL_FAILURE(ExpectSameMessage(a, b));
			}
		}
	}
}

// Keeps what it is sent, notes whether it came from the expected looper, and answers each.
class Keeper : public BLooper {
public:
	void MessageReceived(BMessage* message) override
	{
		std::lock_guard lock(fMutex);
		// Copied and stored before the reply is sent, so whoever has received the reply can count
		// on the message being in fKept.
		fKept.push_back(*message);
		fFromSender.push_back(message->Sender() == fSender);
		BMessage seen(kMsgShapeSeen);
		// The reply has a code of its own, so the shape's code travels as a field. It is cast to
		// int32 to fit the field, and the receiver casts it back.
		seen.AddInt32("what", int32(message->what));
		message->SendReply(&seen);
		fCondition.notify_all();
	}

	BMessenger fSender;
	std::mutex fMutex;
	std::condition_variable fCondition;
	std::vector<BMessage> fKept;
	std::vector<bool> fFromSender;
};

// Posts every shape twice, through a messenger and through the target's PostMessage, naming
// itself for the replies, and keeps the codes the replies name.
class ShapeSender : public BLooper {
public:
	explicit ShapeSender(Keeper* target) : fTarget(target) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgSendShapes) {
			// Posting from this looper's own handler makes it the sender that Keeper compares with
			// fSender, and naming it in each call brings the replies back to it.
			const BMessenger messenger(fTarget);
			for (BMessage& shape : Shapes())
				messenger.SendMessage(&shape, this);
			for (BMessage& shape : Shapes())
				fTarget->PostMessage(&shape, nullptr, this);
			return;
		}
		int32 what = 0;
		if (message->what != kMsgShapeSeen || message->FindInt32("what", &what) != B_OK) {
			BLooper::MessageReceived(message);
			return;
		}
		std::lock_guard lock(fMutex);
		fReplies.push_back(uint32(what));
		fCondition.notify_all();
	}

	Keeper* fTarget;
	std::mutex fMutex;
	std::condition_variable fCondition;
	std::vector<uint32> fReplies;
};

TEST(LooperTest, EveryShapeOfMessageArrivesWholeInOrderWithItsSenderAndReplyAddress)
{
	auto* keeper = new Keeper();
	auto* sender = new ShapeSender(keeper);
	// Set before either looper runs, so the keeper's thread finds it complete with the first
	// message.
	keeper->fSender = BMessenger(sender);
	keeper->Run();
	sender->Run();
	ASSERT_EQ(sender->PostMessage(kMsgSendShapes), B_OK);
	const std::vector<BMessage> shapes = Shapes();
	// Six shapes sent two ways make 12. Index i % 6 finds the original, so reply 7 must name shape
	// 1.
	const size_t total = 2 * shapes.size();
	{
		std::unique_lock lock(sender->fMutex);
		ASSERT_TRUE(sender->fCondition.wait_for(lock, kDeadline,
		                                        [&] { return sender->fReplies.size() >= total; }));
		for (size_t i = 0; i < total; i++)
			EXPECT_EQ(sender->fReplies[i], shapes[i % shapes.size()].what) << i;
	}
	{
		std::lock_guard lock(keeper->fMutex);
		// No further wait is needed: the keeper stores each message before answering it, and all
		// the answers are in.
		ASSERT_EQ(keeper->fKept.size(), total);
		for (size_t i = 0; i < total; i++) {
			SCOPED_TRACE(i);
			ASSERT_NO_FATAL_FAILURE(ExpectSameMessage(keeper->fKept[i], shapes[i % shapes.size()]));
			EXPECT_TRUE(keeper->fFromSender[i]);
		}
	}
	// The sender goes first because it holds a plain pointer to the keeper.
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(sender));
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(keeper));
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

constexpr uint32 kMsgAnswerTwice = FourCC('t', 'w', 'i', 'c');
constexpr uint32 kMsgFirstReply = FourCC('1', 's', 't', '_');
constexpr uint32 kMsgSecondReply = FourCC('2', 'n', 'd', '_');
constexpr uint32 kMsgAllSent = FourCC('a', 'l', 'l', '_');

// Answers twice, keeping what each SendReply said, then tells fAllSentTo that nothing more comes.
class TwiceReplier : public BLooper {
public:
	void MessageReceived(BMessage* message) override
	{
		if (message->what != kMsgAnswerTwice) {
			BLooper::MessageReceived(message);
			return;
		}
		BMessage first(kMsgFirstReply), second(kMsgSecondReply);
		const status_t a = message->SendReply(&first);
		const status_t b = message->SendReply(&second);
		{
			std::lock_guard lock(fMutex);
			// Both results are stored in one step under the lock, so a reader finds either none or
			// the pair.
			fStatuses = {a, b};
			fCondition.notify_all();
		}
		// Left unset in the synchronous test, where no looper is waiting for a note.
		if (fAllSentTo.IsValid())
			fAllSentTo.SendMessage(kMsgAllSent);
	}

	// What the two SendReply calls said, once both are done: the first answer can reach a
	// waiting sender before the second call has been made.
	std::vector<status_t> Statuses()
	{
		std::unique_lock lock(fMutex);
		fCondition.wait_for(lock, kDeadline, [&] { return !fStatuses.empty(); });
		// Empty if the deadline passed, which then fails the caller's comparison.
		return fStatuses;
	}

	BMessenger fAllSentTo;
	std::mutex fMutex;
	std::condition_variable fCondition;
	std::vector<status_t> fStatuses;
};

// Where what arrives lands: the looper itself or one handler of it, each noted by name.
struct Arrivals {
	void Note(const char* who, uint32 what)
	{
		std::lock_guard lock(mutex);
		seen.emplace_back(who, what);
		condition.notify_all();
	}
	bool WaitFor(uint32 what)
	{
		std::unique_lock lock(mutex);
		return condition.wait_for(lock, kDeadline, [&] {
			// Searches everything noted so far, so an arrival from before the call counts as well.
			for (const auto& [who, got] : seen)
				if (got == what)
					return true;
			return false;
		});
	}

	std::mutex mutex;
	std::condition_variable condition;
	std::vector<std::pair<std::string, uint32>> seen;
};

// Notes under a different name than NotingLooper does, so a reply delivered to the looper instead
// of its handler shows up in the list. Both keep a plain pointer to Arrivals, which must outlive
// them.
class NotingHandler : public BHandler {
public:
	explicit NotingHandler(Arrivals* arrivals) : BHandler("catcher"), fArrivals(arrivals) {}
	void MessageReceived(BMessage* message) override { fArrivals->Note("handler", message->what); }
	Arrivals* fArrivals;
};

class NotingLooper : public BLooper {
public:
	explicit NotingLooper(Arrivals* arrivals) : BLooper("asker"), fArrivals(arrivals) {}
	void MessageReceived(BMessage* message) override { fArrivals->Note("looper", message->what); }
	Arrivals* fArrivals;
};

TEST(LooperTest, ASecondReplyIsRefusedAndTheWaitingSenderGetsTheFirst)
{
	auto* replier = new TwiceReplier();
	replier->Run();
	BMessage ask(kMsgAnswerTwice);
	BMessage reply;
	ASSERT_EQ(BMessenger(replier).SendMessage(&ask, &reply, B_INFINITE_TIMEOUT, 10000000), B_OK);
	EXPECT_EQ(reply.what, kMsgFirstReply);
	EXPECT_EQ(replier->Statuses(), (std::vector<status_t>{B_OK, B_DUPLICATE_REPLY}));
	ASSERT_NO_FATAL_FAILURE(QuitAndWait(replier));
	EXPECT_TRUE(robot::ExpectNothingLeft());
}

// However the question is sent, its answer goes to the handler named for replies, once.
TEST(LooperTest, AnAsynchronousReplyReachesTheReplyHandlerOnceEvenWhenAnsweredTwice)
{
	for (const bool throughMessenger : {true, false}) {
		SCOPED_TRACE(throughMessenger ? "through a messenger" : "through PostMessage");
		Arrivals arrivals;
		auto* asker = new NotingLooper(&arrivals);
		auto* catcher = new NotingHandler(&arrivals);
		// Added before Run, while no other thread is using the looper, so no lock is needed here.
		asker->AddHandler(catcher);
		auto* replier = new TwiceReplier();
		replier->fAllSentTo = BMessenger(catcher);
		asker->Run();
		replier->Run();
		BMessage ask(kMsgAnswerTwice);
		if (throughMessenger)
			ASSERT_EQ(BMessenger(replier).SendMessage(&ask, catcher), B_OK);
		else
			ASSERT_EQ(replier->PostMessage(&ask, nullptr, catcher), B_OK);
		// The replier sends its note after both answers, from the same thread into the same
		// queue, so everything it sent has arrived once the note has.
		ASSERT_TRUE(arrivals.WaitFor(kMsgAllSent)) << "the replier's note never arrived";
		EXPECT_EQ(replier->Statuses(), (std::vector<status_t>{B_OK, B_DUPLICATE_REPLY}));
		{
			std::lock_guard lock(arrivals.mutex);
			const std::vector<std::pair<std::string, uint32>> expected{{"handler", kMsgFirstReply},
			                                                           {"handler", kMsgAllSent}};
			// The whole list is compared, so a second reply that slipped through, or one that
			// landed on the looper, would fail as an extra or different entry.
			EXPECT_EQ(arrivals.seen, expected);
		}
		ASSERT_NO_FATAL_FAILURE(QuitAndWait(replier));
		// The asker is running, so its handler may be removed only under the lock. The handler is
		// taken out before it is deleted, and the same lock then serves the Quit.
		ASSERT_TRUE(asker->Lock());
		asker->RemoveHandler(catcher);
		delete catcher;
		asker->Quit();
		EXPECT_TRUE(robot::ExpectNothingLeft());
	}
}

} // namespace
