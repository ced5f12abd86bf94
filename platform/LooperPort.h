// What outlives a looper object: its queue, its lock, its thread's state and its registry entry.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "Message.h"
#include "RecursiveLock.h"

class BLooper;

namespace kit {

struct Envelope {
	std::unique_ptr<BMessage> message;
	int32 handlerToken; // -1: the looper itself
};

struct LooperPort {
	explicit LooperPort(int32 looperId) : id(looperId) {}

	// False once the looper has stopped taking messages.
	bool Push(std::unique_ptr<BMessage> message, int32 handlerToken);
	// Waits for the next message.
	Envelope Pop();
	// Stops taking messages and drops what was still queued: each stops counting as work, and
	// a sender waiting for an answer to one hears B_NO_REPLY.
	void Close();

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
	std::mutex fMutex;
	std::condition_variable fCondition;
	std::deque<Envelope> fQueue;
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
