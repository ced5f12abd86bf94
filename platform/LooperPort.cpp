// Queues, thread life and the registry of live loopers.
#include "LooperPort.h"

#include <unordered_map>

#include "Activity.h"
#include "qt/Display.h"

namespace kit {

bool LooperPort::Push(std::unique_ptr<BMessage> message, int32 handlerToken)
{
	{
		std::lock_guard lock(fMutex);
		if (!fAccepting)
			return false;
		Activity::Begin();
		fQueue.push_back(Envelope{std::move(message), handlerToken});
	}
	fCondition.notify_one();
	return true;
}

Envelope LooperPort::Pop()
{
	std::unique_lock lock(fMutex);
	fCondition.wait(lock, [this] { return !fQueue.empty(); });
	Envelope next = std::move(fQueue.front());
	fQueue.pop_front();
	return next;
}

std::deque<Envelope> LooperPort::Close()
{
	std::lock_guard lock(fMutex);
	fAccepting = false;
	return std::move(fQueue);
}

bool LooperPort::IsEmpty()
{
	std::lock_guard lock(fMutex);
	return fQueue.empty();
}

void LooperPort::MarkStarted(std::thread::id thread)
{
	std::lock_guard lock(fMutex);
	fStarted = true;
	fThread = thread;
}

void LooperPort::MarkFinished()
{
	{
		std::lock_guard lock(fMutex);
		fFinished = true;
	}
	fCondition.notify_all();
	display::Wake();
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
	if (display::IsDisplayThread()) {
		display::RunUntil([this] { return IsFinished(); });
		return;
	}
	std::unique_lock lock(fMutex);
	fCondition.wait(lock, [this] { return fFinished; });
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

std::mutex sRegistryMutex;
std::unordered_map<int32, Entry> sById;
std::unordered_map<const BLooper*, int32> sByLooper;
int32 sNextId = 1;

} // namespace

std::shared_ptr<LooperPort> LooperRegistry::Add(BLooper* looper)
{
	std::lock_guard lock(sRegistryMutex);
	const int32 id = sNextId++;
	auto port = std::make_shared<LooperPort>(id);
	sById.emplace(id, Entry{port, looper});
	sByLooper[looper] = id;
	return port;
}

void LooperRegistry::Remove(int32 id)
{
	std::lock_guard lock(sRegistryMutex);
	auto it = sById.find(id);
	if (it == sById.end())
		return;
	auto byLooper = sByLooper.find(it->second.looper);
	if (byLooper != sByLooper.end() && byLooper->second == id)
		sByLooper.erase(byLooper);
	sById.erase(it);
}

std::shared_ptr<LooperPort> LooperRegistry::Find(int32 id)
{
	std::lock_guard lock(sRegistryMutex);
	auto it = sById.find(id);
	return it == sById.end() ? nullptr : it->second.port;
}

std::shared_ptr<LooperPort> LooperRegistry::Find(const BLooper* looper)
{
	std::lock_guard lock(sRegistryMutex);
	auto it = sByLooper.find(looper);
	return it == sByLooper.end() ? nullptr : sById.at(it->second).port;
}

BLooper* LooperRegistry::LooperFor(int32 id)
{
	std::lock_guard lock(sRegistryMutex);
	auto it = sById.find(id);
	return it == sById.end() ? nullptr : it->second.looper;
}

int32 LooperRegistry::Count()
{
	std::lock_guard lock(sRegistryMutex);
	return int32(sById.size());
}

std::vector<int32> LooperRegistry::Ids()
{
	std::lock_guard lock(sRegistryMutex);
	std::vector<int32> ids;
	for (const auto& [id, entry] : sById)
		ids.push_back(id);
	return ids;
}

} // namespace kit
