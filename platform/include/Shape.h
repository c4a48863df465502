// BShape: an outline of moves, lines, cubic Bézier curves and closes, stroked or filled
// by a view; BShapeIterator walks one.
#ifndef _SHAPE_H
#define _SHAPE_H

#include <Archivable.h>
#include <Point.h>
#include <Rect.h>

class BShape;

namespace BPrivate {
class ShapeAccess;
} // namespace BPrivate

class BShapeIterator {
public:
	BShapeIterator();
	virtual ~BShapeIterator();

	virtual status_t IterateMoveTo(BPoint* point);
	virtual status_t IterateLineTo(int32 lineCount, BPoint* linePoints);
	virtual status_t IterateBezierTo(int32 bezierCount, BPoint* bezierPoints);
	virtual status_t IterateClose();

	// Calls the hooks above for each part of the shape, in order.
	status_t Iterate(BShape* shape);
};

class BShape : public BArchivable {
public:
	BShape();
	BShape(const BShape& other);
	BShape(BMessage* archive);
	virtual ~BShape();

	BShape& operator=(const BShape& other);

	// "class" "BShape", the operations as "ops" (int32 each) and the points as "pts".
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* archive);

	void Clear();
	// The smallest rectangle holding every point (the curves' control points included).
	BRect Bounds() const;
	BPoint CurrentPosition() const;

	status_t AddShape(const BShape* other);
	status_t MoveTo(BPoint point);
	status_t LineTo(BPoint point);
	status_t BezierTo(BPoint controlPoints[3]);
	status_t BezierTo(const BPoint& control1, const BPoint& control2, const BPoint& endPoint);
	status_t Close();

private:
	friend class BShapeIterator;
	friend class BPrivate::ShapeAccess;
	struct Data;
	Data* fData;
};

#endif // _SHAPE_H
