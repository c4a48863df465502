// BRegion: a set of pixels held as non-overlapping rectangles.
#ifndef _REGION_H
#define _REGION_H

#include <Rect.h>

#include <vector>

// Integer rectangle; like BRect, right and bottom are inclusive.
typedef struct clipping_rect {
	int32 left;
	int32 top;
	int32 right;
	int32 bottom;
} clipping_rect;

class BRegion {
public:
	BRegion();
	BRegion(const BRegion& other);
	BRegion(const BRect rect);
	~BRegion();

	BRegion& operator=(const BRegion& other);
	bool operator==(const BRegion& other) const;
	bool operator!=(const BRegion& other) const { return !(*this == other); }

	void Set(BRect rect);
	void Set(clipping_rect rect);

	BRect Frame() const;
	clipping_rect FrameInt() const;

	BRect RectAt(int32 index) const;
	clipping_rect RectAtInt(int32 index) const;
	int32 CountRects() const;

	bool Intersects(BRect rect) const;
	bool Intersects(clipping_rect rect) const;
	bool Contains(BPoint point) const;
	bool Contains(int32 x, int32 y) const;

	void PrintToStream() const;

	void OffsetBy(const BPoint& point);
	void OffsetBy(int32 x, int32 y);
	void ScaleBy(BPoint scale);
	void ScaleBy(float x, float y);

	void MakeEmpty();

	void Include(BRect rect);
	void Include(clipping_rect rect);
	void Include(const BRegion* region);

	void Exclude(BRect rect);
	void Exclude(clipping_rect rect);
	void Exclude(const BRegion* region);

	void IntersectWith(const BRegion* region);
	void ExclusiveInclude(const BRegion* region);

private:
	enum Op { kUnion, kIntersect, kSubtract, kXor };
	// Rectangles are kept half-open internally ([left, right) x [top, bottom)), sorted
	// in horizontal bands of equal top and bottom.
	struct Box {
		int32 left, top, right, bottom;
	};

	void _Combine(const std::vector<Box>& other, Op op);
	void _UpdateFrame();
	static Box _ToBox(BRect rect);
	static Box _ToBox(clipping_rect rect);

	std::vector<Box> fBoxes;
	Box fFrame;
};

#endif // _REGION_H
