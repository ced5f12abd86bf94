// A message's fields, the first one in place and the rest in blocks.
#include "FieldList.h"

#include <algorithm>
#include <utility>

namespace kit {

namespace {

constexpr size_t kSmallestBlock = 4;
// About 4 MiB: large enough for huge pages, small enough that a block's waste stays modest.
constexpr size_t kLargestBlock = (size_t(4) << 20) / sizeof(MessageField);

} // namespace

// Built in place: a one-field message is copied with each post, so its copy makes nothing twice.
FieldList::FieldList(const FieldList& other)
    : fCount(other.fCount), fFirst(other.fCount > 0 ? other.fFirst : MessageField())
{
	if (!other.fMore.empty())
		CopyMore(other);
}

FieldList::FieldList(FieldList&& other) noexcept
{
	*this = std::move(other);
}

FieldList& FieldList::operator=(const FieldList& other)
{
	if (this != &other) {
		FieldList copy(other);
		*this = std::move(copy);
	}
	return *this;
}

// A copy takes one block for all the fields after the first.
void FieldList::CopyMore(const FieldList& other)
{
	fMore.reserve(other.fMore.size());
	Block& block = fBlocks.emplace_back();
	block.reserve(other.fMore.size());
	for (const MessageField* field : other.fMore)
		fMore.push_back(&block.emplace_back(*field));
}

FieldList& FieldList::operator=(FieldList&& other) noexcept
{
	if (this == &other)
		return *this;
	fFirst = std::move(other.fFirst);
	fMore = std::move(other.fMore);
	fBlocks = std::move(other.fBlocks);
	fSpare = std::move(other.fSpare);
	fCount = std::exchange(other.fCount, 0);
	other.fMore.clear();
	other.fBlocks.clear();
	other.fSpare.clear();
	return *this;
}

// A place for a field: a removed one's, or the next in the last block, or a new block's first.
MessageField* FieldList::NewField()
{
	if (!fSpare.empty()) {
		MessageField* field = fSpare.back();
		fSpare.pop_back();
		return field;
	}
	if (fBlocks.empty() || fBlocks.back().size() == fBlocks.back().capacity()) {
		Block& block = fBlocks.emplace_back();
		block.reserve(std::clamp(fMore.size(), kSmallestBlock, kLargestBlock));
	}
	return &fBlocks.back().emplace_back();
}

// The place is kept, emptied, for the next new field.
void FieldList::Recycle(MessageField* field)
{
	*field = MessageField();
	fSpare.push_back(field);
}

MessageField& FieldList::Append(std::string_view name, type_code type)
{
	MessageField* field = nullptr;
	if (fCount == 0) {
		// What a move left here holds nothing but its counts.
		fFirst = MessageField();
		field = &fFirst;
	} else {
		field = NewField();
		fMore.push_back(field);
	}
	field->name.assign(name);
	field->type = type;
	fCount++;
	return *field;
}

void FieldList::Erase(size_t i)
{
	if (i >= fCount)
		return;
	if (i == 0) {
		if (fMore.empty()) {
			fFirst = MessageField();
		} else {
			fFirst = std::move(*fMore.front());
			Recycle(fMore.front());
			fMore.erase(fMore.begin());
		}
	} else {
		Recycle(fMore[i - 1]);
		fMore.erase(fMore.begin() + long(i - 1));
	}
	if (fMore.empty()) {
		fBlocks.clear();
		fSpare.clear();
	}
	fCount--;
}

void FieldList::Clear()
{
	fFirst = MessageField();
	fMore.clear();
	fBlocks.clear();
	fSpare.clear();
	fCount = 0;
}

} // namespace kit
