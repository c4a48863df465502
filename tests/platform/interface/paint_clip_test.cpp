// Clipping of every kind of drawing to the painter's region, and the view colour.
#include <Bitmap.h>

#include <gtest/gtest.h>

#include <string.h>

#include "PaintCanvas.h"

using namespace BPrivate;

namespace {

const rgb_color kWhite = {255, 255, 255, 255};

} // namespace

TEST(PaintClip, EveryOperationStaysInsideTheClip)
{
	BBitmap bitmap(BRect(0, 0, 39, 29), B_RGB32);
	memset(bitmap.Bits(), 0, bitmap.BitsLength());
	struct Case {
		const char* name;
		void (*draw)(Painter& p, const BBitmap* b);
	} cases[] = {
		{"FillRect", [](Painter& p, const BBitmap*) { p.FillRect(BRect(0, 0, 39, 29)); }},
		{"FillEllipse", [](Painter& p, const BBitmap*) { p.FillEllipse(BRect(0, 0, 39, 29)); }},
		{"StrokeLine", [](Painter& p, const BBitmap*) { p.StrokeLine(BPoint(0, 0), BPoint(39, 29)); }},
		{"DrawString", [](Painter& p, const BBitmap*) { p.DrawString("MMMMMMMM", -1, BPoint(0, 15)); }},
		{"DrawBitmap", [](Painter& p, const BBitmap* b) { p.DrawBitmap(b, BPoint(0, 0)); }},
		{"InvertRect", [](Painter& p, const BBitmap*) { p.InvertRect(BRect(0, 0, 39, 29)); }},
	};
	// Two rectangles: the clip need not be one box.
	BRegion clip(BRect(5, 5, 14, 14));
	clip.Include(BRect(20, 8, 29, 20));
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		PaintCanvas canvas(40, 30);
		canvas.painter.SetClipping(&clip);
		c.draw(canvas.painter, &bitmap);
		int32 inked = 0;
		for (int32 y = 0; y < 30; y++) {
			for (int32 x = 0; x < 40; x++) {
				if (canvas.At(x, y) == kWhite)
					continue;
				inked++;
				EXPECT_TRUE(clip.Contains(x, y)) << x << "," << y;
			}
		}
		EXPECT_GT(inked, 0);
	}
}

TEST(PaintClip, EmptyClipDrawsNothingAndNullClipEverything)
{
	PaintCanvas canvas(10, 10);
	BRegion empty;
	canvas.painter.SetClipping(&empty);
	canvas.painter.FillRect(BRect(0, 0, 9, 9));
	EXPECT_EQ(canvas.CountNot(), 0);
	canvas.painter.SetClipping(nullptr);
	canvas.painter.FillRect(BRect(0, 0, 9, 9));
	EXPECT_EQ(canvas.CountNot(), 100);
}

TEST(PaintClip, ViewColourFillsInTargetCoordinates)
{
	PaintCanvas canvas(30, 30);
	canvas.state.viewColor = make_color(216, 216, 216);
	canvas.painter.SetOffset(BPoint(10, 10));
	BRegion clip(BRect(10, 10, 19, 19));
	canvas.painter.SetClipping(&clip);
	canvas.painter.FillViewColor(BRect(0, 0, 100, 100));
	EXPECT_EQ(canvas.InkBounds(), BRect(10, 10, 19, 19));
	EXPECT_EQ(canvas.At(15, 15), make_color(216, 216, 216));

	// A transparent view colour leaves the target alone.
	PaintCanvas clear(10, 10);
	clear.state.viewColor = B_TRANSPARENT_COLOR;
	clear.painter.FillViewColor(BRect(0, 0, 9, 9));
	EXPECT_EQ(clear.CountNot(), 0);
}

TEST(PaintClip, StateStackRestoresWhatWasPushed)
{
	ViewStateStack stack;
	stack.Current().highColor = make_color(1, 2, 3);
	stack.Current().penSize = 2;
	stack.Push();
	EXPECT_EQ(stack.Current().highColor, make_color(1, 2, 3));
	stack.Current().highColor = make_color(9, 9, 9);
	stack.Current().font.SetSize(30);
	stack.Current().penLocation = BPoint(4, 4);
	EXPECT_EQ(stack.Depth(), 1);
	EXPECT_TRUE(stack.Pop());
	EXPECT_EQ(stack.Current().highColor, make_color(1, 2, 3));
	EXPECT_EQ(stack.Current().font.Size(), be_plain_font->Size());
	EXPECT_EQ(stack.Current().penLocation, BPoint(0, 0));
	EXPECT_FALSE(stack.Pop());
	EXPECT_EQ(stack.Current().penSize, 2);
}

TEST(PaintClip, CopyBitsMovesPixelsEvenOverlapping)
{
	PaintCanvas canvas(40, 40);
	// Rows of distinct greys, so every row can be recognised.
	for (int y = 0; y < 40; y++)
		canvas.painter.FillTargetRect(BRect(0, y, 39, y), make_color(y * 5, y * 5, y * 5));
	// Scroll the content up by 10 rows, as a view scrolling down would.
	canvas.painter.CopyBits(BRect(0, 10, 39, 39), BRect(0, 0, 39, 29));
	for (int y = 0; y < 30; y++)
		ASSERT_EQ(canvas.At(7, y), make_color((y + 10) * 5, (y + 10) * 5, (y + 10) * 5)) << y;
	EXPECT_EQ(canvas.At(7, 35), make_color(175, 175, 175)) << "below the destination";

	// Only clipped pixels change, and the offset applies to both rectangles.
	PaintCanvas clipped(40, 40);
	clipped.painter.FillTargetRect(BRect(30, 30, 39, 39), make_color(0, 0, 0));
	BRegion clip(BRect(0, 0, 4, 39));
	clipped.painter.SetClipping(&clip);
	clipped.painter.SetOffset(BPoint(-10, -10));
	clipped.painter.CopyBits(BRect(40, 40, 49, 49), BRect(10, 10, 19, 19));
	EXPECT_EQ(clipped.At(2, 2), make_color(0, 0, 0));
	EXPECT_EQ(clipped.At(6, 2), kWhite);
	EXPECT_EQ(clipped.At(2, 12), kWhite);
}
