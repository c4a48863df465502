// Drawing modes and patterns: what lands on the target for each source and target.
#include <Bitmap.h>

#include <gtest/gtest.h>

#include <string.h>

#include "PaintCanvas.h"

using namespace BPrivate;

namespace {

const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};

void
ExpectNear(rgb_color actual, rgb_color expected, int tolerance = 1)
{
	EXPECT_NEAR(actual.red, expected.red, tolerance) << actual;
	EXPECT_NEAR(actual.green, expected.green, tolerance) << actual;
	EXPECT_NEAR(actual.blue, expected.blue, tolerance) << actual;
}

} // namespace

TEST(PaintModes, CopyWritesHighColourExactly)
{
	PaintCanvas canvas(8, 8);
	canvas.state.highColor = make_color(12, 200, 77, 10);
	canvas.painter.FillRect(BRect(0, 0, 7, 7));
	// B_OP_COPY ignores the alpha of the colour.
	EXPECT_EQ(canvas.At(3, 3), make_color(12, 200, 77));
}

TEST(PaintModes, SolidLowUsesTheLowColour)
{
	PaintCanvas canvas(8, 8);
	canvas.state.lowColor = make_color(1, 2, 3);
	canvas.painter.FillRect(BRect(0, 0, 7, 7), B_SOLID_LOW);
	EXPECT_EQ(canvas.At(0, 0), make_color(1, 2, 3));
}

TEST(PaintModes, MixedColorsIsACheckerboardOfHighAndLow)
{
	PaintCanvas canvas(8, 8);
	canvas.state.highColor = make_color(200, 0, 0);
	canvas.state.lowColor = make_color(0, 0, 200);
	canvas.painter.FillRect(BRect(0, 0, 7, 7), B_MIXED_COLORS);
	for (int y = 0; y < 8; y++) {
		for (int x = 0; x < 8; x++) {
			rgb_color expected = (x + y) % 2 == 0 ? make_color(200, 0, 0) : make_color(0, 0, 200);
			EXPECT_EQ(canvas.At(x, y), expected) << x << "," << y;
		}
	}
}

TEST(PaintModes, OverSkipsTransparentSource)
{
	PaintCanvas canvas(8, 8);
	canvas.state.drawingMode = B_OP_OVER;
	canvas.state.highColor = make_color(200, 0, 0);
	canvas.state.lowColor = make_color(0, 0, 200);
	// Low pixels of a pattern are transparent in B_OP_OVER.
	canvas.painter.FillRect(BRect(0, 0, 7, 7), B_MIXED_COLORS);
	EXPECT_EQ(canvas.At(0, 0), make_color(200, 0, 0));
	EXPECT_EQ(canvas.At(1, 0), kWhite);
	canvas.painter.TakeDirtyBounds();
	// The transparent colour draws nothing at all.
	canvas.state.highColor = B_TRANSPARENT_COLOR;
	canvas.painter.FillRect(BRect(0, 0, 7, 7));
	EXPECT_EQ(canvas.At(1, 0), kWhite);
	EXPECT_EQ(canvas.At(0, 0), make_color(200, 0, 0));
	EXPECT_FALSE(canvas.painter.TakeDirtyBounds().IsValid());
}

TEST(PaintModes, AlphaBlendsByTheSourceAlpha)
{
	PaintCanvas canvas(8, 8);
	canvas.state.drawingMode = B_OP_ALPHA;
	canvas.state.highColor = make_color(255, 0, 0, 128);
	canvas.painter.FillRect(BRect(0, 0, 3, 7));
	// white * (1 - 128/255) + red * 128/255
	ExpectNear(canvas.At(1, 1), make_color(255, 127, 127));
	EXPECT_EQ(canvas.At(5, 1), kWhite);

	canvas.state.highColor = make_color(0, 0, 0, 0);
	canvas.painter.FillRect(BRect(0, 0, 7, 7));
	EXPECT_EQ(canvas.At(5, 1), kWhite);
}

TEST(PaintModes, ArithmeticModesOnAKnownTarget)
{
	const rgb_color target = make_color(100, 150, 200);
	const rgb_color high = make_color(80, 120, 40);
	const rgb_color low = make_color(7, 7, 7);
	struct Case {
		drawing_mode mode;
		rgb_color expected;
	} cases[] = {
		{B_OP_ERASE, low},
		{B_OP_INVERT, make_color(155, 105, 55)},
		{B_OP_ADD, make_color(180, 255, 240)},
		{B_OP_SUBTRACT, make_color(20, 30, 160)},
		{B_OP_BLEND, make_color(90, 135, 120)},
		{B_OP_MIN, high},	// the darker of the two
		{B_OP_MAX, target}, // the lighter
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "mode " << c.mode);
		PaintCanvas canvas(4, 4, target);
		canvas.state.drawingMode = c.mode;
		canvas.state.highColor = high;
		canvas.state.lowColor = low;
		canvas.painter.FillRect(BRect(0, 0, 1, 3));
		ExpectNear(canvas.At(1, 1), c.expected);
		EXPECT_EQ(canvas.At(2, 1), target);
	}
}

TEST(PaintModes, SelectSwapsHighAndLowPixels)
{
	PaintCanvas canvas(3, 1);
	canvas.painter.FillTargetRect(BRect(0, 0, 0, 0), make_color(10, 10, 10));
	canvas.painter.FillTargetRect(BRect(1, 0, 1, 0), make_color(20, 20, 20));
	canvas.painter.FillTargetRect(BRect(2, 0, 2, 0), make_color(30, 30, 30));
	canvas.state.drawingMode = B_OP_SELECT;
	canvas.state.highColor = make_color(10, 10, 10);
	canvas.state.lowColor = make_color(20, 20, 20);
	canvas.painter.FillRect(BRect(0, 0, 2, 0));
	EXPECT_EQ(canvas.At(0, 0), make_color(20, 20, 20));
	EXPECT_EQ(canvas.At(1, 0), make_color(10, 10, 10));
	EXPECT_EQ(canvas.At(2, 0), make_color(30, 30, 30));
}

TEST(PaintModes, InvertTwiceRestores)
{
	PaintCanvas canvas(10, 10, make_color(30, 60, 90));
	canvas.painter.InvertRect(BRect(2, 2, 7, 7));
	EXPECT_EQ(canvas.At(4, 4), make_color(225, 195, 165));
	canvas.painter.InvertRect(BRect(2, 2, 7, 7));
	EXPECT_EQ(canvas.At(4, 4), make_color(30, 60, 90));
	EXPECT_EQ(canvas.state.drawingMode, B_OP_COPY);
}

TEST(PaintModes, BitmapTransparencyPerMode)
{
	// One pixel of each kind: opaque red, alpha 0, half-transparent blue.
	BBitmap bitmap(BRect(0, 0, 2, 0), B_RGBA32);
	uint8* bits = (uint8*)bitmap.Bits();
	const uint8 pixels[12] = {0, 0, 255, 255, 0, 255, 0, 0, 255, 0, 0, 128};
	memcpy(bits, pixels, sizeof(pixels));
	struct Case {
		drawing_mode mode;
		rgb_color first, second, third;
	} cases[] = {
		{B_OP_COPY, make_color(255, 0, 0), make_color(0, 255, 0), make_color(0, 0, 255)},
		{B_OP_OVER, make_color(255, 0, 0), kWhite, make_color(0, 0, 255)},
		{B_OP_ALPHA, make_color(255, 0, 0), kWhite, make_color(127, 127, 255)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "mode " << c.mode);
		PaintCanvas canvas(3, 1);
		canvas.state.drawingMode = c.mode;
		canvas.painter.DrawBitmap(&bitmap, BPoint(0, 0));
		ExpectNear(canvas.At(0, 0), c.first);
		ExpectNear(canvas.At(1, 0), c.second);
		ExpectNear(canvas.At(2, 0), c.third);
	}
}

TEST(PaintModes, OverSkipsTheCmap8TransparentIndex)
{
	BBitmap bitmap(BRect(0, 0, 1, 0), B_CMAP8);
	uint8* bits = (uint8*)bitmap.Bits();
	bits[0] = B_TRANSPARENT_MAGIC_CMAP8;
	bits[1] = 0; // black in the system map
	PaintCanvas canvas(2, 1, make_color(216, 216, 216));
	canvas.state.drawingMode = B_OP_OVER;
	canvas.painter.DrawBitmap(&bitmap, BPoint(0, 0));
	EXPECT_EQ(canvas.At(0, 0), make_color(216, 216, 216));
	EXPECT_EQ(canvas.At(1, 0), system_colors()->color_list[0]);
}

TEST(PaintModes, DrawBitmapScalesSourceToDestination)
{
	BBitmap bitmap(BRect(0, 0, 3, 3), B_RGB32);
	// Left half black, right half white.
	for (int y = 0; y < 4; y++) {
		for (int x = 0; x < 4; x++) {
			uint8* px = (uint8*)bitmap.Bits() + y * bitmap.BytesPerRow() + x * 4;
			memset(px, x < 2 ? 0 : 255, 3);
			px[3] = 255;
		}
	}
	PaintCanvas canvas(20, 20, make_color(100, 100, 100));
	canvas.painter.DrawBitmap(&bitmap, bitmap.Bounds(), BRect(2, 2, 9, 9));
	EXPECT_EQ(canvas.InkBounds(make_color(100, 100, 100)), BRect(2, 2, 9, 9));
	EXPECT_EQ(canvas.At(5, 5), kBlack);
	EXPECT_EQ(canvas.At(6, 5), kWhite);

	// A source rectangle reaching past the bitmap draws only the bitmap's part, the
	// way a view draws the update rectangle of its bitmap.
	PaintCanvas part(20, 20, make_color(100, 100, 100));
	part.painter.DrawBitmap(&bitmap, BRect(2, 0, 9, 3), BRect(2, 0, 9, 3));
	EXPECT_EQ(part.InkBounds(make_color(100, 100, 100)), BRect(2, 0, 3, 3));
	EXPECT_EQ(part.At(2, 0), kWhite);
}
