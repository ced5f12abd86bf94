// Points and rectangles in the platform's convention: inclusive edges, y growing downwards.
#pragma once

class BPoint {
public:
	float x = 0;
	float y = 0;

	BPoint() = default;
	BPoint(float px, float py) : x(px), y(py) {}
	bool operator==(const BPoint& other) const { return x == other.x && y == other.y; }
};

// A BRect(5, 5, 51, 24) covers 47 by 20 pixels: Width() is right - left, one less than the
// pixel count.
class BRect {
public:
	float left = 0;
	float top = 0;
	float right = -1;
	float bottom = -1;

	BRect() = default;
	BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	int IntegerWidth() const;
	int IntegerHeight() const;
	bool IsValid() const { return left <= right && top <= bottom; }
	BPoint LeftTop() const { return BPoint(left, top); }
	void OffsetTo(float x, float y);
	void OffsetBy(float dx, float dy);
	bool operator==(const BRect& other) const;
	bool operator!=(const BRect& other) const { return !(*this == other); }
};
