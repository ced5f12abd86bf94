// A receiver of messages inside a looper.
#pragma once

#include <string>

#include "SupportDefs.h"

class BLooper;
class BMessage;

// Every handler carries a process-wide token so that messengers can name it without a pointer.
class BHandler {
public:
	explicit BHandler(const char* name = nullptr);
	virtual ~BHandler();

	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const { return fLooper; }
	const char* Name() const { return fName.c_str(); }
	void SetName(const char* name);
	int32 Token() const { return fToken; }

	// Set by BLooper::AddHandler / RemoveHandler.
	void SetLooper(BLooper* looper) { fLooper = looper; }

private:
	std::string fName;
	int32 fToken;
	BLooper* fLooper = nullptr;
};
