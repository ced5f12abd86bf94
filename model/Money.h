// Sums of money that stop at the ends of the 32-bit range instead of wrapping round.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "SupportDefs.h"

// A large loan must not turn into a negative debt after a few days of interest, and a big
// sale must not turn a fortune into a debt: every sum of money saturates.
inline int32 SaturateToInt32(int64 value)
{
	constexpr int64 kLowest = std::numeric_limits<int32>::min();
	constexpr int64 kHighest = std::numeric_limits<int32>::max();
	if (value < kLowest)
		return int32(kLowest);
	if (value > kHighest)
		return int32(kHighest);
	return int32(value);
}

inline int32 SaturatingAdd(int32 a, int32 b)
{
	return SaturateToInt32(int64(a) + int64(b));
}

// A typed amount as strtol reads it: white space, one sign, digits up to the first other
// character, 0 without digits; a number beyond the 32-bit range gives that range's nearest end.
inline int32 ReadAmount(const char* text)
{
	return SaturateToInt32(std::strtoll(text, nullptr, 10));
}
