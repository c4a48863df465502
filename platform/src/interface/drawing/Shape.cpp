#include <Shape.h>

#include <Message.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "interface/drawing/ShapeData.h"

using BPrivate::ShapeAccess;
typedef BPrivate::Painter::PathOp PathOp;

struct BShape::Data {
	std::vector<PathOp> ops;
	BPoint current;
	bool open = false; // a part was started and not closed
};

const std::vector<PathOp>&
ShapeAccess::Ops(const BShape* shape)
{
	return shape->fData->ops;
}

BShape::BShape() : fData(new Data) {}

BShape::BShape(const BShape& other) : BArchivable(), fData(new Data(*other.fData)) {}

BShape::BShape(BMessage* archive) : BArchivable(archive), fData(new Data)
{
	// Archives come from outside: each operation is checked against the points there are.
	if (archive == NULL)
		return;
	int32 op = 0;
	int32 next = 0;
	for (int32 i = 0; archive->FindInt32("ops", i, &op) == B_OK; i++) {
		int32 needed = op == PathOp::kBezier ? 3 : op == PathOp::kClose ? 0 : 1;
		if (op < PathOp::kMove || op > PathOp::kClose) {
			Clear();
			return;
		}
		PathOp entry;
		entry.op = (decltype(entry.op))op;
		for (int32 k = 0; k < needed; k++) {
			BPoint& p = entry.points[k];
			if (archive->FindPoint("pts", next++, &p) != B_OK || !std::isfinite(p.x)
				|| !std::isfinite(p.y)) {
				Clear();
				return;
			}
		}
		fData->ops.push_back(entry);
		if (needed > 0)
			fData->current = entry.points[needed - 1];
		fData->open = op != PathOp::kClose;
	}
}

BShape::~BShape()
{
	delete fData;
}

BShape&
BShape::operator=(const BShape& other)
{
	if (this != &other)
		*fData = *other.fData;
	return *this;
}

status_t
BShape::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	for (const PathOp& op : fData->ops) {
		if (status != B_OK)
			break;
		status = into->AddInt32("ops", (int32)op.op);
		int32 points = op.op == PathOp::kBezier ? 3 : op.op == PathOp::kClose ? 0 : 1;
		for (int32 k = 0; k < points && status == B_OK; k++)
			status = into->AddPoint("pts", op.points[k]);
	}
	return status;
}

BArchivable*
BShape::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BShape"))
		return NULL;
	return new BShape(archive);
}

void
BShape::Clear()
{
	fData->ops.clear();
	fData->current = BPoint(0, 0);
	fData->open = false;
}

BRect
BShape::Bounds() const
{
	BRect bounds(0, 0, -1, -1);
	bool first = true;
	for (const PathOp& op : fData->ops) {
		int32 points = op.op == PathOp::kBezier ? 3 : op.op == PathOp::kClose ? 0 : 1;
		for (int32 k = 0; k < points; k++) {
			const BPoint& p = op.points[k];
			if (first) {
				bounds.Set(p.x, p.y, p.x, p.y);
				first = false;
			} else {
				bounds.left = std::min(bounds.left, p.x);
				bounds.top = std::min(bounds.top, p.y);
				bounds.right = std::max(bounds.right, p.x);
				bounds.bottom = std::max(bounds.bottom, p.y);
			}
		}
	}
	return bounds;
}

BPoint
BShape::CurrentPosition() const
{
	return fData->current;
}

status_t
BShape::AddShape(const BShape* other)
{
	if (other == NULL)
		return B_BAD_VALUE;
	std::vector<PathOp> ops = other->fData->ops;
	fData->ops.insert(fData->ops.end(), ops.begin(), ops.end());
	if (!ops.empty()) {
		fData->current = other->fData->current;
		fData->open = other->fData->open;
	}
	return B_OK;
}

status_t
BShape::MoveTo(BPoint point)
{
	PathOp op;
	op.op = PathOp::kMove;
	op.points[0] = point;
	// Two moves in a row: the second one wins.
	if (!fData->ops.empty() && fData->ops.back().op == PathOp::kMove)
		fData->ops.back() = op;
	else
		fData->ops.push_back(op);
	fData->current = point;
	fData->open = true;
	return B_OK;
}

status_t
BShape::LineTo(BPoint point)
{
	if (!fData->open)
		MoveTo(fData->current);
	PathOp op;
	op.op = PathOp::kLine;
	op.points[0] = point;
	fData->ops.push_back(op);
	fData->current = point;
	return B_OK;
}

status_t
BShape::BezierTo(BPoint controlPoints[3])
{
	if (controlPoints == NULL)
		return B_BAD_VALUE;
	return BezierTo(controlPoints[0], controlPoints[1], controlPoints[2]);
}

status_t
BShape::BezierTo(const BPoint& control1, const BPoint& control2, const BPoint& endPoint)
{
	if (!fData->open)
		MoveTo(fData->current);
	PathOp op;
	op.op = PathOp::kBezier;
	op.points[0] = control1;
	op.points[1] = control2;
	op.points[2] = endPoint;
	fData->ops.push_back(op);
	fData->current = endPoint;
	return B_OK;
}

status_t
BShape::Close()
{
	if (!fData->open)
		return B_OK;
	PathOp op;
	op.op = PathOp::kClose;
	fData->ops.push_back(op);
	fData->open = false;
	return B_OK;
}

// #pragma mark - BShapeIterator

BShapeIterator::BShapeIterator() {}
BShapeIterator::~BShapeIterator() {}

status_t BShapeIterator::IterateMoveTo(BPoint*) { return B_OK; }
status_t BShapeIterator::IterateLineTo(int32, BPoint*) { return B_OK; }
status_t BShapeIterator::IterateBezierTo(int32, BPoint*) { return B_OK; }
status_t BShapeIterator::IterateClose() { return B_OK; }

status_t
BShapeIterator::Iterate(BShape* shape)
{
	if (shape == NULL)
		return B_BAD_VALUE;
	const std::vector<PathOp>& ops = shape->fData->ops;
	// Runs of lines and of curves go to one call each, as the hooks take counts.
	size_t i = 0;
	while (i < ops.size()) {
		const PathOp& op = ops[i];
		std::vector<BPoint> points;
		status_t status = B_OK;
		switch (op.op) {
			case PathOp::kMove: {
				BPoint point = op.points[0];
				status = IterateMoveTo(&point);
				i++;
				break;
			}
			case PathOp::kLine:
				while (i < ops.size() && ops[i].op == PathOp::kLine)
					points.push_back(ops[i++].points[0]);
				status = IterateLineTo((int32)points.size(), points.data());
				break;
			case PathOp::kBezier:
				while (i < ops.size() && ops[i].op == PathOp::kBezier) {
					points.insert(points.end(), ops[i].points, ops[i].points + 3);
					i++;
				}
				status = IterateBezierTo((int32)points.size() / 3, points.data());
				break;
			case PathOp::kClose:
				status = IterateClose();
				i++;
				break;
		}
		if (status != B_OK)
			return status;
	}
	return B_OK;
}
