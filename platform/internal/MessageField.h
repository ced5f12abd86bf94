// A named, typed field of a message and its values. Kit internals: BMessage's own storage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MessageValue.h"

namespace kit {

struct MessageField {
	// Most fields hold one value, which lives in the field itself: no allocation, and the rest
	// behind one pointer, so that a field of a large message stays small.
	class Values {
	public:
		Values() = default;
		Values(const Values& other)
		    : fCount(other.fCount), fFirst(other.fFirst),
		      fMore(other.fMore == nullptr
		                ? nullptr
		                : std::make_unique<std::vector<MessageValue>>(*other.fMore))
		{
		}
		Values(Values&&) noexcept = default;
		Values& operator=(const Values& other)
		{
			if (this != &other) {
				Values copy(other);
				*this = std::move(copy);
			}
			return *this;
		}
		Values& operator=(Values&&) noexcept = default;

		size_t size() const { return fCount; }
		const MessageValue& operator[](size_t i) const { return i == 0 ? fFirst : (*fMore)[i - 1]; }
		MessageValue& emplace_back()
		{
			if (fCount++ == 0)
				return fFirst;
			if (fMore == nullptr)
				fMore = std::make_unique<std::vector<MessageValue>>();
			return fMore->emplace_back();
		}

	private:
		uint32 fCount = 0;
		MessageValue fFirst;
		std::unique_ptr<std::vector<MessageValue>> fMore;
	};

	std::string name;
	type_code type = 0;
	Values values;
};

} // namespace kit
