// Queues, thread life and the registry of live loopers.
#include "LooperPort.h"

#include <chrono>
#include <unordered_map>
#include <utility>

#include "Activity.h"
#include "Display.h"

namespace kit {

namespace {

// Tells the processor this is a wait loop, so that it yields to a sibling thread and leaves
// the loop without a penalty when the value changes.
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
	__builtin_ia32_pause();
#elif defined(__aarch64__)
	asm volatile("yield");
#endif
}

// The queue's lock is held for a few dozen nanoseconds at a time: waiting that long in a loop
// costs less than sleeping in the kernel and being woken.
void LockBriefly(std::mutex& mutex)
{
	constexpr int kTries = 200;
	for (int i = 0; i < kTries; i++) {
		if (mutex.try_lock())
			return;
		CpuRelax();
	}
	mutex.lock();
}

// A copy made under the queue's lock holds up every other poster to this looper while it is
// made: only a message of one field of a few plain values is copied in its cell.
bool IsSmall(const BMessage& message)
{
	const int32 fields = message.CountNames(B_ANY_TYPE);
	if (fields != 1)
		return fields == 0;
	type_code type = 0;
	int32 count = 0;
	message.GetInfo(B_ANY_TYPE, 0, nullptr, &type, &count);
	return type != B_MESSAGE_TYPE && count <= 4;
}

} // namespace

bool LooperPort::Push(BMessage&& message, int32 handlerToken)
{
	if (!LockForPost())
		return false;
	fQueue.Push(std::move(message), handlerToken);
	EndPost();
	return true;
}

bool LooperPort::PushCopy(const BMessage& message, const Postmark& postmark, int32 handlerToken)
{
	if (!IsSmall(message)) {
		BMessage copy(message);
		postmark.StampOn(copy);
		return Push(std::move(copy), handlerToken);
	}
	if (!LockForPost())
		return false;
	fQueue.PushCopy(message, postmark, handlerToken);
	EndPost();
	return true;
}

bool LooperPort::LockForPost()
{
	LockBriefly(fMutex);
	if (!fAccepting) {
		fMutex.unlock();
		return false;
	}
	if (!fBusy) {
		fBusy = true;
		Activity::Begin();
	}
	return true;
}

// Woken outside the lock, so the looper does not wake only to wait for it. Every poster holds
// the port, so it outlives this even if the looper takes the message and ends.
void LooperPort::EndPost()
{
	const bool wake = fWaiting;
	fMutex.unlock();
	if (wake)
		display::Notify(fArrived);
}

Envelope* LooperPort::Ready()
{
	return fQueue.Front();
}

// Under the queue's lock an empty queue is empty for sure: posters publish under it.
Envelope& LooperPort::Pop()
{
	if (Envelope* next = fQueue.Front())
		return *next;
	LockBriefly(fMutex);
	std::unique_lock lock(fMutex, std::adopt_lock);
	if (fQueue.Front() == nullptr) {
		if (fBusy) {
			fBusy = false;
			Activity::End();
		}
		// A message that follows close behind is taken without the poster having to wake this
		// thread, which costs both threads a trip into the kernel.
		lock.unlock();
		SpinForMessage();
		LockBriefly(fMutex);
		lock = std::unique_lock(fMutex, std::adopt_lock);
	}
	fWaiting = true;
	display::WaitUntil(lock, fArrived, [this] { return fQueue.Front() != nullptr; });
	fWaiting = false;
	return *fQueue.Front();
}

void LooperPort::SpinForMessage()
{
	using Clock = std::chrono::steady_clock;
	constexpr auto kSpin = std::chrono::microseconds(20);
	const Clock::time_point until = Clock::now() + kSpin;
	while (fQueue.Front() == nullptr) {
		for (int i = 0; i < 32; i++)
			CpuRelax();
		if (Clock::now() >= until)
			return;
	}
}

void LooperPort::Close()
{
	{
		std::lock_guard lock(fMutex);
		fAccepting = false;
	}
	// Outside the lock, and with no poster left: a dropped message's destructor wakes its sender.
	fQueue.Close();
}

void LooperPort::Settle()
{
	std::lock_guard lock(fMutex);
	if (std::exchange(fBusy, false))
		Activity::End();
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
