// The queue of a looper's port: posters add at the back under the port's lock, the looper's
// thread takes from the front without it.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

#include "Message.h"

namespace kit {

struct Envelope {
	BMessage message;
	int32 handlerToken = -1; // -1: the looper itself
};

// What a post stamps on its copy of a message: who sent it and where replies go (-1: nobody).
struct Postmark {
	int32 sender = -1;
	int32 replyLooper = -1;
	int32 replyToken = -1;

	void StampOn(BMessage& message) const
	{
		message.SetSender(sender);
		if (replyLooper >= 0)
			message.SetReplyAddress(replyLooper, replyToken);
	}
};

// A chain of small blocks of cells. A cell is published by its flag, which the reader sees only
// once the envelope is built, and the reader touches nothing a poster writes but the cells
// themselves: the two threads meet on the message, not on a lock or a count. A block the reader
// is done with is kept for the next poster that needs one, so that a steady stream allocates
// nothing; a burst's blocks are freed as they are read.
class EnvelopeQueue {
public:
	EnvelopeQueue();
	~EnvelopeQueue();
	EnvelopeQueue(const EnvelopeQueue&) = delete;
	EnvelopeQueue& operator=(const EnvelopeQueue&) = delete;

	// Posters, one at a time (under the port's lock).
	void Push(BMessage&& message, int32 handlerToken);
	// A stamped copy, built in its cell: the message is not moved once more.
	void PushCopy(const BMessage& message, const Postmark& postmark, int32 handlerToken);

	// The reader: the looper's thread, or whoever closes the port once no thread reads.
	// The first envelope, or null when nothing is published.
	Envelope* Front();
	// Ends the first envelope's message (a sender still waiting for an answer hears none comes).
	void PopFront();
	// Drops everything and frees the blocks; nothing may be pushed afterwards.
	void Close();

private:
	static constexpr size_t kCells = 32;

	struct Cell {
		std::atomic<bool> full{false};
		alignas(Envelope) unsigned char bytes[sizeof(Envelope)];

		Envelope* envelope() { return std::launder(reinterpret_cast<Envelope*>(bytes)); }
	};

	struct Block {
		Cell cells[kCells];
		std::atomic<Block*> next{nullptr};
	};

	Cell& NextCell();
	Block* TakeBlock();
	void GiveBack(Block* block);

	// The posters' end.
	alignas(64) Block* fTail;
	size_t fTailIndex = 0;
	// The reader's end.
	alignas(64) Block* fHead;
	size_t fHeadIndex = 0;
	// One block the reader is done with, for the next poster that needs one.
	alignas(64) std::atomic<Block*> fSpare{nullptr};
};

} // namespace kit
