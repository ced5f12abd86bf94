// Where the answer to a synchronous send arrives.
#include "ReplyChannel.h"

#include <chrono>

#include "qt/Display.h"

namespace kit {

void ReplyChannel::Fulfil(const BMessage& reply)
{
	{
		std::lock_guard lock(fMutex);
		if (fDone)
			return;
		fReply.emplace(reply);
		fDone = true;
	}
	fCondition.notify_all();
	display::Wake();
}

void ReplyChannel::Abandon()
{
	{
		std::lock_guard lock(fMutex);
		if (fDone)
			return;
		fDone = true;
	}
	fCondition.notify_all();
	display::Wake();
}

status_t ReplyChannel::Wait(bigtime_t timeout, BMessage* reply)
{
	auto ready = [this] {
		std::lock_guard lock(fMutex);
		return fDone;
	};
	if (display::IsDisplayThread()) {
		if (timeout == B_INFINITE_TIMEOUT)
			display::RunUntil(ready);
		else if (!display::RunUntil(ready, timeout))
			return B_TIMED_OUT;
	} else {
		std::unique_lock lock(fMutex);
		if (timeout == B_INFINITE_TIMEOUT)
			fCondition.wait(lock, [this] { return fDone; });
		else if (!fCondition.wait_for(lock, std::chrono::microseconds(timeout),
		                              [this] { return fDone; }))
			return B_TIMED_OUT;
	}
	std::lock_guard lock(fMutex);
	if (!fReply.has_value())
		return B_ERROR;
	if (reply != nullptr)
		*reply = *fReply;
	return B_OK;
}

} // namespace kit
