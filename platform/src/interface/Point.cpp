#include <Point.h>

#include <Rect.h>

#include <stdio.h>

const BPoint B_ORIGIN(0.0f, 0.0f);

void
BPoint::ConstrainTo(BRect rect)
{
	if (x > rect.right)
		x = rect.right;
	if (x < rect.left)
		x = rect.left;
	if (y > rect.bottom)
		y = rect.bottom;
	if (y < rect.top)
		y = rect.top;
}

void
BPoint::PrintToStream() const
{
	printf("BPoint(x:%.0f, y:%.0f)\n", x, y);
}
