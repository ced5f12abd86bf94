// What outlives a looper object: its queue, its lock, its thread's state and its registry entry.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "EnvelopeRing.h"
#include "Message.h"
#include "RecursiveLock.h"

class BLooper;

namespace kit {

struct LooperPort {
	explicit LooperPort(int32 looperId) : id(looperId) {}

	// False once the looper has stopped taking messages.
	bool Push(BMessage&& message, int32 handlerToken);
	bool Push(std::unique_ptr<BMessage> message, int32 handlerToken);
	// Waits for the next message. The looper's thread calls it once done with the one before.
	Envelope Pop();
	// Stops taking messages and drops what was still queued: a sender waiting for an answer to
	// one hears B_NO_REPLY. The port still counts as work until Settle().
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

private:
	void SpinForMessage();

	std::mutex fMutex;
	std::condition_variable fCondition;
	// The looper's thread waiting for a message, apart from those waiting for it to end.
	std::condition_variable fArrived;
	bool fWaiting = false;
	// How many messages are queued, to be read without the lock while the looper spins.
	alignas(64) std::atomic<size_t> fQueued{0};
	EnvelopeRing fQueue;
	// The port counts as one piece of work from the post that finds it idle until its looper
	// finds the queue empty: a burst of messages costs the shared count two changes, not two
	// a message.
	bool fBusy = false;
	bool fAccepting = true;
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
