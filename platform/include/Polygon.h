// BPolygon: a list of points joined by lines, to stroke or fill in a view.
#ifndef _POLYGON_H
#define _POLYGON_H

#include <Point.h>
#include <Rect.h>

class BPolygon {
public:
	BPolygon(const BPoint* points, int32 count);
	BPolygon();
	BPolygon(const BPolygon* polygon);
	BPolygon(const BPolygon& polygon);
	virtual ~BPolygon();

	BPolygon& operator=(const BPolygon& from);

	void AddPoints(const BPoint* points, int32 count);
	int32 CountPoints() const;
	// The smallest rectangle holding every point; invalid while there are none.
	BRect Frame() const;
	// Maps every point from `source` to `destination`, scaling and moving.
	void MapTo(BRect source, BRect destination);
	void PrintToStream() const;

	// The points in order (NULL while there are none).
	const BPoint* Points() const { return fPoints; }

private:
	void _Grow(int32 count);

	BPoint* fPoints;
	int32 fCount;
	BRect fFrame;
};

#endif // _POLYGON_H
