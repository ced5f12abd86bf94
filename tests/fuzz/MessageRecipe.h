// Builds a message from fuzz bytes: every type the text form keeps, nested messages, names and
// string values it can hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Message.h"

namespace fuzzing {

// Reads the bytes as a recipe; running out of bytes reads zeros. Names are one to three words
// of letters, digits and ".-_" joined by single blanks; strings hold any byte but NUL, CR and LF.
BMessage BuildMessage(const uint8_t* data, size_t size);

} // namespace fuzzing
