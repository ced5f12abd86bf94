// The queue of a looper's port: a ring of envelopes that keeps its room, so that a message in
// flight costs no allocation of its own once the ring has grown to the looper's usual backlog.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "Message.h"

namespace kit {

struct Envelope {
	BMessage message;
	int32 handlerToken = -1; // -1: the looper itself
};

// Envelopes are built in their slot and handled there: a message is moved once, into the ring.
class EnvelopeRing {
public:
	struct Slot {
		alignas(Envelope) unsigned char bytes[sizeof(Envelope)];
	};
	using Room = std::unique_ptr<Slot[]>;

	EnvelopeRing() = default;
	EnvelopeRing(const EnvelopeRing&) = delete;
	EnvelopeRing& operator=(const EnvelopeRing&) = delete;
	~EnvelopeRing() { Clear(); }

	void swap(EnvelopeRing& other) noexcept
	{
		std::swap(fSlots, other.fSlots);
		std::swap(fCapacity, other.fCapacity);
		std::swap(fHead, other.fHead);
		std::swap(fCount, other.fCount);
	}

	bool empty() const { return fCount == 0; }
	size_t size() const { return fCount; }

	void push_back(BMessage&& message, int32 handlerToken)
	{
		if (fCount == fCapacity)
			Grow();
		new (At(fHead + fCount)) Envelope{std::move(message), handlerToken};
		fCount++;
	}

	Envelope& front() { return *At(fHead); }

	// Ends the first envelope's message (a sender still waiting for an answer hears none comes).
	void pop_front()
	{
		At(fHead)->~Envelope();
		fHead = (fHead + 1) & (fCapacity - 1);
		fCount--;
	}

	void Clear()
	{
		while (!empty())
			pop_front();
	}

	// Room a burst once needed goes back once the burst is over: handed to the caller, to be
	// freed outside the queue's lock.
	Room TakeSpareRoom()
	{
		if (fCount != 0 || fCapacity <= kKeptSlots)
			return nullptr;
		fCapacity = 0;
		fHead = 0;
		return std::move(fSlots);
	}

private:
	static constexpr size_t kFirstSlots = 16;
	static constexpr size_t kKeptSlots = 1024;

	Envelope* At(size_t i)
	{
		return std::launder(reinterpret_cast<Envelope*>(&fSlots[i & (fCapacity - 1)]));
	}

	void Grow()
	{
		const size_t capacity = fCapacity == 0 ? kFirstSlots : 2 * fCapacity;
		Room grown(new Slot[capacity]);
		for (size_t i = 0; i < fCount; i++) {
			Envelope* from = At(fHead + i);
			new (&grown[i]) Envelope(std::move(*from));
			from->~Envelope();
		}
		fSlots = std::move(grown);
		fCapacity = capacity;
		fHead = 0;
	}

	Room fSlots;
	size_t fCapacity = 0; // a power of two
	size_t fHead = 0;
	size_t fCount = 0;
};

} // namespace kit
