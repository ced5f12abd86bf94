// Where the answer to a synchronous send arrives.
#include "ReplyChannel.h"

#include "Display.h"

namespace kit {

// Hands one reply between threads: the first Fulfil or Abandon sets fDone under the mutex and
// wakes Wait, and later calls do nothing.
void ReplyChannel::Fulfil(const BMessage& reply)
{
	{
		std::lock_guard lock(fMutex);
		if (fDone)
			return;
		fReply.emplace(reply);
		fDone = true;
	}
	display::Notify(fCondition);
}

void ReplyChannel::Abandon()
{
	{
		std::lock_guard lock(fMutex);
		if (fDone)
			return;
		fDone = true;
	}
	display::Notify(fCondition);
}

status_t ReplyChannel::Wait(bigtime_t timeout, BMessage* reply)
{
	std::unique_lock lock(fMutex);
	if (!display::WaitUntil(
	        lock, fCondition, [this] { return fDone; }, timeout))
		return B_TIMED_OUT;
	// Done with no reply stored means the channel was abandoned.
	if (!fReply.has_value())
		return B_ERROR;
	if (reply != nullptr)
		*reply = *fReply;
	return B_OK;
}

} // namespace kit
