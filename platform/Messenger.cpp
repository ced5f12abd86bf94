// Addresses of handlers: sends go straight to the target's queue, the rest asks the registry.
#include "Messenger.h"

#include "Looper.h"
#include "LooperPort.h"
#include "Message.h"
#include "ReplyChannel.h"

namespace kit {
// Turns a looper id and a handler token into queue deliveries, locks and handler lookups. The
// sends that do not wait for an answer converge on Deliver, which copies the message into the port
// kept since construction or found in the registry. The waiting send, the locks and IsValid look
// the id up afresh each time. An id below zero means no target and is never looked up.
int32 CurrentLooperId();
}

BMessenger::BMessenger() = default;

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
{
	status_t status = B_OK;
	if (handler != nullptr) {
		const BLooper* owner = handler->Looper();
		if (owner == nullptr || (looper != nullptr && looper != owner)) {
			status = B_MISMATCHED_VALUES;
		} else {
			fLooperId = owner->Id();
			// The looper itself is stored as -1, so this address equals one made from the looper
			// alone.
			fHandlerToken = handler == owner ? -1 : handler->Token();
			fPort = owner->Port();
		}
	} else if (looper != nullptr) {
		fLooperId = looper->Id();
		fPort = looper->Port();
	} else {
		status = B_BAD_VALUE;
	}
	if (result != nullptr)
		*result = status;
}

BMessenger BMessenger::ForIds(int32 looperId, int32 handlerToken)
{
	BMessenger messenger;
	messenger.fLooperId = looperId;
	messenger.fHandlerToken = handlerToken;
	if (looperId >= 0)
		messenger.fPort = kit::LooperRegistry::Find(looperId);
	return messenger;
}

bool BMessenger::IsValid() const
{
	return fLooperId >= 0 && kit::LooperRegistry::Find(fLooperId) != nullptr;
}

bool BMessenger::LockTarget() const
{
	auto port = fLooperId < 0 ? nullptr : kit::LooperRegistry::Find(fLooperId);
	// The local reference keeps the lock in memory while this thread waits on it.
	return port != nullptr && port->lock.Lock();
}

status_t BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	auto port = fLooperId < 0 ? nullptr : kit::LooperRegistry::Find(fLooperId);
	return port == nullptr ? B_BAD_VALUE : port->lock.LockWithTimeout(timeout);
}

BHandler* BMessenger::Target(BLooper** looper) const
{
	BLooper* owner = fLooperId < 0 ? nullptr : kit::LooperRegistry::LooperFor(fLooperId);
	if (looper != nullptr)
		*looper = owner;
	return owner == nullptr ? nullptr : owner->FindHandler(fHandlerToken);
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

// The queue has no bound, so a message is queued at once: the time limit never runs out.
status_t BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t) const
{
	if (replyTo == nullptr)
		return Deliver(message, -1, -1);
	const BLooper* owner = replyTo->Looper();
	// Without a looper the handler has no address, so the message goes out with no reply target.
	if (owner == nullptr)
		return Deliver(message, -1, -1);
	return Deliver(message, owner->Id(), replyTo == owner ? -1 : replyTo->Token());
}

status_t BMessenger::SendMessage(BMessage* message, BMessenger replyTo, bigtime_t) const
{
	return Deliver(message, replyTo.fLooperId, replyTo.fHandlerToken);
}

// A looper that has quit no longer takes messages, so a kept port answers as the registry would.
status_t BMessenger::Deliver(BMessage* message, int32 replyLooper, int32 replyToken) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// Keeps a port from the registry alive while the raw pointer below uses it.
	std::shared_ptr<kit::LooperPort> found;
	if (fPort == nullptr && fLooperId >= 0)
		found = kit::LooperRegistry::Find(fLooperId);
	kit::LooperPort* port = fPort != nullptr ? fPort.get() : found.get();
	if (port == nullptr)
		return B_BAD_PORT_ID;
	const kit::Postmark postmark{kit::CurrentLooperId(), replyLooper, replyToken};
	return port->PushCopy(*message, postmark, fHandlerToken) ? B_OK : B_BAD_PORT_ID;
}

status_t BMessenger::SendMessage(BMessage* message, BMessage* reply, bigtime_t,
                                 bigtime_t replyTimeout) const
{
	if (message == nullptr || reply == nullptr)
		return B_BAD_VALUE;
	auto port = fLooperId < 0 ? nullptr : kit::LooperRegistry::Find(fLooperId);
	if (port == nullptr)
		return B_BAD_PORT_ID;
	// Waiting on one's own queue would never end.
	if (port->IsLooperThread())
		return B_WOULD_BLOCK;
	auto channel = std::make_shared<kit::ReplyChannel>();
	// Sender and channel go on a copy, so the caller's message stays as it was.
	BMessage copy(*message);
	copy.SetSender(kit::CurrentLooperId());
	copy.SetReplyChannel(channel);
	if (!port->Push(std::move(copy), fHandlerToken))
		return B_BAD_PORT_ID;
	const status_t status = channel->Wait(replyTimeout, reply);
	// The channel answers B_ERROR when abandoned; the caller then gets B_OK and a B_NO_REPLY
	// message, so B_OK alone does not prove an answer.
	if (status == B_ERROR) {
		*reply = BMessage(B_NO_REPLY);
		return B_OK;
	}
	return status;
}

bool BMessenger::operator==(const BMessenger& other) const
{
	// The port is not compared: an address made before its looper existed equals a later one with
	// the same ids.
	return fLooperId == other.fLooperId && fHandlerToken == other.fHandlerToken;
}
