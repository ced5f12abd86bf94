// Queues, thread life and the registry of live loopers.
#include "LooperPort.h"

#include <unordered_map>

#include "Activity.h"
#include "Display.h"

namespace kit {

bool LooperPort::Push(std::unique_ptr<BMessage> message, int32 handlerToken)
{
	// Notified under the lock: once the looper takes the message it may end and take this
	// port with it, and the poster must be done with it by then.
	std::lock_guard lock(fMutex);
	if (!fAccepting)
		return false;
	Activity::Begin();
	fQueue.push_back(Envelope{std::move(message), handlerToken});
	display::Notify(fCondition);
	return true;
}

Envelope LooperPort::Pop()
{
	std::unique_lock lock(fMutex);
	display::WaitUntil(lock, fCondition, [this] { return !fQueue.empty(); });
	Envelope next = std::move(fQueue.front());
	fQueue.pop_front();
	return next;
}

void LooperPort::Close()
{
	std::deque<Envelope> dropped;
	{
		std::lock_guard lock(fMutex);
		fAccepting = false;
		dropped.swap(fQueue);
	}
	// Outside the lock: a dropped message's destructor wakes its sender.
	for (Envelope& envelope : dropped) {
		envelope.message.reset();
		Activity::End();
	}
}

void LooperPort::MarkStarted(std::thread::id thread)
{
	std::lock_guard lock(fMutex);
	fStarted = true;
	fThread = thread;
}

void LooperPort::MarkFinished()
{
	// Notified under the lock: the waiter may take this port with it the moment it sees the end.
	std::lock_guard lock(fMutex);
	fFinished = true;
	display::Notify(fCondition);
}

bool LooperPort::IsStarted()
{
	std::lock_guard lock(fMutex);
	return fStarted;
}

bool LooperPort::IsFinished()
{
	std::lock_guard lock(fMutex);
	return fFinished;
}

void LooperPort::WaitFinished()
{
	std::unique_lock lock(fMutex);
	display::WaitUntil(lock, fCondition, [this] { return fFinished; });
}

bool LooperPort::IsLooperThread()
{
	std::lock_guard lock(fMutex);
	return fStarted && fThread == std::this_thread::get_id();
}

int32 LooperPort::ThreadNumber()
{
	std::lock_guard lock(fMutex);
	return fStarted ? int32(std::hash<std::thread::id>()(fThread) & 0x7fffffff) : -1;
}

namespace {

struct Entry {
	std::shared_ptr<LooperPort> port;
	BLooper* looper;
};

// Detached looper threads may still leave the registry while the process exits, so it is
// made once and never destroyed.
struct Registry {
	std::mutex mutex;
	std::unordered_map<int32, Entry> byId;
	std::unordered_map<const BLooper*, int32> byLooper;
	int32 nextId = 1;
};

Registry& Shared()
{
	static Registry* registry = new Registry;
	return *registry;
}

} // namespace

std::shared_ptr<LooperPort> LooperRegistry::Add(BLooper* looper)
{
	Registry& r = Shared();
	std::lock_guard lock(r.mutex);
	const int32 id = r.nextId++;
	auto port = std::make_shared<LooperPort>(id);
	r.byId.emplace(id, Entry{port, looper});
	r.byLooper[looper] = id;
	return port;
}

void LooperRegistry::Remove(int32 id)
{
	Registry& r = Shared();
	std::lock_guard lock(r.mutex);
	auto it = r.byId.find(id);
	if (it == r.byId.end())
		return;
	auto byLooper = r.byLooper.find(it->second.looper);
	if (byLooper != r.byLooper.end() && byLooper->second == id)
		r.byLooper.erase(byLooper);
	r.byId.erase(it);
}

std::shared_ptr<LooperPort> LooperRegistry::Find(int32 id)
{
	Registry& r = Shared();
	std::lock_guard lock(r.mutex);
	auto it = r.byId.find(id);
	return it == r.byId.end() ? nullptr : it->second.port;
}

std::shared_ptr<LooperPort> LooperRegistry::Find(const BLooper* looper)
{
	Registry& r = Shared();
	std::lock_guard lock(r.mutex);
	auto it = r.byLooper.find(looper);
	return it == r.byLooper.end() ? nullptr : r.byId.at(it->second).port;
}

BLooper* LooperRegistry::LooperFor(int32 id)
{
	Registry& r = Shared();
	std::lock_guard lock(r.mutex);
	auto it = r.byId.find(id);
	return it == r.byId.end() ? nullptr : it->second.looper;
}

int32 LooperRegistry::Count()
{
	Registry& r = Shared();
	std::lock_guard lock(r.mutex);
	return int32(r.byId.size());
}

std::vector<int32> LooperRegistry::Ids()
{
	Registry& r = Shared();
	std::lock_guard lock(r.mutex);
	std::vector<int32> ids;
	for (const auto& [id, entry] : r.byId)
		ids.push_back(id);
	return ids;
}

} // namespace kit
