// An address of a handler in a looper, safe to keep after the target is gone.
#pragma once

#include <memory>

#include "SupportDefs.h"

class BHandler;
class BLooper;
class BMessage;

namespace kit {
struct LooperPort;
}

// Holds a looper id and a handler token, never a pointer to the looper, and the looper's
// queue, which outlives it: a looper that has quit takes no more messages, so a messenger to it
// fails quietly. Locking and finding the target ask the looper registry.
class BMessenger {
public:
	BMessenger();
	explicit BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
	                    status_t* result = nullptr);
	BMessenger(const BMessenger& other) = default;
	BMessenger(BMessenger&& other) noexcept = default;
	BMessenger& operator=(const BMessenger& other) = default;
	BMessenger& operator=(BMessenger&& other) noexcept = default;
	~BMessenger() = default;

	bool IsValid() const;
	bool IsTargetLocal() const { return true; }
	// The target's looper, locked, or false when it is gone.
	bool LockTarget() const;
	// The same with a time limit: B_OK, B_TIMED_OUT, or B_BAD_VALUE when the target is gone.
	status_t LockTargetWithTimeout(bigtime_t timeout) const;
	BHandler* Target(BLooper** looper) const;

	// Waits until the message is queued, never for a reply.
	status_t SendMessage(uint32 command, BHandler* replyTo = nullptr) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = nullptr,
	                     bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	status_t SendMessage(BMessage* message, BMessenger replyTo,
	                     bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	// Waits for the reply; a target that drops the message without answering gives B_NO_REPLY.
	status_t SendMessage(BMessage* message, BMessage* reply,
	                     bigtime_t deliveryTimeout = B_INFINITE_TIMEOUT,
	                     bigtime_t replyTimeout = B_INFINITE_TIMEOUT) const;

	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const { return !(*this == other); }

	int32 LooperId() const { return fLooperId; }
	int32 HandlerToken() const { return fHandlerToken; }
	static BMessenger ForIds(int32 looperId, int32 handlerToken);

private:
	status_t Deliver(BMessage* message, int32 replyLooper, int32 replyToken) const;

	int32 fLooperId = -1;
	int32 fHandlerToken = -1; // -1: the looper's preferred handler, the looper itself
	// Taken when the messenger is made; a messenger to an id no looper has had yet asks the
	// registry at every send.
	std::shared_ptr<kit::LooperPort> fPort;
};
