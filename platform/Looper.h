// A message loop on a thread of its own, with a queue and a recursive lock.
#pragma once

#include <memory>
#include <vector>

#include "Handler.h"
#include "Message.h"
#include "Messenger.h"
#include "SupportDefs.h"

typedef int32 thread_id;

namespace kit {
struct Envelope;
struct LooperPort;
} // namespace kit

// Messages are handled one at a time in posting order, each under the looper's lock. A
// looper that has quit is gone from the process-wide registry: Lock() answers false and
// messengers to it fail quietly. Its handlers are added, removed and looked up under its lock,
// and Quit() from another thread is called with it held (debug builds check both).
class BLooper : public BHandler {
public:
	explicit BLooper(const char* name = nullptr);
	~BLooper() override;

	// Starts the loop on a new thread; calling it twice is an error.
	virtual thread_id Run();
	// From the looper's thread: the loop ends once the current message is done and the
	// looper is destroyed. From another thread (which should hold the lock): the loop is told
	// to end and the call waits until it has.
	virtual void Quit();
	virtual bool QuitRequested();
	virtual void DispatchMessage(BMessage* message, BHandler* handler);

	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = nullptr);

	bool Lock();
	// B_OK, B_TIMED_OUT, or B_BAD_VALUE once the looper is gone.
	status_t LockWithTimeout(bigtime_t timeout);
	void Unlock();
	bool IsLocked() const;
	int32 CountLocks() const;

	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	BHandler* FindHandler(int32 token) const;
	int32 CountHandlers() const { return int32(fHandlers.size()); }

	BMessage* CurrentMessage() const { return fCurrentMessage; }
	thread_id Thread() const;
	int32 Id() const;

	// A messenger to the looper most recently constructed on the calling thread. Not in the
	// original kit: a window that shows itself from its constructor may be answered and gone
	// before the creator could take a messenger from its pointer.
	static BMessenger LastCreatedOnThisThread();
	// Ends the looper with this id without asking QuitRequested, and waits until it is gone.
	// Needs no lock: an alert its thread waits in, or shows on the way out, answers -1.
	static void QuitLooper(int32 id);

	// Kit internals.
	std::shared_ptr<kit::LooperPort> Port() const { return fPort; }
	status_t PostToken(BMessage* message, int32 handlerToken);

protected:
	// Runs on the loop's thread before the first message (the application's ReadyToRun).
	virtual void LoopStarted() {}
	// Runs on the loop's thread after the last message, before the looper is destroyed.
	virtual void LoopEnded() {}
	// The application object outlives its loop; every other looper is deleted by it.
	void SetDeleteOnQuit(bool deleteOnQuit) { fDeleteOnQuit = deleteOnQuit; }
	bool IsQuitting() const { return fQuitting; }
	// The loop itself, on the calling thread.
	void Loop();

private:
	static void ThreadMain(std::shared_ptr<kit::LooperPort> port);
	void TearDown();
	void Dispatch(kit::Envelope& envelope);
	void HandleQuitRequested(BMessage* message);
	void QuitFromOtherThread();

	std::shared_ptr<kit::LooperPort> fPort;
	std::vector<BHandler*> fHandlers;
	BMessage* fCurrentMessage = nullptr;
	bool fQuitting = false;
	bool fDeleteOnQuit = true;
};
