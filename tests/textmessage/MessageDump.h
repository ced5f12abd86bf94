// A canonical text of a message container, exact to the bit, for comparing containers in tests.
#pragma once

#include <string>

#include "Message.h"

// One line per value with its type, name and exact value; nested containers indented. Two
// containers are equal for the tests when their dumps are.
std::string DumpMessage(const BMessage& message, int depth = 0);
