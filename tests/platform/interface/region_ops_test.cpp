// BRegion against a plain grid of booleans: random rectangles included, excluded and
// intersected must give the same pixel sets, in canonical non-overlapping rectangles.
#include <Region.h>

#include <gtest/gtest.h>

#include <random>

namespace {

const int kSize = 40;
// The grid reaches past the random rectangles, negative coordinates included.
const int kLow = -5;
const int kHigh = kSize + 5;

struct Grid {
	bool cells[kHigh - kLow][kHigh - kLow] = {};

	bool At(int x, int y) const { return cells[y - kLow][x - kLow]; }

	void Apply(BRect r, int op)
	{
		for (int y = kLow; y < kHigh; y++) {
			for (int x = kLow; x < kHigh; x++) {
				bool in = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
				bool& cell = cells[y - kLow][x - kLow];
				if (op == 0)
					cell |= in;
				else if (op == 1)
					cell &= !in;
				else
					cell &= in;
			}
		}
	}
};

void
ExpectSame(const BRegion& region, const Grid& grid)
{
	int32 area = 0;
	for (int32 i = 0; i < region.CountRects(); i++) {
		BRect r = region.RectAt(i);
		ASSERT_TRUE(r.IsValid());
		area += (int32)((r.Width() + 1) * (r.Height() + 1));
		for (int32 j = i + 1; j < region.CountRects(); j++)
			ASSERT_FALSE(r.Intersects(region.RectAt(j))) << "rects " << i << " and " << j;
	}
	int32 cells = 0;
	BRect frame;
	for (int y = kLow; y < kHigh; y++) {
		for (int x = kLow; x < kHigh; x++) {
			bool expected = grid.At(x, y);
			ASSERT_EQ(region.Contains(x, y), expected) << x << "," << y;
			ASSERT_EQ(region.Contains(BPoint(x + 0.5f, y + 0.25f)), expected);
			if (expected) {
				frame = cells == 0 ? BRect(x, y, x, y) : frame | BRect(x, y, x, y);
				cells++;
			}
		}
	}
	EXPECT_EQ(area, cells);
	if (cells > 0)
		EXPECT_EQ(region.Frame(), frame);
	else
		EXPECT_FALSE(region.Frame().IsValid());
}

BRect
RandomRect(std::mt19937& random)
{
	std::uniform_int_distribution<int> coordinate(-3, kSize + 2);
	int l = coordinate(random), r = coordinate(random);
	int t = coordinate(random), b = coordinate(random);
	return BRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

} // namespace

TEST(RegionOps, RandomIncludeExcludeIntersectMatchAGrid)
{
	std::mt19937 random(1234);
	for (int round = 0; round < 200; round++) {
		BRegion region;
		Grid grid;
		for (int step = 0; step < 8; step++) {
			BRect r = RandomRect(random);
			int op = step == 0 ? 0 : (int)(random() % 3);
			if (op == 0) {
				region.Include(r);
			} else if (op == 1) {
				region.Exclude(r);
			} else {
				BRegion other(r);
				region.IntersectWith(&other);
			}
			grid.Apply(r, op);
			ASSERT_NO_FATAL_FAILURE(ExpectSame(region, grid)) << "round " << round << " step " << step;
		}
	}
}

TEST(RegionOps, RegionOperandsAndOffsets)
{
	BRegion a(BRect(0, 0, 9, 9));
	BRegion b(BRect(5, 5, 14, 14));
	BRegion both = a;
	both.Include(&b);
	EXPECT_TRUE(both.Contains(14, 14));
	EXPECT_TRUE(both.Contains(0, 0));
	EXPECT_FALSE(both.Contains(14, 0));

	BRegion xored = a;
	xored.ExclusiveInclude(&b);
	EXPECT_FALSE(xored.Contains(7, 7));
	EXPECT_TRUE(xored.Contains(2, 2));
	EXPECT_TRUE(xored.Contains(12, 12));

	BRegion cut = both;
	cut.Exclude(&a);
	EXPECT_FALSE(cut.Contains(5, 5));
	EXPECT_TRUE(cut.Contains(10, 10));

	cut.OffsetBy(100, -5);
	EXPECT_TRUE(cut.Contains(110, 5));
	EXPECT_EQ(cut.Frame(), BRect(105, 0, 114, 9));

	BRegion self = a;
	self.Exclude(&self);
	EXPECT_EQ(self.CountRects(), 0);
	BRegion same = a;
	same.IntersectWith(&same);
	EXPECT_EQ(same, a);

	EXPECT_TRUE(both.Intersects(BRect(13, 13, 20, 20)));
	EXPECT_FALSE(both.Intersects(BRect(11, 0, 20, 3)));
	both.MakeEmpty();
	EXPECT_EQ(both.CountRects(), 0);
	EXPECT_FALSE(both.Contains(0, 0));
}

TEST(RegionOps, AdjacentRectanglesMerge)
{
	BRegion region(BRect(0, 0, 9, 4));
	region.Include(BRect(0, 5, 9, 9));
	EXPECT_EQ(region.CountRects(), 1);
	region.Include(BRect(10, 0, 19, 9));
	EXPECT_EQ(region.CountRects(), 1);
	EXPECT_EQ(region.RectAt(0), BRect(0, 0, 19, 9));
	EXPECT_FALSE(region.RectAt(1).IsValid());
}
