// Rectangle arithmetic.
#include "Rect.h"

#include <cmath>

// Rounds spans up to whole numbers and moves rectangles by shifting opposite edges equally.
int BRect::IntegerWidth() const
{
	return int(std::ceil(right - left));
}

int BRect::IntegerHeight() const
{
	return int(std::ceil(bottom - top));
}

void BRect::OffsetTo(float x, float y)
{
	// The far edges move first, while left and top still hold the old corner.
	right += x - left;
	bottom += y - top;
	left = x;
	top = y;
}

void BRect::OffsetBy(float dx, float dy)
{
	left += dx;
	right += dx;
	top += dy;
	bottom += dy;
}

bool BRect::operator==(const BRect& other) const
{
	return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}
