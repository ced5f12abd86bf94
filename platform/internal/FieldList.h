// A message's fields in their order. Kit internals: BMessage's own storage.
#pragma once

#include <string_view>
#include <vector>

#include "LargePageAllocator.h"
#include "MessageField.h"

namespace kit {

// The first field lives in the list itself, so that a message of one field, the most common
// kind after none, is copied and handed between threads without an allocation. Every other
// field has a place of its own that adding more fields does not move: the fields sit side by
// side in blocks that never grow once made (each new block as big as all before it, up to a
// few megabytes), so filling a large message costs one allocation per block rather than per
// field, walks its memory in order and frees it in a few sweeps. A removed field's place is
// kept for the next new one.
class FieldList {
public:
	FieldList() = default;
	FieldList(const FieldList& other);
	FieldList(FieldList&& other) noexcept;
	FieldList& operator=(const FieldList& other);
	FieldList& operator=(FieldList&& other) noexcept;

	size_t size() const { return fCount; }
	bool empty() const { return fCount == 0; }
	MessageField& operator[](size_t i) { return i == 0 ? fFirst : *fMore[i - 1]; }
	const MessageField& operator[](size_t i) const { return i == 0 ? fFirst : *fMore[i - 1]; }

	// A new field with no values, at the end.
	MessageField& Append(std::string_view name, type_code type);
	// The fields after it move up by one; the first field's values change place if it goes.
	void Erase(size_t i);
	void Clear();

private:
	using Block = std::vector<MessageField, LargePageAllocator<MessageField>>;

	void CopyMore(const FieldList& other);
	MessageField* NewField();
	void Recycle(MessageField* field);

	size_t fCount = 0;
	MessageField fFirst;
	// The fields after the first, in order; they live in fBlocks.
	std::vector<MessageField*, LargePageAllocator<MessageField*>> fMore;
	std::vector<Block> fBlocks;
	std::vector<MessageField*> fSpare;
};

} // namespace kit
