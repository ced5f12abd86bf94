// One value of a message's field. Kit internals: BMessage's own storage.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "SupportDefs.h"

class BMessage;

namespace kit {

// A nested message is held by pointer and copied whole with its holder. The special members
// live beside BMessage's, where a nested message is a complete type.
struct MessageValue {
	std::variant<bool, int8, int16, int32, int64, float, double, std::string,
	             std::unique_ptr<BMessage>, const void*>
	    data;

	MessageValue();
	MessageValue(const MessageValue& other);
	MessageValue(MessageValue&& other) noexcept;
	MessageValue& operator=(const MessageValue& other);
	MessageValue& operator=(MessageValue&& other) noexcept;
	~MessageValue();
};

} // namespace kit
