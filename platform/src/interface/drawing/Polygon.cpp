#include <Polygon.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

BPolygon::BPolygon(const BPoint* points, int32 count)
	: fPoints(NULL), fCount(0), fFrame(0, 0, -1, -1)
{
	AddPoints(points, count);
}

BPolygon::BPolygon() : fPoints(NULL), fCount(0), fFrame(0, 0, -1, -1) {}

BPolygon::BPolygon(const BPolygon* polygon) : fPoints(NULL), fCount(0), fFrame(0, 0, -1, -1)
{
	if (polygon)
		*this = *polygon;
}

BPolygon::BPolygon(const BPolygon& polygon) : fPoints(NULL), fCount(0), fFrame(0, 0, -1, -1)
{
	*this = polygon;
}

BPolygon::~BPolygon()
{
	free(fPoints);
}

BPolygon&
BPolygon::operator=(const BPolygon& from)
{
	if (this == &from)
		return *this;
	free(fPoints);
	fPoints = NULL;
	fCount = 0;
	fFrame = BRect(0, 0, -1, -1);
	AddPoints(from.fPoints, from.fCount);
	return *this;
}

void
BPolygon::AddPoints(const BPoint* points, int32 count)
{
	if (points == NULL || count <= 0)
		return;
	BPoint* grown = (BPoint*)realloc(fPoints, sizeof(BPoint) * (size_t)(fCount + count));
	if (grown == NULL)
		return;
	fPoints = grown;
	for (int32 i = 0; i < count; i++) {
		const BPoint& point = points[i];
		fPoints[fCount + i] = point;
		if (fCount + i == 0) {
			fFrame.Set(point.x, point.y, point.x, point.y);
		} else {
			fFrame.left = std::min(fFrame.left, point.x);
			fFrame.top = std::min(fFrame.top, point.y);
			fFrame.right = std::max(fFrame.right, point.x);
			fFrame.bottom = std::max(fFrame.bottom, point.y);
		}
	}
	fCount += count;
}

int32
BPolygon::CountPoints() const
{
	return fCount;
}

BRect
BPolygon::Frame() const
{
	return fFrame;
}

void
BPolygon::MapTo(BRect source, BRect destination)
{
	if (fCount == 0)
		return;
	float sx = source.Width() != 0 ? destination.Width() / source.Width() : 1;
	float sy = source.Height() != 0 ? destination.Height() / source.Height() : 1;
	BPoint* points = fPoints;
	int32 count = fCount;
	fPoints = NULL;
	fCount = 0;
	fFrame = BRect(0, 0, -1, -1);
	for (int32 i = 0; i < count; i++) {
		points[i].x = destination.left + (points[i].x - source.left) * sx;
		points[i].y = destination.top + (points[i].y - source.top) * sy;
	}
	AddPoints(points, count);
	free(points);
}

void
BPolygon::PrintToStream() const
{
	printf("BPolygon: %d points\n", (int)fCount);
	for (int32 i = 0; i < fCount; i++)
		printf("  (%.1f, %.1f)\n", fPoints[i].x, fPoints[i].y);
}
