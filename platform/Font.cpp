// The plain font, measured by the display.
#include "Font.h"

#include "Display.h"

namespace {
// Forwards each measurement to the display; BFont holds no state, so one static instance behind
// be_plain_font is enough to measure with.
const BFont sPlainFont;
}

const BFont* be_plain_font = &sPlainFont;

float BFont::StringWidth(const char* string) const
{
	return string == nullptr ? 0 : display::StringWidth(string);
}

void BFont::GetHeight(font_height* height) const
{
	if (height != nullptr)
		display::FontHeight(&height->ascent, &height->descent, &height->leading);
}

float BFont::Size() const
{
	return display::FontSize();
}
