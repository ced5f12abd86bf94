// A named, typed field of a message and its values. Kit internals: BMessage's own storage.
#pragma once

#include <string>
#include <vector>

#include "MessageValue.h"

namespace kit {

struct MessageField {
	// Most fields hold one value, which lives in the field itself: no allocation.
	class Values {
	public:
		size_t size() const { return fCount; }
		const MessageValue& operator[](size_t i) const { return i == 0 ? fFirst : fMore[i - 1]; }
		MessageValue& emplace_back()
		{
			if (fCount++ == 0)
				return fFirst;
			return fMore.emplace_back();
		}

	private:
		size_t fCount = 0;
		MessageValue fFirst;
		std::vector<MessageValue> fMore;
	};

	std::string name;
	type_code type = 0;
	Values values;
};

} // namespace kit
