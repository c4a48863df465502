// BRect: left, top, right, bottom in floating-point pixels, both edges included, so the
// width is right - left while the rectangle spans right - left + 1 pixels.
#ifndef _RECT_H
#define _RECT_H

#include <Point.h>
#include <SupportDefs.h>

class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// The default rectangle is invalid (right < left).
	BRect() : left(0.0f), top(0.0f), right(-1.0f), bottom(-1.0f) {}
	BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
	BRect(BPoint leftTop, BPoint rightBottom)
		: left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
	{
	}
	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	BPoint LeftTop() const { return BPoint(left, top); }
	BPoint RightBottom() const { return BPoint(right, bottom); }
	BPoint LeftBottom() const { return BPoint(left, bottom); }
	BPoint RightTop() const { return BPoint(right, top); }
	void SetLeftTop(BPoint p);
	void SetRightBottom(BPoint p);
	void SetLeftBottom(BPoint p);
	void SetRightTop(BPoint p);

	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	// Rounded up to whole pixels.
	int32 IntegerWidth() const;
	int32 IntegerHeight() const;
	bool IsValid() const { return left <= right && top <= bottom; }

	void InsetBy(BPoint delta);
	void InsetBy(float dx, float dy);
	BRect& InsetBySelf(BPoint delta);
	BRect& InsetBySelf(float dx, float dy);
	BRect InsetByCopy(BPoint delta) const;
	BRect InsetByCopy(float dx, float dy) const;

	void OffsetBy(BPoint delta);
	void OffsetBy(float dx, float dy);
	BRect& OffsetBySelf(BPoint delta);
	BRect& OffsetBySelf(float dx, float dy);
	BRect OffsetByCopy(BPoint delta) const;
	BRect OffsetByCopy(float dx, float dy) const;

	void OffsetTo(BPoint leftTop);
	void OffsetTo(float x, float y);
	BRect& OffsetToSelf(BPoint leftTop);
	BRect& OffsetToSelf(float x, float y);
	BRect OffsetToCopy(BPoint leftTop) const;
	BRect OffsetToCopy(float x, float y) const;

	bool operator==(BRect other) const;
	bool operator!=(BRect other) const { return !(*this == other); }
	// Intersection and smallest enclosing rectangle.
	BRect operator&(BRect other) const;
	BRect operator|(BRect other) const;

	bool Intersects(BRect other) const;
	bool Contains(BPoint point) const;
	bool Contains(BRect other) const;

	void PrintToStream() const;
};

#endif // _RECT_H
