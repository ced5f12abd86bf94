// The queue of a looper's port.
#include "EnvelopeQueue.h"

#include <utility>

namespace kit {

EnvelopeQueue::EnvelopeQueue() : fTail(new Block), fHead(fTail) {}

EnvelopeQueue::~EnvelopeQueue()
{
	Close();
}

void EnvelopeQueue::Push(BMessage&& message, int32 handlerToken)
{
	Cell& cell = NextCell();
	new (cell.bytes) Envelope{std::move(message), handlerToken};
	cell.full.store(true, std::memory_order_release);
}

void EnvelopeQueue::PushCopy(const BMessage& message, const Postmark& postmark, int32 handlerToken)
{
	Cell& cell = NextCell();
	// A copy carries the code and the fields, nothing else: without fields it is a new message
	// with the same code, which costs a small part of a copy. Most messages are such commands.
	Envelope* envelope = new (cell.bytes)
	    Envelope{message.IsEmpty() ? BMessage(message.what) : BMessage(message), handlerToken};
	postmark.StampOn(envelope->message);
	cell.full.store(true, std::memory_order_release);
}

EnvelopeQueue::Cell& EnvelopeQueue::NextCell()
{
	if (fTailIndex == kCells) {
		Block* next = TakeBlock();
		// Linked before its first cell is published: the reader follows the link only once it
		// has read every cell of the block before.
		fTail->next.store(next, std::memory_order_release);
		fTail = next;
		fTailIndex = 0;
	}
	return fTail->cells[fTailIndex++];
}

Envelope* EnvelopeQueue::Front()
{
	if (fHead == nullptr)
		return nullptr;
	if (fHeadIndex == kCells) {
		Block* next = fHead->next.load(std::memory_order_acquire);
		if (next == nullptr)
			return nullptr;
		// The posters have moved on to the next block for good.
		GiveBack(std::exchange(fHead, next));
		fHeadIndex = 0;
	}
	Cell& cell = fHead->cells[fHeadIndex];
	return cell.full.load(std::memory_order_acquire) ? cell.envelope() : nullptr;
}

void EnvelopeQueue::PopFront()
{
	Cell& cell = fHead->cells[fHeadIndex++];
	cell.envelope()->~Envelope();
	cell.full.store(false, std::memory_order_relaxed);
}

void EnvelopeQueue::Close()
{
	while (Front() != nullptr)
		PopFront();
	delete fHead;
	delete fSpare.exchange(nullptr);
	fHead = fTail = nullptr;
}

// Handed over through fSpare, which orders the reader's last touches of a block before the
// poster's first.
EnvelopeQueue::Block* EnvelopeQueue::TakeBlock()
{
	Block* block = fSpare.exchange(nullptr, std::memory_order_acquire);
	if (block == nullptr)
		return new Block;
	block->next.store(nullptr, std::memory_order_relaxed);
	return block;
}

void EnvelopeQueue::GiveBack(Block* block)
{
	delete fSpare.exchange(block, std::memory_order_acq_rel);
}

} // namespace kit
