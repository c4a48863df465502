// The Be pixel model on the painter: rectangles cover their right and bottom edges,
// one-pixel strokes sit on pixel centres, lines include both ends.
#include <gtest/gtest.h>

#include "PaintCanvas.h"

using namespace BPrivate;

namespace {

const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};

// Every pixel is black exactly when `inside` says so.
template <class Inside>
void
ExpectPixels(const PaintCanvas& canvas, Inside inside)
{
	int32 wrong = 0;
	for (int32 y = 0; y < canvas.height; y++) {
		for (int32 x = 0; x < canvas.width; x++) {
			rgb_color expected = inside(x, y) ? kBlack : kWhite;
			if (canvas.At(x, y) != expected && wrong++ < 5)
				ADD_FAILURE() << "pixel " << x << "," << y << " is " << canvas.At(x, y);
		}
	}
	EXPECT_EQ(wrong, 0);
}

} // namespace

TEST(PaintShapes, FillRectCoversLeftToRightInclusive)
{
	struct Case {
		BRect rect;
		int32 l, t, r, b;
	} cases[] = {
		{BRect(2, 3, 9, 7), 2, 3, 9, 7},
		{BRect(5, 5, 5, 5), 5, 5, 5, 5},	  // a single pixel
		{BRect(0, 0, 19, 0), 0, 0, 19, 0},	  // one row, to the target's edge
		{BRect(4.7f, 2.2f, 8.9f, 3.5f), 4, 2, 8, 3}, // fractions fall in their pixel
		{BRect(-5, -5, 2, 1), 0, 0, 2, 1},	  // partly outside the target
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
		PaintCanvas canvas(20, 12);
		canvas.painter.FillRect(c.rect);
		ExpectPixels(canvas,
			[&](int32 x, int32 y) { return x >= c.l && x <= c.r && y >= c.t && y <= c.b; });
	}
}

TEST(PaintShapes, InvalidRectDrawsNothing)
{
	PaintCanvas canvas(10, 10);
	canvas.painter.FillRect(BRect(5, 5, 4, 8));
	canvas.painter.StrokeRect(BRect(5, 5, 8, 4));
	canvas.painter.FillEllipse(BRect(3, 3, 2, 2));
	EXPECT_EQ(canvas.CountNot(), 0);
}

TEST(PaintShapes, StrokeRectDrawsTheOutermostRing)
{
	PaintCanvas canvas(16, 12);
	canvas.painter.StrokeRect(BRect(2, 3, 11, 8));
	ExpectPixels(canvas, [](int32 x, int32 y) {
		bool inRect = x >= 2 && x <= 11 && y >= 3 && y <= 8;
		bool inner = x >= 3 && x <= 10 && y >= 4 && y <= 7;
		return inRect && !inner;
	});
}

TEST(PaintShapes, StrokeRectWithWidePenStaysCentredOnTheRing)
{
	PaintCanvas canvas(20, 20);
	canvas.state.penSize = 3;
	canvas.painter.StrokeRect(BRect(5, 5, 14, 14));
	// Three pixels thick, centred on the ring of pixels 5 and 14.
	ExpectPixels(canvas, [](int32 x, int32 y) {
		bool outer = x >= 4 && x <= 15 && y >= 4 && y <= 15;
		bool inner = x >= 7 && x <= 12 && y >= 7 && y <= 12;
		return outer && !inner;
	});
}

TEST(PaintShapes, StrokeLineIncludesBothEnds)
{
	struct Case {
		const char* name;
		BPoint from, to;
	} cases[] = {
		{"horizontal", BPoint(3, 4), BPoint(12, 4)},
		{"horizontal backwards", BPoint(12, 6), BPoint(3, 6)},
		{"vertical", BPoint(7, 1), BPoint(7, 10)},
		{"single pixel", BPoint(5, 5), BPoint(5, 5)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		PaintCanvas canvas(16, 12);
		canvas.painter.StrokeLine(c.from, c.to);
		float l = std::min(c.from.x, c.to.x), r = std::max(c.from.x, c.to.x);
		float t = std::min(c.from.y, c.to.y), b = std::max(c.from.y, c.to.y);
		ExpectPixels(canvas, [&](int32 x, int32 y) { return x >= l && x <= r && y >= t && y <= b; });
		EXPECT_EQ(canvas.state.penLocation, c.to);
	}
}

TEST(PaintShapes, DiagonalLineInksItsEndsAndStaysThin)
{
	PaintCanvas canvas(20, 20);
	canvas.painter.StrokeLine(BPoint(2, 3), BPoint(12, 13));
	for (int i = 0; i <= 10; i++) {
		rgb_color c = canvas.At(2 + i, 3 + i);
		EXPECT_LT(c.red, 100) << "pixel " << i << " of the diagonal";
	}
	// Nothing beyond the ends, nothing far from the line.
	EXPECT_EQ(canvas.At(1, 2), kWhite);
	EXPECT_EQ(canvas.At(13, 14), kWhite);
	EXPECT_EQ(canvas.At(6, 10), kWhite);
	BRect ink = canvas.InkBounds();
	EXPECT_GE(ink.left, 1);
	EXPECT_LE(ink.right, 13);
}

TEST(PaintShapes, WideLinesCoverTheirEndPixelsAcrossThePen)
{
	PaintCanvas canvas(30, 20);
	canvas.state.penSize = 3;
	canvas.painter.StrokeLine(BPoint(5, 10), BPoint(20, 10));
	// Three rows centred on the line, from the first end pixel to the last.
	ExpectPixels(canvas, [](int32 x, int32 y) { return x >= 5 && x <= 20 && y >= 9 && y <= 11; });
}

TEST(PaintShapes, StrokeLineFromThePen)
{
	PaintCanvas canvas(16, 16);
	canvas.painter.MovePenTo(BPoint(2, 2));
	canvas.painter.StrokeLine(BPoint(10, 2));
	canvas.painter.StrokeLine(BPoint(10, 9));
	ExpectPixels(canvas, [](int32 x, int32 y) {
		return (y == 2 && x >= 2 && x <= 10) || (x == 10 && y >= 2 && y <= 9);
	});
	EXPECT_EQ(canvas.state.penLocation, BPoint(10, 9));
}

TEST(PaintShapes, EllipsesAndRoundRectsStayInsideTheirRect)
{
	struct Case {
		const char* name;
		void (*draw)(Painter& p, BRect r);
	} cases[] = {
		{"FillEllipse", [](Painter& p, BRect r) { p.FillEllipse(r); }},
		{"StrokeEllipse", [](Painter& p, BRect r) { p.StrokeEllipse(r); }},
		{"FillRoundRect", [](Painter& p, BRect r) { p.FillRoundRect(r, 4, 4); }},
		{"StrokeRoundRect", [](Painter& p, BRect r) { p.StrokeRoundRect(r, 4, 4); }},
		{"FillArc", [](Painter& p, BRect r) { p.FillArc(r, 0, 360); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		PaintCanvas canvas(40, 30);
		c.draw(canvas.painter, BRect(5, 4, 34, 23));
		BRect ink = canvas.InkBounds();
		ASSERT_TRUE(ink.IsValid());
		EXPECT_EQ(ink, BRect(5, 4, 34, 23));
		// The middle of each edge is (nearly, where antialiased) solid.
		EXPECT_LT(canvas.At(19, 4).red, 40);
		EXPECT_LT(canvas.At(5, 13).red, 40);
		EXPECT_LT(canvas.At(34, 14).red, 40);
		EXPECT_LT(canvas.At(20, 23).red, 40);
	}
}

TEST(PaintShapes, ArcAnglesTurnCounterClockwiseFromThreeOclock)
{
	PaintCanvas canvas(40, 40);
	// The upper half: 0 to 180 degrees.
	canvas.painter.FillArc(BRect(0, 0, 39, 39), 0, 180);
	EXPECT_EQ(canvas.At(20, 5), kBlack);
	EXPECT_EQ(canvas.At(20, 35), kWhite);
	PaintCanvas right(40, 40);
	// Clockwise span: from 90 degrees down to 0, the upper right quarter.
	right.painter.FillArc(BRect(0, 0, 39, 39), 90, -90);
	EXPECT_EQ(right.At(30, 10), kBlack);
	EXPECT_EQ(right.At(10, 10), kWhite);
}

TEST(PaintShapes, OffsetOriginAndScaleMapViewCoordinates)
{
	PaintCanvas canvas(40, 40);
	canvas.painter.SetOffset(BPoint(10, 5));
	canvas.painter.FillRect(BRect(0, 0, 2, 1));
	EXPECT_EQ(canvas.InkBounds(), BRect(10, 5, 12, 6));

	PaintCanvas scaled(40, 40);
	scaled.state.origin = BPoint(4, 4);
	scaled.state.scale = 2;
	scaled.painter.FillRect(BRect(0, 0, 2, 1));
	EXPECT_EQ(scaled.InkBounds(), BRect(4, 4, 9, 7));
}

TEST(PaintShapes, TrianglesAndPolygonsCoverTheirCorners)
{
	PaintCanvas canvas(30, 30);
	canvas.painter.FillTriangle(BPoint(2, 25), BPoint(14, 2), BPoint(26, 25));
	BRect ink = canvas.InkBounds();
	EXPECT_GE(ink.left, 1);
	EXPECT_LE(ink.right, 27);
	EXPECT_EQ(canvas.At(14, 20), kBlack);
	EXPECT_EQ(canvas.At(3, 5), kWhite);

	PaintCanvas outline(30, 30);
	BPoint points[] = {BPoint(3, 3), BPoint(20, 3), BPoint(20, 20)};
	outline.painter.StrokePolygon(points, 3, false);
	EXPECT_EQ(outline.At(3, 3), kBlack);
	EXPECT_EQ(outline.At(20, 20), kBlack);
	EXPECT_EQ(outline.At(12, 12), kWhite) << "an open polygon has no closing edge";
}

TEST(PaintShapes, FillRegionCoversItsRectanglesInViewCoordinates)
{
	PaintCanvas canvas(30, 30);
	BRegion region(BRect(0, 0, 4, 4));
	region.Include(BRect(10, 2, 12, 20));
	canvas.painter.SetOffset(BPoint(3, 1));
	canvas.painter.FillRegion(&region);
	ExpectPixels(canvas, [&](int32 x, int32 y) { return region.Contains(x - 3, y - 1); });
}

TEST(PaintShapes, BezierRunsFromFirstToLastPoint)
{
	PaintCanvas canvas(40, 40);
	BPoint points[4] = {BPoint(2, 30), BPoint(10, 0), BPoint(30, 0), BPoint(37, 30)};
	canvas.painter.StrokeBezier(points);
	EXPECT_LT(canvas.At(2, 30).red, 128);
	EXPECT_LT(canvas.At(37, 30).red, 128);
	BRect ink = canvas.InkBounds();
	EXPECT_GE(ink.top, 5) << "the curve stays inside the control polygon";
	EXPECT_LE(ink.bottom, 31);
}

TEST(PaintShapes, DirtyBoundsCoverWhatWasDrawn)
{
	PaintCanvas canvas(50, 50);
	canvas.painter.FillRect(BRect(3, 4, 10, 12));
	canvas.painter.StrokeLine(BPoint(30, 40), BPoint(35, 40));
	EXPECT_EQ(canvas.painter.TakeDirtyBounds(), BRect(3, 4, 35, 40));
	EXPECT_FALSE(canvas.painter.TakeDirtyBounds().IsValid());
}
