// Messages per second from one thread to another: the kit's loopers against a queue of the same
// messages and against two floors of 8-byte structs, a plain queue and a batched one. The two
// threads of every arm are pinned to the same two CPUs.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Comparison.h"
#include "Cpus.h"
#include "Looper.h"
#include "Message.h"
#include "Messenger.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32 kMsgItem = FourCC('i', 't', 'e', 'm');
constexpr uint32 kMsgSendBatch = FourCC('s', 'e', 'n', 'd');
constexpr const char* kValueField = "value";
constexpr const char* kCountField = "count";
// A run that takes longer than this is lost, not slow.
constexpr auto kDeadline = std::chrono::seconds(60);
// Every run carries at least this many messages, in batches of the arm's size.
constexpr int64 kMessagesPerRun = 200000;

int gSenderCpu = 0;
int gReceiverCpu = 0;

// The receiving side says once per batch that the batch's last item has been handled, so the
// end-to-end wait costs every arm the same and nothing per item but a count.
class Tally {
public:
	// Before a batch is posted: the receiver's running count at which the batch is done.
	void Expect(int64 total)
	{
		std::lock_guard lock(fMutex);
		fDone = false;
		fTarget.store(total, std::memory_order_relaxed);
	}

	// On the receiving thread only.
	void Arrive()
	{
		if (++fCount == fTarget.load(std::memory_order_relaxed))
			Finish();
	}

	bool Wait()
	{
		std::unique_lock lock(fMutex);
		return fCondition.wait_for(lock, kDeadline, [this] { return fDone; });
	}

private:
	void Finish()
	{
		std::lock_guard lock(fMutex);
		fDone = true;
		fCondition.notify_one();
	}

	std::mutex fMutex;
	std::condition_variable fCondition;
	bool fDone = false;
	std::atomic<int64> fTarget{-1};
	int64 fCount = 0;
};

// A run: batches of `batch` items until kMessagesPerRun, each posted by postBatch and waited
// for; the wall time of the whole, or -1 if a batch was lost.
template <typename PostBatch>
double TimeBatches(Tally& tally, int64* total, int64 batch, PostBatch&& postBatch)
{
	const Clock::time_point start = Clock::now();
	for (int64 sent = 0; sent < kMessagesPerRun; sent += batch) {
		*total += batch;
		tally.Expect(*total);
		postBatch();
		if (!tally.Wait())
			return -1;
	}
	return std::chrono::duration<double>(Clock::now() - start).count();
}

int64 Batches(int64 batch)
{
	return (kMessagesPerRun + batch - 1) / batch;
}

BMessage Item(bool withField, int64 i)
{
	BMessage item(kMsgItem);
	if (withField)
		item.AddInt32(kValueField, int32(i));
	return item;
}

class CountingLooper : public BLooper {
public:
	CountingLooper(Tally* tally, bool readField)
	    : BLooper("counter"), fTally(tally), fReadField(readField)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kMsgItem) {
			BLooper::MessageReceived(message);
			return;
		}
		int32 value = 0;
		if (fReadField && message->FindInt32(kValueField, &value) == B_OK)
			fSum += value;
		fTally->Arrive();
	}

	int64 Sum() const { return fSum; }

protected:
	void LoopStarted() override
	{
		bench::PinThisThread(gReceiverCpu);
		pthread_setname_np(pthread_self(), "kit receiver");
	}

private:
	Tally* fTally;
	bool fReadField;
	int64 fSum = 0;
};

// Posts a whole batch from inside one MessageReceived, as a window answering one message with
// many would.
class SendingLooper : public BLooper {
public:
	SendingLooper(BMessenger target, bool withField)
	    : BLooper("sender"), fTarget(target), fWithField(withField)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		int64 count = 0;
		if (message->what != kMsgSendBatch || message->FindInt64(kCountField, &count) != B_OK) {
			BLooper::MessageReceived(message);
			return;
		}
		for (int64 i = 0; i < count; i++) {
			BMessage item = Item(fWithField, i);
			fTarget.SendMessage(&item, static_cast<BHandler*>(nullptr));
		}
	}

protected:
	void LoopStarted() override
	{
		bench::PinThisThread(gSenderCpu);
		pthread_setname_np(pthread_self(), "kit sender");
	}

private:
	BMessenger fTarget;
	bool fWithField;
};

// Quit from another thread waits until the looper's thread has finished and deleted it.
void Stop(BLooper* looper)
{
	if (looper->Lock())
		looper->Quit();
}

// The kit: the benchmark's own thread posts through a messenger to a looper that counts.
class KitThreadToLooper {
public:
	KitThreadToLooper(int64 batch, bool withField)
	    : fBatch(batch), fWithField(withField), fCounter(new CountingLooper(&fTally, withField))
	{
		fCounter->Run();
		fTarget = BMessenger(fCounter);
	}

	~KitThreadToLooper() { Stop(fCounter); }

	double Run()
	{
		return TimeBatches(fTally, &fTotal, fBatch, [this] {
			for (int64 i = 0; i < fBatch; i++) {
				BMessage item = Item(fWithField, i);
				fTarget.SendMessage(&item, static_cast<BHandler*>(nullptr));
			}
		});
	}

private:
	Tally fTally;
	int64 fTotal = 0;
	int64 fBatch;
	bool fWithField;
	CountingLooper* fCounter;
	BMessenger fTarget;
};

// The kit: one looper, inside one MessageReceived, posts the batch to a second one that counts.
class KitLooperToLooper {
public:
	KitLooperToLooper(int64 batch, bool withField)
	    : fBatch(batch), fCounter(new CountingLooper(&fTally, withField))
	{
		fCounter->Run();
		fSender = new SendingLooper(BMessenger(fCounter), withField);
		fSender->Run();
		fToSender = BMessenger(fSender);
	}

	~KitLooperToLooper()
	{
		Stop(fSender);
		Stop(fCounter);
	}

	double Run()
	{
		return TimeBatches(fTally, &fTotal, fBatch, [this] {
			BMessage start(kMsgSendBatch);
			start.AddInt64(kCountField, fBatch);
			fToSender.SendMessage(&start, static_cast<BHandler*>(nullptr));
		});
	}

private:
	Tally fTally;
	int64 fTotal = 0;
	int64 fBatch;
	CountingLooper* fCounter;
	SendingLooper* fSender;
	BMessenger fToSender;
};

// A locked deque, woken by a condition variable, as plain as it gets.
template <typename T>
class BareQueue {
public:
	void Push(T item)
	{
		{
			std::lock_guard lock(fMutex);
			fQueue.push_back(std::move(item));
		}
		fCondition.notify_one();
	}

	T Pop()
	{
		std::unique_lock lock(fMutex);
		fCondition.wait(lock, [this] { return !fQueue.empty(); });
		T next = std::move(fQueue.front());
		fQueue.pop_front();
		return next;
	}

private:
	std::mutex fMutex;
	std::condition_variable fCondition;
	std::deque<T> fQueue;
};

struct Item8 {
	uint32 what;
	int32 value;
};

// The bare floor: heap-allocated 8-byte structs, one producer, one consumer; null stops it.
class BareFloor {
public:
	explicit BareFloor(int64 batch) : fBatch(batch)
	{
		fConsumer = std::thread([this] {
			bench::PinThisThread(gReceiverCpu);
			pthread_setname_np(pthread_self(), "floor receiver");
			while (std::unique_ptr<Item8> item = fQueue.Pop()) {
				fSum += item->value;
				fTally.Arrive();
			}
		});
	}

	~BareFloor()
	{
		fQueue.Push(nullptr);
		fConsumer.join();
	}

	double Run()
	{
		return TimeBatches(fTally, &fTotal, fBatch, [this] {
			for (int64 i = 0; i < fBatch; i++)
				fQueue.Push(std::make_unique<Item8>(Item8{kMsgItem, int32(i)}));
		});
	}

private:
	Tally fTally;
	int64 fTotal = 0;
	int64 fBatch;
	int64 fSum = 0;
	BareQueue<std::unique_ptr<Item8>> fQueue;
	std::thread fConsumer;
};

// The batched floor: the same 8-byte structs by value in one vector, which the consumer takes
// whole; the producer wakes it only when it has gone to sleep, so a steady stream costs one
// lock per item and no system call. A reference, not a goal: it carries no message.
class BatchedFloor {
public:
	explicit BatchedFloor(int64 batch) : fBatch(batch)
	{
		fConsumer = std::thread([this] {
			bench::PinThisThread(gReceiverCpu);
			pthread_setname_np(pthread_self(), "batched receiver");
			Consume();
		});
	}

	~BatchedFloor()
	{
		{
			std::lock_guard lock(fMutex);
			fStop = true;
		}
		fCondition.notify_one();
		fConsumer.join();
	}

	double Run()
	{
		return TimeBatches(fTally, &fTotal, fBatch, [this] {
			for (int64 i = 0; i < fBatch; i++)
				Push(Item8{kMsgItem, int32(i)});
		});
	}

private:
	void Push(Item8 item)
	{
		bool wake = false;
		{
			std::lock_guard lock(fMutex);
			fItems.push_back(item);
			wake = fSleeping;
			fSleeping = false;
		}
		if (wake)
			fCondition.notify_one();
	}

	void Consume()
	{
		std::vector<Item8> taken;
		while (true) {
			{
				std::unique_lock lock(fMutex);
				while (fItems.empty() && !fStop) {
					fSleeping = true;
					fCondition.wait(lock);
				}
				if (fItems.empty())
					return;
				taken.swap(fItems);
			}
			for (const Item8& item : taken) {
				fSum += item.value;
				fTally.Arrive();
			}
			taken.clear();
		}
	}

	Tally fTally;
	int64 fTotal = 0;
	int64 fBatch;
	int64 fSum = 0;
	std::mutex fMutex;
	std::condition_variable fCondition;
	std::vector<Item8> fItems;
	bool fSleeping = false;
	bool fStop = false;
	std::thread fConsumer;
};

// The same plain queue carrying what the kit carries: a copy of each posted message, read
// and dropped by the consumer. A message with the stop code ends it.
class MessageQueue {
public:
	MessageQueue(int64 batch, bool withField) : fBatch(batch), fWithField(withField)
	{
		fConsumer = std::thread([this] {
			bench::PinThisThread(gReceiverCpu);
			pthread_setname_np(pthread_self(), "queue receiver");
			while (true) {
				BMessage message = fQueue.Pop();
				if (message.what != kMsgItem)
					break;
				int32 value = 0;
				if (fWithField && message.FindInt32(kValueField, &value) == B_OK)
					fSum += value;
				fTally.Arrive();
			}
		});
	}

	~MessageQueue()
	{
		fQueue.Push(BMessage(kMsgSendBatch));
		fConsumer.join();
	}

	double Run()
	{
		return TimeBatches(fTally, &fTotal, fBatch, [this] {
			for (int64 i = 0; i < fBatch; i++) {
				BMessage item = Item(fWithField, i);
				fQueue.Push(BMessage(item));
			}
		});
	}

private:
	Tally fTally;
	int64 fTotal = 0;
	int64 fBatch;
	bool fWithField;
	int64 fSum = 0;
	BareQueue<BMessage> fQueue;
	std::thread fConsumer;
};

template <typename Arm>
void AddArm(bench::Comparison& comparison, std::vector<std::shared_ptr<void>>& keep,
            std::string name, int64 batch, std::vector<std::string> baselines,
            std::shared_ptr<Arm> arm)
{
	keep.push_back(arm);
	comparison.Add(
	    std::move(name), double(Batches(batch) * batch), [arm] { return arm->Run(); },
	    std::move(baselines));
}

} // namespace

int main(int argc, char** argv)
{
	bench::ComparisonOptions options;
	if (!bench::ParseOptions(argc, argv, &options))
		return 2;
	bench::BenchCpus(&gSenderCpu, &gReceiverCpu);
	bench::PinThisThread(gSenderCpu);
	printf("sender on CPU %d, receiver on CPU %d; %lld messages a run\n", gSenderCpu, gReceiverCpu,
	       static_cast<long long>(kMessagesPerRun));
	bool ok = true;
	for (int64 batch : {1000, 10000, 100000}) {
		const std::string n = " n=" + std::to_string(batch);
		bench::Comparison comparison("Looper throughput," + n + " a batch", "message",
		                             bench::RatioKind::kThroughput);
		std::vector<std::shared_ptr<void>> keep;
		const std::string floor = "bare floor" + n;
		AddArm(comparison, keep, floor, batch, {}, std::make_shared<BareFloor>(batch));
		const std::string batched = "batched floor" + n;
		AddArm(comparison, keep, batched, batch, {floor}, std::make_shared<BatchedFloor>(batch));
		for (int field = 0; field <= 1; field++) {
			const std::string what = field == 0 ? ", no field" + n : ", one int32" + n;
			const std::string queue = "queue of messages" + what;
			AddArm(comparison, keep, queue, batch, {floor},
			       std::make_shared<MessageQueue>(batch, field == 1));
			AddArm(comparison, keep, "kit thread to looper" + what, batch, {floor, batched, queue},
			       std::make_shared<KitThreadToLooper>(batch, field == 1));
			AddArm(comparison, keep, "kit looper to looper" + what, batch, {floor, batched, queue},
			       std::make_shared<KitLooperToLooper>(batch, field == 1));
		}
		ok = comparison.RunAndPrint(options) && ok;
	}
	return ok ? 0 : 1;
}
