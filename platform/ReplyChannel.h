// Where the answer to a synchronous send arrives.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

#include "Message.h"

namespace kit {

// The sender waits on it; the receiver fulfils it once, or abandons it by dropping the message.
struct ReplyChannel {
	void Fulfil(const BMessage& reply);
	void Abandon();
	// B_OK with the reply, B_NO_REPLY-like B_ERROR when abandoned, B_TIMED_OUT after the time.
	status_t Wait(bigtime_t timeout, BMessage* reply);

private:
	std::mutex fMutex;
	std::condition_variable fCondition;
	std::optional<BMessage> fReply;
	bool fDone = false;
};

} // namespace kit
