// An address of a handler in a looper, safe to keep after the target is gone.
#pragma once

#include "SupportDefs.h"

class BHandler;
class BLooper;
class BMessage;

// Holds a looper id and a handler token, never a pointer: delivery asks the looper registry
// first, so a messenger to a looper that has quit fails quietly.
class BMessenger {
public:
	BMessenger();
	explicit BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
	                    status_t* result = nullptr);
	BMessenger(const BMessenger& other) = default;
	BMessenger& operator=(const BMessenger& other) = default;
	~BMessenger() = default;

	bool IsValid() const;
	bool IsTargetLocal() const { return true; }
	// The target's looper, locked, or false when it is gone.
	bool LockTarget() const;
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
	int32 fLooperId = -1;
	int32 fHandlerToken = -1; // -1: the looper's preferred handler, the looper itself
};
