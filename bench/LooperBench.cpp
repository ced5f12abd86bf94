// Messages per second between loopers, against a bare mutex-and-condition-variable queue.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "Activity.h"
#include "Looper.h"
#include "LooperPort.h"
#include "Message.h"
#include "Messenger.h"
#include "RecursiveLock.h"

namespace {

constexpr uint32 kMsgItem = FourCC('i', 't', 'e', 'm');
constexpr uint32 kMsgSendBatch = FourCC('s', 'e', 'n', 'd');
constexpr const char* kValueField = "value";
constexpr const char* kCountField = "count";
// A batch that takes longer than this is lost, not slow.
constexpr auto kDeadline = std::chrono::seconds(60);

// The receiving side says once per batch that the batch's last item has been handled, so the
// end-to-end wait costs every variant the same and nothing per item but a count.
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
		benchmark::DoNotOptimize(fSum);
		fTally->Arrive();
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
			BMessage item(kMsgItem);
			if (fWithField)
				item.AddInt32(kValueField, int32(i));
			fTarget.SendMessage(&item, static_cast<BHandler*>(nullptr));
		}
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

void ReportBatch(benchmark::State& state, int64 batch, int64 sleeps = -1)
{
	const int64 items = int64(state.iterations()) * batch;
	state.SetItemsProcessed(items);
	if (sleeps >= 0 && items > 0)
		state.counters["sleeps_per_item"] = double(sleeps) / double(items);
}

// The kit: a looper posts each batch through a messenger to a second looper that counts.
void BM_KitLooperToLooper(benchmark::State& state)
{
	const int64 batch = state.range(0);
	const bool withField = state.range(1) != 0;
	Tally tally;
	auto* counter = new CountingLooper(&tally, withField);
	counter->Run();
	auto* sender = new SendingLooper(BMessenger(counter), withField);
	sender->Run();
	const BMessenger toSender(sender);
	int64 total = 0;
	for (auto _ : state) {
		total += batch;
		tally.Expect(total);
		BMessage start(kMsgSendBatch);
		start.AddInt64(kCountField, batch);
		toSender.SendMessage(&start, static_cast<BHandler*>(nullptr));
		if (!tally.Wait()) {
			state.SkipWithError("the batch was not handled before the deadline");
			break;
		}
	}
	ReportBatch(state, batch);
	Stop(sender);
	Stop(counter);
}

// The kit: a plain thread (the benchmark's) posts through a messenger to a looper that counts;
// the same shape as the bare queue below.
void BM_KitThreadToLooper(benchmark::State& state)
{
	const int64 batch = state.range(0);
	const bool withField = state.range(1) != 0;
	Tally tally;
	auto* counter = new CountingLooper(&tally, withField);
	counter->Run();
	const BMessenger toCounter(counter);
	int64 total = 0;
	for (auto _ : state) {
		total += batch;
		tally.Expect(total);
		for (int64 i = 0; i < batch; i++) {
			BMessage item(kMsgItem);
			if (withField)
				item.AddInt32(kValueField, int32(i));
			toCounter.SendMessage(&item, static_cast<BHandler*>(nullptr));
		}
		if (!tally.Wait()) {
			state.SkipWithError("the batch was not handled before the deadline");
			break;
		}
	}
	ReportBatch(state, batch);
	Stop(counter);
}

// The yardstick: a locked deque, woken by a condition variable, as plain as it gets.
template <typename T>
class BareQueue {
public:
	void Push(T item)
	{
		Push(std::move(item), [] {});
	}

	// underLock runs inside the queue's lock, as the kit's activity count does.
	template <typename F>
	void Push(T item, F&& underLock)
	{
		{
			std::lock_guard lock(fMutex);
			underLock();
			fQueue.push_back(std::move(item));
		}
		fCondition.notify_one();
	}

	T Pop()
	{
		std::unique_lock lock(fMutex);
		if (fQueue.empty())
			fSleeps++;
		fCondition.wait(lock, [this] { return !fQueue.empty(); });
		T next = std::move(fQueue.front());
		fQueue.pop_front();
		return next;
	}

	// How often the consumer found nothing to do and slept; each sleep costs the producer a
	// wake-up call into the kernel.
	int64 Sleeps()
	{
		std::lock_guard lock(fMutex);
		return fSleeps;
	}

private:
	std::mutex fMutex;
	std::condition_variable fCondition;
	std::deque<T> fQueue;
	int64 fSleeps = 0;
};

struct Item {
	uint32 what;
	int32 value;
};

// One producer (the benchmark's thread), one consumer, small heap items; a null item stops it.
void BM_BareQueue(benchmark::State& state)
{
	const int64 batch = state.range(0);
	Tally tally;
	BareQueue<std::unique_ptr<Item>> queue;
	std::thread consumer([&] {
		int64 sum = 0;
		while (std::unique_ptr<Item> item = queue.Pop()) {
			sum += item->value;
			benchmark::DoNotOptimize(sum);
			tally.Arrive();
		}
	});
	int64 total = 0;
	for (auto _ : state) {
		total += batch;
		tally.Expect(total);
		for (int64 i = 0; i < batch; i++)
			queue.Push(std::make_unique<Item>(Item{kMsgItem, int32(i)}));
		if (!tally.Wait()) {
			state.SkipWithError("the batch was not handled before the deadline");
			break;
		}
	}
	queue.Push(nullptr);
	consumer.join();
	ReportBatch(state, batch, queue.Sleeps());
}

// Steps from the bare queue towards the kit, to see which part of the kit costs what, all on
// the same queue carrying heap copies of a BMessage (as every post makes one):
//   step 0: nothing more;
//   step 1: the looper's per-message bookkeeping: the process-wide activity count up before the
//           post and down after the handling, the recursive looper lock around the handling;
//   step 2: as the kit places it: the count goes up inside the queue's lock, and every post
//           first looks its target up in the looper registry.
void BM_BareQueueOfMessages(benchmark::State& state)
{
	const int64 batch = state.range(0);
	const bool withField = state.range(1) != 0;
	const int64 step = state.range(2);
	Tally tally;
	BareQueue<std::unique_ptr<BMessage>> queue;
	kit::RecursiveLock looperLock;
	// Never run: only there to be found in the registry.
	auto* registered = new BLooper("registered");
	const int32 registeredId = registered->Id();
	std::thread consumer([&] {
		int64 sum = 0;
		while (std::unique_ptr<BMessage> message = queue.Pop()) {
			if (step >= 1)
				looperLock.Lock();
			int32 value = 0;
			if (withField && message->FindInt32(kValueField, &value) == B_OK)
				sum += value;
			benchmark::DoNotOptimize(sum);
			tally.Arrive();
			message.reset();
			if (step >= 1) {
				looperLock.Unlock();
				kit::Activity::End();
			}
		}
	});
	int64 total = 0;
	for (auto _ : state) {
		total += batch;
		tally.Expect(total);
		for (int64 i = 0; i < batch; i++) {
			BMessage item(kMsgItem);
			if (withField)
				item.AddInt32(kValueField, int32(i));
			if (step == 1) {
				kit::Activity::Begin();
				queue.Push(std::make_unique<BMessage>(item));
			} else if (step >= 2) {
				const std::shared_ptr<kit::LooperPort> port =
				    kit::LooperRegistry::Find(registeredId);
				benchmark::DoNotOptimize(port.get());
				queue.Push(std::make_unique<BMessage>(item), [] { kit::Activity::Begin(); });
			} else {
				queue.Push(std::make_unique<BMessage>(item));
			}
		}
		if (!tally.Wait()) {
			state.SkipWithError("the batch was not handled before the deadline");
			break;
		}
	}
	queue.Push(nullptr);
	consumer.join();
	registered->Quit();
	ReportBatch(state, batch, queue.Sleeps());
}

// The heap copy every post makes, on one thread.
void BM_MessageCopy(benchmark::State& state)
{
	const bool withField = state.range(0) != 0;
	BMessage item(kMsgItem);
	if (withField)
		item.AddInt32(kValueField, 7);
	for (auto _ : state) {
		auto copy = std::make_unique<BMessage>(item);
		benchmark::DoNotOptimize(copy.get());
	}
	state.SetItemsProcessed(int64(state.iterations()));
}

void BM_ActivityBeginEnd(benchmark::State& state)
{
	for (auto _ : state) {
		kit::Activity::Begin();
		kit::Activity::End();
	}
	state.SetItemsProcessed(int64(state.iterations()));
}

// Batches of 1k, 10k and 100k messages, each with no field and with one int32 field.
void KitArgs(benchmark::internal::Benchmark* b)
{
	b->ArgNames({"n", "field"});
	b->ArgsProduct({{1000, 10000, 100000}, {0, 1}});
	b->UseRealTime();
	b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_BareQueue)
    ->ArgName("n")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitThreadToLooper)->Apply(KitArgs);
BENCHMARK(BM_KitLooperToLooper)->Apply(KitArgs);
BENCHMARK(BM_BareQueueOfMessages)
    ->ArgNames({"n", "field", "step"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}, {0, 1, 2}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessageCopy)->ArgName("field")->Arg(0)->Arg(1);
BENCHMARK(BM_ActivityBeginEnd);

BENCHMARK_MAIN();
