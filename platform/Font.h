// The kit's plain font and its measurements.
#pragma once

#include "SupportDefs.h"

struct font_height {
	float ascent;
	float descent;
	float leading;
};

// One face at one pixel size for every machine, so that layouts measured with it are the same
// everywhere. Measurements come from the display.
class BFont {
public:
	BFont() = default;

	float StringWidth(const char* string) const;
	void GetHeight(font_height* height) const;
	float Size() const;
};

extern const BFont* be_plain_font;
