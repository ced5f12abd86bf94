// A message's fields, the first one in place.
#include "FieldList.h"

#include <utility>

namespace kit {

// Keeps the first field in fFirst and field i, for i above 0, in fMore[i - 1]. The constructors
// start empty and hand over to the assignments. Only fCount tells whether fFirst is a real field,
// so it must stay 0 or fMore.size() + 1.
FieldList::FieldList(const FieldList& other)
{
	*this = other;
}

FieldList::FieldList(FieldList&& other) noexcept
{
	*this = std::move(other);
}

FieldList& FieldList::operator=(const FieldList& other)
{
	if (this == &other)
		return *this;
	// Built aside, so an allocation that throws here leaves this list unchanged.
	std::vector<std::unique_ptr<MessageField>> more;
	more.reserve(other.fMore.size());
	for (const auto& field : other.fMore)
		more.push_back(std::make_unique<MessageField>(*field));
	if (other.fCount > 0)
		fFirst = other.fFirst;
	else
		fFirst = MessageField();
	fMore = std::move(more);
	fCount = other.fCount;
	return *this;
}

FieldList& FieldList::operator=(FieldList&& other) noexcept
{
	if (this == &other)
		return *this;
	fFirst = std::move(other.fFirst);
	fMore = std::move(other.fMore);
	// The source must count as empty, because its moved-from fFirst is still there.
	fCount = std::exchange(other.fCount, 0);
	other.fMore.clear();
	return *this;
}

MessageField& FieldList::Append(const char* name, type_code type)
{
	MessageField* field = nullptr;
	if (fCount == 0) {
		// What a move left here holds nothing but its counts.
		fFirst = MessageField();
		field = &fFirst;
	} else {
		fMore.push_back(std::make_unique<MessageField>());
		field = fMore.back().get();
	}
	field->name = name;
	field->type = type;
	fCount++;
	return *field;
}

void FieldList::Erase(size_t i)
{
	if (i >= fCount)
		return;
	if (i == 0) {
		// Erasing 0 from A, B, C moves B into fFirst and leaves C at index 1.
		fFirst = fMore.empty() ? MessageField() : std::move(*fMore.front());
		if (!fMore.empty())
			fMore.erase(fMore.begin());
	} else {
		fMore.erase(fMore.begin() + long(i - 1));
	}
	fCount--;
}

void FieldList::Clear()
{
	fFirst = MessageField();
	fMore.clear();
	fCount = 0;
}

} // namespace kit
