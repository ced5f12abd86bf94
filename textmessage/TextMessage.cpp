// A message container that keeps itself in a text file: its making and its type names.
#include "TextMessage.h"

namespace {

// One table serves both lookups, so a type is written and read under the same word. A type without
// an entry is skipped by the writer.
struct TypeName {
	type_code code;
	std::string_view name;
};

// In the order the name lookup tests them.
constexpr TypeName kTypeNames[] = {
    {B_BOOL_TYPE, "bool"},     {B_INT8_TYPE, "int8"},     {B_INT16_TYPE, "int16"},
    {B_INT32_TYPE, "int32"},   {B_INT64_TYPE, "int64"},   {B_FLOAT_TYPE, "float"},
    {B_DOUBLE_TYPE, "double"}, {B_STRING_TYPE, "string"}, {B_MESSAGE_TYPE, "BMessage"},
};

} // namespace

TextMessage::TextMessage() {}

TextMessage::TextMessage(const BMessage& message) : BMessage(message) {}

TextMessage::TextMessage(const BMessage* message)
{
	if (message != nullptr)
		BMessage::operator=(*message);
}

TextMessage::TextMessage(uint32 what) : BMessage(what) {}

// myDepth is not taken from the other object; its initializer starts the copy at 0.
TextMessage::TextMessage(const TextMessage& other) : BMessage(other) {}

TextMessage& TextMessage::operator=(const TextMessage& other)
{
	BMessage::operator=(other);
	return *this;
}

TextMessage::~TextMessage() {}

std::string TextMessage::myConvertTypeConstant(type_code type) const
{
	for (const TypeName& entry : kTypeNames) {
		if (entry.code == type)
			return std::string(entry.name);
	}
	return std::string();
}

type_code TextMessage::myConvertTypeConstant(std::string_view name) const
{
	for (const TypeName& entry : kTypeNames) {
		// The match is exact, case included: "Int32" is unknown, and the reader skips such a line.
		if (entry.name == name)
			return entry.code;
	}
	return kUnknownType;
}

std::string TextMessage::myGetTabs() const
{
	// A negative depth turned into size_t would ask for an enormous string, so it counts as 0.
	return std::string(size_t(myDepth > 0 ? myDepth : 0), '\t');
}
