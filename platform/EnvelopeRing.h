// The queue of a looper's port: a ring of envelopes that keeps its room, so that a message in
// flight costs no allocation of its own once the ring has grown to the looper's usual backlog.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "Message.h"

namespace kit {

struct Envelope {
	BMessage message;
	int32 handlerToken = -1; // -1: the looper itself
};

class EnvelopeRing {
public:
	bool empty() const { return fCount == 0; }
	size_t size() const { return fCount; }

	void push_back(BMessage&& message, int32 handlerToken)
	{
		if (fCount == fSlots.size())
			Grow();
		Envelope& slot = fSlots[(fHead + fCount) & (fSlots.size() - 1)];
		slot.message = std::move(message);
		slot.handlerToken = handlerToken;
		fCount++;
	}

	Envelope pop_front()
	{
		Envelope next = std::move(fSlots[fHead]);
		fHead = (fHead + 1) & (fSlots.size() - 1);
		fCount--;
		return next;
	}

	// Room a burst once needed goes back once the burst is over: handed to the caller, to be
	// freed outside the queue's lock.
	std::vector<Envelope> TakeSpareRoom()
	{
		std::vector<Envelope> spare;
		if (fCount == 0 && fSlots.size() > kKeptSlots) {
			spare.swap(fSlots);
			fHead = 0;
		}
		return spare;
	}

private:
	static constexpr size_t kFirstSlots = 16;
	static constexpr size_t kKeptSlots = 1024;

	void Grow()
	{
		std::vector<Envelope> grown(fSlots.empty() ? kFirstSlots : 2 * fSlots.size());
		for (size_t i = 0; i < fCount; i++)
			grown[i] = std::move(fSlots[(fHead + i) & (fSlots.size() - 1)]);
		fSlots = std::move(grown);
		fHead = 0;
	}

	std::vector<Envelope> fSlots; // a power of two long
	size_t fHead = 0;
	size_t fCount = 0;
};

} // namespace kit
