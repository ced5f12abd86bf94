// A message and a target.
#include "Invoker.h"

#include <atomic>

#include "Handler.h"
#include "Looper.h"
#include "Message.h"

namespace {
// Keeps a message and a messenger together and sends the one through the other on Invoke. Tokens
// come from one atomic counter starting at 1, so invokers made on different threads get different
// ones.
std::atomic<int32> sNextInvokeToken{1};
}

BInvoker::BInvoker() : fInvokeToken(sNextInvokeToken++) {}

BInvoker::BInvoker(BMessage* message) : fMessage(message), fInvokeToken(sNextInvokeToken++) {}

BInvoker::~BInvoker() = default;

void BInvoker::SetMessage(BMessage* message)
{
	// Takes ownership; the message held before is deleted.
	fMessage.reset(message);
}

uint32 BInvoker::Command() const
{
	return fMessage ? fMessage->what : 0;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	status_t status = B_OK;
	fMessenger = BMessenger(handler, looper, &status);
	// Set whatever the status, so a later SetDefaultTarget no longer replaces the messenger.
	fTargetSet = true;
	return status;
}

status_t BInvoker::SetTarget(BMessenger messenger)
{
	fMessenger = messenger;
	fTargetSet = true;
	return B_OK;
}

void BInvoker::SetDefaultTarget(BMessenger messenger)
{
	if (!fTargetSet)
		fMessenger = messenger;
}

status_t BInvoker::Invoke(BMessage* message)
{
	BMessage* toSend = message != nullptr ? message : fMessage.get();
	if (toSend == nullptr)
		return B_BAD_VALUE;
	return fMessenger.SendMessage(toSend, static_cast<BHandler*>(nullptr));
}
