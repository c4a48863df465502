#include <Point.h>
#include <Rect.h>

#include <gtest/gtest.h>

namespace {

void
ExpectRect(BRect r, float l, float t, float rr, float b)
{
	EXPECT_FLOAT_EQ(r.left, l);
	EXPECT_FLOAT_EQ(r.top, t);
	EXPECT_FLOAT_EQ(r.right, rr);
	EXPECT_FLOAT_EQ(r.bottom, b);
}

TEST(Rect, SizesCountBothEdges)
{
	BRect r(10, 20, 30.5f, 25);
	EXPECT_FLOAT_EQ(r.Width(), 20.5f);
	EXPECT_EQ(r.IntegerWidth(), 21);
	EXPECT_FLOAT_EQ(r.Height(), 5);
	EXPECT_EQ(r.IntegerHeight(), 5);
	EXPECT_TRUE(r.IsValid());
	EXPECT_FALSE(BRect().IsValid());
	EXPECT_TRUE(BRect(3, 3, 3, 3).IsValid());
}

TEST(Rect, IntersectionUnionAndContainment)
{
	BRect a(0, 0, 10, 10), b(5, 5, 20, 20), far(11, 11, 12, 12);
	ExpectRect(a & b, 5, 5, 10, 10);
	ExpectRect(a | b, 0, 0, 20, 20);
	EXPECT_TRUE(a.Intersects(b));
	EXPECT_TRUE(a.Intersects(BRect(10, 10, 15, 15))); // touching edge pixels overlap
	EXPECT_FALSE(a.Intersects(far));
	EXPECT_FALSE((a & far).IsValid());
	EXPECT_FALSE(a.Intersects(BRect()));
	EXPECT_TRUE(a.Contains(BPoint(10, 0)));
	EXPECT_FALSE(a.Contains(BPoint(10.5f, 0)));
	EXPECT_TRUE(a.Contains(BRect(1, 1, 10, 10)));
	EXPECT_FALSE(a.Contains(b));
}

TEST(Rect, InsetAndOffset)
{
	BRect r(10, 10, 50, 30);
	ExpectRect(r.InsetByCopy(5, 2), 15, 12, 45, 28);
	ExpectRect(r.OffsetByCopy(BPoint(-10, 5)), 0, 15, 40, 35);
	ExpectRect(r.OffsetToCopy(100, 200), 100, 200, 140, 220);
	r.InsetBySelf(-1, -1).OffsetBySelf(1, 1);
	ExpectRect(r, 10, 10, 52, 32);
	r.OffsetTo(B_ORIGIN);
	ExpectRect(r, 0, 0, 42, 22);
	EXPECT_EQ(r.LeftTop(), BPoint(0, 0));
	EXPECT_EQ(r.RightBottom(), BPoint(42, 22));
	EXPECT_EQ(r.LeftBottom(), BPoint(0, 22));
	EXPECT_EQ(r.RightTop(), BPoint(42, 0));
}

TEST(Point, ArithmeticAndConstrain)
{
	BPoint p(3, 4);
	EXPECT_EQ(p + BPoint(1, 1), BPoint(4, 5));
	EXPECT_EQ(p - BPoint(1, 1), BPoint(2, 3));
	EXPECT_EQ(-p, BPoint(-3, -4));
	p.ConstrainTo(BRect(0, 0, 2, 10));
	EXPECT_EQ(p, BPoint(2, 4));
	p.ConstrainTo(BRect(5, 5, 6, 6));
	EXPECT_EQ(p, BPoint(5, 5));
}

} // namespace
