// Compares two messages field by field and value by value, saying where they part.
#pragma once

#include <string>

#include "Message.h"

namespace fuzzing {

// Empty when the read message holds what was written: the same what codes, fields in the same
// order with the same names, types and counts, and the same values, reals to the six
// significant digits the text keeps.
std::string Difference(const BMessage& written, const BMessage& read);

// Empty when every value line of the text names its type by the format's own word, as many of
// each as the message holds values of that type (nested levels included).
std::string TypeWordMismatch(const BMessage& message, const std::string& text);

} // namespace fuzzing
