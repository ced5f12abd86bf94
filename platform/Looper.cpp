// The message loop.
#include "Looper.h"

#include <algorithm>

#include "Activity.h"
#include "Display.h"
#include "LockCheck.h"
#include "LooperPort.h"
#include "Message.h"

namespace {

// Posted by Quit() from another thread: ends the loop without asking QuitRequested.
constexpr uint32 kMsgQuitNow = FourCC('_', 'Q', 'I', 'T');

thread_local int32 tDispatchDepth = 0;
thread_local int32 tLastCreated = -1;
thread_local int32 tCurrentLooper = -1;

} // namespace

namespace kit {
bool IsDispatching()
{
	return tDispatchDepth > 0;
}

int32 CurrentLooperId()
{
	return tCurrentLooper;
}
} // namespace kit

BLooper::BLooper(const char* name) : BHandler(name), fPort(kit::LooperRegistry::Add(this))
{
	AddHandler(this);
	tLastCreated = fPort->id;
}

void BLooper::QuitLooper(int32 id)
{
	std::shared_ptr<kit::LooperPort> port = kit::LooperRegistry::Find(id);
	if (port == nullptr)
		return;
	if (port->IsStarted()) {
		// Its thread may be waiting in an alert, holding its own lock: the alert answers -1.
		if (port->Push(BMessage(kMsgQuitNow), -1)) {
			display::CloseAlertsOf(id);
			port->WaitFinished();
			display::ForgetAlertOwner(id);
		}
		return;
	}
	if (!port->lock.Lock())
		return;
	if (BLooper* looper = kit::LooperRegistry::LooperFor(id))
		looper->Quit();
	else
		port->lock.Unlock();
}

BMessenger BLooper::LastCreatedOnThisThread()
{
	return BMessenger::ForIds(tLastCreated, -1);
}

BLooper::~BLooper()
{
	for (BHandler* handler : fHandlers)
		handler->SetLooper(nullptr);
	// A looper deleted without its loop ever running leaves the registry here, and what was
	// posted to it is dropped (a waiting sender hears B_NO_REPLY).
	kit::LooperRegistry::Remove(fPort->id);
	fPort->Close();
	fPort->lock.Close();
	// A looper that ran settles its port once its thread is done with it.
	if (!fPort->IsStarted())
		fPort->Settle();
}

thread_id BLooper::Run()
{
	if (fPort->IsStarted())
		return B_ERROR;
	// Busy from here until the loop has started: nobody watching sees the gap.
	kit::Activity::Begin();
	std::thread thread(ThreadMain, fPort);
	fPort->MarkStarted(thread.get_id());
	thread.detach();
	return Thread();
}

void BLooper::ThreadMain(std::shared_ptr<kit::LooperPort> port)
{
	// Run() marks the port before this thread may dispatch; wait for that.
	while (!port->IsStarted())
		std::this_thread::yield();
	BLooper* looper = kit::LooperRegistry::LooperFor(port->id);
	if (looper != nullptr)
		looper->Loop();
	port->MarkFinished();
}

// Take the next message, lock, dispatch, unlock, repeat; the last message tears down. The
// caller has counted the start as work (Activity::Begin); the port counts the messages.
// While messages are queued and no other thread waits for the lock, the lock is kept from
// one message to the next instead of being let go and taken again.
void BLooper::Loop()
{
	std::shared_ptr<kit::LooperPort> port = fPort;
	tCurrentLooper = port->id;
	port->lock.Lock();
	tDispatchDepth++;
	LoopStarted();
	tDispatchDepth--;
	if (fQuitting) {
		TearDown();
		tCurrentLooper = -1;
		port->Settle();
		kit::Activity::End();
		return;
	}
	port->lock.Unlock();
	kit::Activity::End();
	bool locked = false;
	bool yielded = false;
	while (true) {
		kit::Envelope* envelope = locked ? port->Ready() : nullptr;
		if (envelope == nullptr) {
			if (locked)
				port->lock.Unlock();
			envelope = &port->Pop();
			locked = false;
		}
		if (!locked)
			yielded ? port->lock.LockAfterOthers() : port->lock.Lock();
		Dispatch(*envelope);
		port->Done();
		if (fQuitting) {
			TearDown();
			tCurrentLooper = -1;
			port->Settle();
			return;
		}
		locked = port->lock.KeepUnlessWanted();
		yielded = !locked;
	}
}

void BLooper::Dispatch(kit::Envelope& envelope)
{
	if (BHandler* handler = FindHandler(envelope.handlerToken)) {
		fCurrentMessage = &envelope.message;
		tDispatchDepth++;
		DispatchMessage(&envelope.message, handler);
		tDispatchDepth--;
		fCurrentMessage = nullptr;
	}
}

// On the looper's thread, with its lock held: nothing else is inside.
void BLooper::TearDown()
{
	std::shared_ptr<kit::LooperPort> port = fPort;
	tDispatchDepth++;
	LoopEnded();
	tDispatchDepth--;
	port->Close();
	kit::LooperRegistry::Remove(port->id);
	port->lock.Close();
	port->lock.UnlockAll();
	if (fDeleteOnQuit)
		delete this;
}

void BLooper::Quit()
{
	if (fPort->IsLooperThread()) {
		fQuitting = true;
		return;
	}
	kit::CheckLocked(this, "BLooper::Quit");
	if (!fPort->IsStarted()) {
		fPort->lock.UnlockAll();
		if (fDeleteOnQuit)
			delete this;
		return;
	}
	QuitFromOtherThread();
}

void BLooper::QuitFromOtherThread()
{
	std::shared_ptr<kit::LooperPort> port = fPort;
	port->lock.UnlockAll();
	// A looper that takes no more messages is already on its way out, perhaps waiting for
	// the caller: waiting for it in turn could never end.
	if (port->Push(BMessage(kMsgQuitNow), -1))
		port->WaitFinished();
}

bool BLooper::QuitRequested()
{
	return true;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	switch (message->what) {
	case kMsgQuitNow:
		fQuitting = true;
		break;
	case B_QUIT_REQUESTED:
		if (handler == this)
			HandleQuitRequested(message);
		else
			handler->MessageReceived(message);
		break;
	default:
		handler->MessageReceived(message);
		break;
	}
}

// A sender waiting for the answer hears whether the looper agreed ("result"), before it goes.
void BLooper::HandleQuitRequested(BMessage* message)
{
	const bool agreed = QuitRequested();
	if (message->IsSourceWaiting()) {
		BMessage reply(B_REPLY);
		reply.AddBool("result", agreed);
		message->SendReply(&reply);
	}
	if (agreed)
		Quit();
}

status_t BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message);
}

status_t BLooper::PostMessage(BMessage* message)
{
	return PostToken(message, -1);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	if (handler != nullptr && handler->Looper() != this)
		return B_MISMATCHED_VALUES;
	kit::Postmark postmark{tCurrentLooper};
	if (replyTo != nullptr && replyTo->Looper() != nullptr) {
		postmark.replyLooper = replyTo->Looper()->Id();
		postmark.replyToken = replyTo == replyTo->Looper() ? -1 : replyTo->Token();
	}
	const int32 token = handler == nullptr || handler == this ? -1 : handler->Token();
	// Held here: the looper may take the message and end before Push returns.
	const std::shared_ptr<kit::LooperPort> port = fPort;
	return port->PushCopy(*message, postmark, token) ? B_OK : B_BAD_PORT_ID;
}

status_t BLooper::PostToken(BMessage* message, int32 handlerToken)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// Held here: the looper may take the message and end before Push returns.
	const std::shared_ptr<kit::LooperPort> port = fPort;
	return port->PushCopy(*message, kit::Postmark{tCurrentLooper}, handlerToken) ? B_OK
	                                                                             : B_BAD_PORT_ID;
}

// Only the registry is asked before waiting, so a looper that is gone answers false.
bool BLooper::Lock()
{
	std::shared_ptr<kit::LooperPort> port = kit::LooperRegistry::Find(this);
	return port != nullptr && port->lock.Lock();
}

status_t BLooper::LockWithTimeout(bigtime_t timeout)
{
	std::shared_ptr<kit::LooperPort> port = kit::LooperRegistry::Find(this);
	return port == nullptr ? B_BAD_VALUE : port->lock.LockWithTimeout(timeout);
}

void BLooper::Unlock()
{
	fPort->lock.Unlock();
}

bool BLooper::IsLocked() const
{
	return fPort->lock.IsLockedByCaller();
}

int32 BLooper::CountLocks() const
{
	return fPort->lock.CountLocks();
}

void BLooper::AddHandler(BHandler* handler)
{
	kit::CheckLocked(this, "BLooper::AddHandler");
	if (handler == nullptr || handler->Looper() == this)
		return;
	handler->SetLooper(this);
	fHandlers.push_back(handler);
}

bool BLooper::RemoveHandler(BHandler* handler)
{
	kit::CheckLocked(this, "BLooper::RemoveHandler");
	auto it = std::find(fHandlers.begin(), fHandlers.end(), handler);
	if (handler == this || it == fHandlers.end())
		return false;
	fHandlers.erase(it);
	handler->SetLooper(nullptr);
	return true;
}

BHandler* BLooper::FindHandler(int32 token) const
{
	kit::CheckLocked(this, "BLooper::FindHandler");
	if (token < 0)
		return const_cast<BLooper*>(this);
	for (BHandler* handler : fHandlers)
		if (handler->Token() == token)
			return handler;
	return nullptr;
}

thread_id BLooper::Thread() const
{
	return fPort->ThreadNumber();
}

int32 BLooper::Id() const
{
	return fPort->id;
}
