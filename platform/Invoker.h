// A message and a target: what a button or a menu item sends when used.
#pragma once

#include <memory>

#include "Messenger.h"

class BHandler;
class BLooper;
class BMessage;

class BInvoker {
public:
	BInvoker();
	explicit BInvoker(BMessage* message);
	virtual ~BInvoker();

	void SetMessage(BMessage* message);
	BMessage* Message() const { return fMessage.get(); }
	uint32 Command() const;

	status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
	status_t SetTarget(BMessenger messenger);
	bool IsTargetSet() const { return fTargetSet; }
	BMessenger Messenger() const { return fMessenger; }

	// Sends a copy of the message (or of the one given) to the target.
	virtual status_t Invoke(BMessage* message = nullptr);

	// Kit internals: the token the display reports when this is used.
	int32 InvokeToken() const { return fInvokeToken; }
	// Controls and menu items aim at their window unless told otherwise.
	void SetDefaultTarget(BMessenger messenger);

private:
	std::unique_ptr<BMessage> fMessage;
	BMessenger fMessenger;
	bool fTargetSet = false;
	int32 fInvokeToken;
};
