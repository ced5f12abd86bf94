// Colours.
#pragma once

#include "SupportDefs.h"

// Holds a colour as four 8-bit channels; equality compares alpha as well.
struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;
	bool operator==(const rgb_color& o) const
	{
		return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
	}
};
