// What outlives a looper object: its queue, its lock, its thread's state and its registry entry.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "EnvelopeQueue.h"
#include "Message.h"
#include "RecursiveLock.h"

class BLooper;

namespace kit {

struct LooperPort {
	explicit LooperPort(int32 looperId) : id(looperId) {}

	// False once the looper has stopped taking messages.
	bool Push(BMessage&& message, int32 handlerToken);
	// Queues a copy of the message, stamped.
	bool PushCopy(const BMessage& message, const Postmark& postmark, int32 handlerToken);
	// The looper's thread handles the messages where they lie, and takes them without the
	// queue's lock. Each message taken, with Ready() or Pop(), is let go with Done() before the
	// next is asked for.
	// The next message if one is queued, without waiting; null otherwise.
	Envelope* Ready();
	// Waits for the next message.
	Envelope& Pop();
	void Done() { fQueue.PopFront(); }
	// Stops taking messages and drops what was still queued: a sender waiting for an answer to
	// one hears B_NO_REPLY. The port still counts as work until Settle(). Called by the
	// looper's thread, or when no thread runs the loop.
	void Close();
	// No longer work: the looper is gone, or never ran and was deleted.
	void Settle();

	// Thread life.
	void MarkStarted(std::thread::id thread);
	void MarkFinished();
	bool IsStarted();
	bool IsFinished();
	// Blocks (or keeps the display going, on its thread) until the thread has ended.
	void WaitFinished();
	bool IsLooperThread();
	int32 ThreadNumber();

	const int32 id;
	RecursiveLock lock;
	std::atomic<bool> isWindow{false};
	std::atomic<int64> displayHandle{0}; // a window's on the display, 0 for any other looper

private:
	void SpinForMessage();
	// False when the queue no longer takes messages. Otherwise the queue's lock is held
	// (adopted by the caller) and the port counts as busy.
	bool LockForPost();
	// Lets go of the queue's lock and wakes the looper if it sleeps.
	void EndPost();

	// Laid out by who touches what, so that neither the posters nor the looper's thread slow the
	// other by writing next to what the other reads.
	// What every post touches, under fMutex.
	alignas(64) std::mutex fMutex;
	// The looper's thread waiting for a message.
	bool fWaiting = false;
	// The port counts as one piece of work from the post that finds it idle until its looper
	// finds the queue empty: a burst of messages costs the shared count two changes, not two
	// a message.
	bool fBusy = false;
	bool fAccepting = true;
	EnvelopeQueue fQueue;
	// Thread life, and the looper's thread's wake-up: seldom touched.
	alignas(64) std::condition_variable fArrived;
	std::condition_variable fCondition;
	bool fStarted = false;
	bool fFinished = false;
	std::thread::id fThread;
};

// The process-wide list of live loopers. Lookups copy the port out and let go of the registry
// lock before anything waits.
class LooperRegistry {
public:
	static std::shared_ptr<LooperPort> Add(BLooper* looper);
	static void Remove(int32 id);
	static std::shared_ptr<LooperPort> Find(int32 id);
	static std::shared_ptr<LooperPort> Find(const BLooper* looper);
	// The live looper with this id; only to be used while its lock is held.
	static BLooper* LooperFor(int32 id);
	static int32 Count();
	static std::vector<int32> Ids();
};

} // namespace kit
