// A receiver of messages inside a looper.
#include "Handler.h"

#include <atomic>

#include "Message.h"

namespace {
std::atomic<int32> sNextToken{1};
}

BHandler::BHandler(const char* name) : fName(name ? name : ""), fToken(sNextToken++) {}

BHandler::~BHandler() = default;

// Nobody here knows the message: a sender waiting for an answer is told so.
void BHandler::MessageReceived(BMessage* message)
{
	if (message != nullptr && message->IsSourceWaiting())
		message->SendReply(B_MESSAGE_NOT_UNDERSTOOD);
}

void BHandler::SetName(const char* name)
{
	fName = name ? name : "";
}
