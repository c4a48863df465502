#include <Rect.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>

void
BRect::SetLeftTop(BPoint p)
{
	left = p.x;
	top = p.y;
}

void
BRect::SetRightBottom(BPoint p)
{
	right = p.x;
	bottom = p.y;
}

void
BRect::SetLeftBottom(BPoint p)
{
	left = p.x;
	bottom = p.y;
}

void
BRect::SetRightTop(BPoint p)
{
	right = p.x;
	top = p.y;
}

int32
BRect::IntegerWidth() const
{
	return (int32)ceilf(right - left);
}

int32
BRect::IntegerHeight() const
{
	return (int32)ceilf(bottom - top);
}

void
BRect::InsetBy(BPoint delta)
{
	InsetBy(delta.x, delta.y);
}

void
BRect::InsetBy(float dx, float dy)
{
	left += dx;
	right -= dx;
	top += dy;
	bottom -= dy;
}

BRect&
BRect::InsetBySelf(BPoint delta)
{
	InsetBy(delta.x, delta.y);
	return *this;
}

BRect&
BRect::InsetBySelf(float dx, float dy)
{
	InsetBy(dx, dy);
	return *this;
}

BRect
BRect::InsetByCopy(BPoint delta) const
{
	return InsetByCopy(delta.x, delta.y);
}

BRect
BRect::InsetByCopy(float dx, float dy) const
{
	BRect copy(*this);
	copy.InsetBy(dx, dy);
	return copy;
}

void
BRect::OffsetBy(BPoint delta)
{
	OffsetBy(delta.x, delta.y);
}

void
BRect::OffsetBy(float dx, float dy)
{
	left += dx;
	right += dx;
	top += dy;
	bottom += dy;
}

BRect&
BRect::OffsetBySelf(BPoint delta)
{
	OffsetBy(delta.x, delta.y);
	return *this;
}

BRect&
BRect::OffsetBySelf(float dx, float dy)
{
	OffsetBy(dx, dy);
	return *this;
}

BRect
BRect::OffsetByCopy(BPoint delta) const
{
	return OffsetByCopy(delta.x, delta.y);
}

BRect
BRect::OffsetByCopy(float dx, float dy) const
{
	BRect copy(*this);
	copy.OffsetBy(dx, dy);
	return copy;
}

void
BRect::OffsetTo(BPoint leftTop)
{
	OffsetTo(leftTop.x, leftTop.y);
}

void
BRect::OffsetTo(float x, float y)
{
	right = x + (right - left);
	bottom = y + (bottom - top);
	left = x;
	top = y;
}

BRect&
BRect::OffsetToSelf(BPoint leftTop)
{
	OffsetTo(leftTop.x, leftTop.y);
	return *this;
}

BRect&
BRect::OffsetToSelf(float x, float y)
{
	OffsetTo(x, y);
	return *this;
}

BRect
BRect::OffsetToCopy(BPoint leftTop) const
{
	return OffsetToCopy(leftTop.x, leftTop.y);
}

BRect
BRect::OffsetToCopy(float x, float y) const
{
	BRect copy(*this);
	copy.OffsetTo(x, y);
	return copy;
}

bool
BRect::operator==(BRect other) const
{
	return left == other.left && top == other.top && right == other.right
		&& bottom == other.bottom;
}

BRect
BRect::operator&(BRect other) const
{
	return BRect(std::max(left, other.left), std::max(top, other.top),
		std::min(right, other.right), std::min(bottom, other.bottom));
}

BRect
BRect::operator|(BRect other) const
{
	return BRect(std::min(left, other.left), std::min(top, other.top),
		std::max(right, other.right), std::max(bottom, other.bottom));
}

bool
BRect::Intersects(BRect other) const
{
	if (!IsValid() || !other.IsValid())
		return false;
	return left <= other.right && other.left <= right && top <= other.bottom
		&& other.top <= bottom;
}

bool
BRect::Contains(BPoint point) const
{
	return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
}

bool
BRect::Contains(BRect other) const
{
	return other.left >= left && other.right <= right && other.top >= top
		&& other.bottom <= bottom;
}

void
BRect::PrintToStream() const
{
	printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", left, top, right, bottom);
}
