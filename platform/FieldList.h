// A message's fields in their order. Kit internals: BMessage's own storage.
#pragma once

#include <memory>
#include <vector>

#include "MessageField.h"

namespace kit {

// The first field lives in the list itself, so that a message of one field, the most common
// kind after none, is copied and handed between threads without an allocation. Every other
// field has a place of its own that adding more fields does not move.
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
	MessageField& Append(const char* name, type_code type);
	// The fields after it move up by one; the first field's values change place if it goes.
	void Erase(size_t i);
	void Clear();

private:
	size_t fCount = 0;
	MessageField fFirst;
	std::vector<std::unique_ptr<MessageField>> fMore;
};

} // namespace kit
