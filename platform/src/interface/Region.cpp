// BRegion as y-x banded rectangles, combined by sweeping the bands of both operands.
#include <Region.h>

#include <algorithm>
#include <math.h>
#include <stdio.h>

namespace {

struct Span {
	int32 left, right;
};

bool
apply_op(int op, bool a, bool b)
{
	switch (op) {
		case 0:
			return a || b;
		case 1:
			return a && b;
		case 2:
			return a && !b;
		default:
			return a != b;
	}
}

// The x spans of `boxes` that cover the band [y0, y1), in order.
template <class Boxes>
void
spans_in_band(const Boxes& boxes, int32 y0, int32 y1, std::vector<Span>& out)
{
	out.clear();
	for (const auto& box : boxes) {
		if (box.top > y0)
			break;
		if (box.bottom >= y1)
			out.push_back({box.left, box.right});
	}
}

void
combine_spans(const std::vector<Span>& a, const std::vector<Span>& b, int op,
	std::vector<Span>& out)
{
	out.clear();
	std::vector<int32> edges;
	edges.reserve((a.size() + b.size()) * 2);
	for (const auto& s : a) {
		edges.push_back(s.left);
		edges.push_back(s.right);
	}
	for (const auto& s : b) {
		edges.push_back(s.left);
		edges.push_back(s.right);
	}
	std::sort(edges.begin(), edges.end());
	edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
	size_t ia = 0;
	size_t ib = 0;
	for (size_t i = 0; i + 1 < edges.size(); i++) {
		int32 x0 = edges[i];
		int32 x1 = edges[i + 1];
		while (ia < a.size() && a[ia].right <= x0)
			ia++;
		while (ib < b.size() && b[ib].right <= x0)
			ib++;
		bool inA = ia < a.size() && a[ia].left <= x0;
		bool inB = ib < b.size() && b[ib].left <= x0;
		if (!apply_op(op, inA, inB))
			continue;
		if (!out.empty() && out.back().right == x0)
			out.back().right = x1;
		else
			out.push_back({x0, x1});
	}
}

} // namespace

BRegion::BRegion()
{
	MakeEmpty();
}

BRegion::BRegion(const BRegion& other)
	:
	fBoxes(other.fBoxes),
	fFrame(other.fFrame)
{
}

BRegion::BRegion(const BRect rect)
{
	Set(rect);
}

BRegion::~BRegion()
{
}

BRegion&
BRegion::operator=(const BRegion& other)
{
	fBoxes = other.fBoxes;
	fFrame = other.fFrame;
	return *this;
}

bool
BRegion::operator==(const BRegion& other) const
{
	if (fBoxes.size() != other.fBoxes.size())
		return false;
	for (size_t i = 0; i < fBoxes.size(); i++) {
		const Box& a = fBoxes[i];
		const Box& b = other.fBoxes[i];
		if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
			return false;
	}
	return true;
}

BRegion::Box
BRegion::_ToBox(BRect rect)
{
	// A BRect covers the pixels its edges fall in, right and bottom included.
	Box box;
	box.left = (int32)floorf(rect.left);
	box.top = (int32)floorf(rect.top);
	box.right = (int32)floorf(rect.right) + 1;
	box.bottom = (int32)floorf(rect.bottom) + 1;
	return box;
}

BRegion::Box
BRegion::_ToBox(clipping_rect rect)
{
	return Box{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
}

void
BRegion::Set(BRect rect)
{
	fBoxes.clear();
	Box box = _ToBox(rect);
	if (rect.IsValid() && box.left < box.right && box.top < box.bottom)
		fBoxes.push_back(box);
	_UpdateFrame();
}

void
BRegion::Set(clipping_rect rect)
{
	fBoxes.clear();
	Box box = _ToBox(rect);
	if (box.left < box.right && box.top < box.bottom)
		fBoxes.push_back(box);
	_UpdateFrame();
}

void
BRegion::_UpdateFrame()
{
	if (fBoxes.empty()) {
		fFrame = Box{0, 0, 0, 0};
		return;
	}
	fFrame = fBoxes.front();
	for (const auto& box : fBoxes) {
		fFrame.left = std::min(fFrame.left, box.left);
		fFrame.right = std::max(fFrame.right, box.right);
		fFrame.bottom = std::max(fFrame.bottom, box.bottom);
	}
}

BRect
BRegion::Frame() const
{
	if (fBoxes.empty())
		return BRect();
	return BRect(fFrame.left, fFrame.top, fFrame.right - 1, fFrame.bottom - 1);
}

clipping_rect
BRegion::FrameInt() const
{
	if (fBoxes.empty())
		return clipping_rect{0, 0, -1, -1};
	return clipping_rect{fFrame.left, fFrame.top, fFrame.right - 1, fFrame.bottom - 1};
}

BRect
BRegion::RectAt(int32 index) const
{
	if (index < 0 || index >= (int32)fBoxes.size())
		return BRect();
	const Box& box = fBoxes[index];
	return BRect(box.left, box.top, box.right - 1, box.bottom - 1);
}

clipping_rect
BRegion::RectAtInt(int32 index) const
{
	if (index < 0 || index >= (int32)fBoxes.size())
		return clipping_rect{0, 0, -1, -1};
	const Box& box = fBoxes[index];
	return clipping_rect{box.left, box.top, box.right - 1, box.bottom - 1};
}

int32
BRegion::CountRects() const
{
	return (int32)fBoxes.size();
}

bool
BRegion::Intersects(BRect rect) const
{
	if (!rect.IsValid())
		return false;
	Box r = _ToBox(rect);
	for (const auto& box : fBoxes) {
		if (box.left < r.right && r.left < box.right && box.top < r.bottom && r.top < box.bottom)
			return true;
	}
	return false;
}

bool
BRegion::Intersects(clipping_rect rect) const
{
	return Intersects(BRect(rect.left, rect.top, rect.right, rect.bottom));
}

bool
BRegion::Contains(BPoint point) const
{
	return Contains((int32)floorf(point.x), (int32)floorf(point.y));
}

bool
BRegion::Contains(int32 x, int32 y) const
{
	if (fBoxes.empty() || x < fFrame.left || x >= fFrame.right || y < fFrame.top
		|| y >= fFrame.bottom)
		return false;
	for (const auto& box : fBoxes) {
		if (box.top > y)
			break;
		if (y < box.bottom && x >= box.left && x < box.right)
			return true;
	}
	return false;
}

void
BRegion::PrintToStream() const
{
	BRect frame = Frame();
	printf("BRegion: frame (%g, %g, %g, %g), %d rects\n", frame.left, frame.top, frame.right,
		frame.bottom, (int)fBoxes.size());
	for (const auto& box : fBoxes)
		printf("  (%d, %d, %d, %d)\n", box.left, box.top, box.right - 1, box.bottom - 1);
}

void
BRegion::OffsetBy(const BPoint& point)
{
	OffsetBy((int32)floorf(point.x), (int32)floorf(point.y));
}

void
BRegion::OffsetBy(int32 x, int32 y)
{
	if (x == 0 && y == 0)
		return;
	for (auto& box : fBoxes) {
		box.left += x;
		box.right += x;
		box.top += y;
		box.bottom += y;
	}
	_UpdateFrame();
}

void
BRegion::ScaleBy(BPoint scale)
{
	ScaleBy(scale.x, scale.y);
}

void
BRegion::ScaleBy(float x, float y)
{
	if (x <= 0 || y <= 0) {
		MakeEmpty();
		return;
	}
	std::vector<Box> old;
	old.swap(fBoxes);
	for (const auto& box : old) {
		Box scaled{(int32)floorf(box.left * x), (int32)floorf(box.top * y),
			(int32)floorf(box.right * x), (int32)floorf(box.bottom * y)};
		if (scaled.left < scaled.right && scaled.top < scaled.bottom)
			_Combine({scaled}, kUnion);
	}
	_UpdateFrame();
}

void
BRegion::MakeEmpty()
{
	fBoxes.clear();
	_UpdateFrame();
}

void
BRegion::Include(BRect rect)
{
	if (!rect.IsValid())
		return;
	_Combine({_ToBox(rect)}, kUnion);
}

void
BRegion::Include(clipping_rect rect)
{
	if (rect.left > rect.right || rect.top > rect.bottom)
		return;
	_Combine({_ToBox(rect)}, kUnion);
}

void
BRegion::Include(const BRegion* region)
{
	if (region != nullptr && region != this)
		_Combine(region->fBoxes, kUnion);
}

void
BRegion::Exclude(BRect rect)
{
	if (!rect.IsValid())
		return;
	_Combine({_ToBox(rect)}, kSubtract);
}

void
BRegion::Exclude(clipping_rect rect)
{
	if (rect.left > rect.right || rect.top > rect.bottom)
		return;
	_Combine({_ToBox(rect)}, kSubtract);
}

void
BRegion::Exclude(const BRegion* region)
{
	if (region == nullptr)
		return;
	if (region == this) {
		MakeEmpty();
		return;
	}
	_Combine(region->fBoxes, kSubtract);
}

void
BRegion::IntersectWith(const BRegion* region)
{
	if (region == nullptr) {
		MakeEmpty();
		return;
	}
	if (region != this)
		_Combine(region->fBoxes, kIntersect);
}

void
BRegion::ExclusiveInclude(const BRegion* region)
{
	if (region == nullptr)
		return;
	if (region == this) {
		MakeEmpty();
		return;
	}
	_Combine(region->fBoxes, kXor);
}

void
BRegion::_Combine(const std::vector<Box>& other, Op op)
{
	// Fast paths for the common cases of the window code.
	if (other.empty()) {
		if (op == kIntersect)
			MakeEmpty();
		return;
	}
	if (fBoxes.empty()) {
		if (op == kUnion || op == kXor) {
			fBoxes = other;
			_UpdateFrame();
		}
		return;
	}

	std::vector<int32> ys;
	ys.reserve((fBoxes.size() + other.size()) * 2);
	for (const auto& box : fBoxes) {
		ys.push_back(box.top);
		ys.push_back(box.bottom);
	}
	for (const auto& box : other) {
		ys.push_back(box.top);
		ys.push_back(box.bottom);
	}
	std::sort(ys.begin(), ys.end());
	ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

	std::vector<Box> result;
	std::vector<Span> a, b, spans, previous;
	size_t previousStart = 0;
	int32 previousBottom = INT32_MIN;
	for (size_t i = 0; i + 1 < ys.size(); i++) {
		int32 y0 = ys[i];
		int32 y1 = ys[i + 1];
		spans_in_band(fBoxes, y0, y1, a);
		spans_in_band(other, y0, y1, b);
		combine_spans(a, b, op, spans);
		if (spans.empty())
			continue;
		bool same = previousBottom == y0 && spans.size() == previous.size();
		for (size_t k = 0; same && k < spans.size(); k++) {
			same = spans[k].left == previous[k].left && spans[k].right == previous[k].right;
		}
		if (same) {
			for (size_t k = previousStart; k < result.size(); k++)
				result[k].bottom = y1;
		} else {
			previousStart = result.size();
			for (const auto& s : spans)
				result.push_back(Box{s.left, y0, s.right, y1});
			previous = spans;
		}
		previousBottom = y1;
	}
	fBoxes.swap(result);
	_UpdateFrame();
}
