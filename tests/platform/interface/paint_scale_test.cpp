// Drawing at a display scale: every Be pixel becomes a square of scale x scale device
// pixels, one-pixel lines stay whole Be pixels, text is rasterised at the device size and
// bitmaps stay sharp. Each case is drawn at scale 1 and at 2 and 3.
#include <Bitmap.h>
#include <Font.h>

#include <gtest/gtest.h>

#include <functional>
#include <math.h>

#include "PaintCanvas.h"

using namespace BPrivate;

namespace {

const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};
const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};

// True when the scaled canvas is the Be canvas with each pixel repeated scale x scale times.
::testing::AssertionResult
IsBlownUp(const PaintCanvas& be, const PaintCanvas& device)
{
	int32 s = device.scale;
	for (int32 y = 0; y < device.height; y++) {
		for (int32 x = 0; x < device.width; x++) {
			if (device.At(x, y) != be.At(x / s, y / s)) {
				return ::testing::AssertionFailure()
					<< "device pixel (" << x << ", " << y << ") is " << device.At(x, y)
					<< ", Be pixel (" << x / s << ", " << y / s << ") is " << be.At(x / s, y / s);
			}
		}
	}
	return ::testing::AssertionSuccess();
}

} // namespace

// Shapes made of whole pixels (fills, one-pixel lines and frames, regions, patterns and
// bitmaps) at a scale are exactly the scale-1 picture blown up: aligned, one Be pixel thick.
TEST(PaintScale, WholePixelShapesAreTheBePictureBlownUp)
{
	BBitmap checker(BRect(0, 0, 3, 3), B_RGBA32);
	for (int32 y = 0; y < 4; y++) {
		for (int32 x = 0; x < 4; x++) {
			uint8* p = (uint8*)checker.Bits() + y * checker.BytesPerRow() + x * 4;
			bool dark = (x + y) % 2 == 1;
			p[0] = dark ? 0 : 255;
			p[1] = 0;
			p[2] = dark ? 0 : 255;
			p[3] = 255;
		}
	}
	struct Case {
		const char* name;
		std::function<void(Painter&, ViewState&)> draw;
	} cases[] = {
		{"FillRect", [](Painter& p, ViewState& s) {
			 s.highColor = kRed;
			 p.FillRect(BRect(3, 4, 10, 7));
		 }},
		{"StrokeLine across and down", [](Painter& p, ViewState&) {
			 p.StrokeLine(BPoint(2, 3), BPoint(17, 3));
			 p.StrokeLine(BPoint(5, 1), BPoint(5, 12));
		 }},
		{"StrokeRect", [](Painter& p, ViewState&) { p.StrokeRect(BRect(2, 2, 12, 9)); }},
		{"thin line of a view scaled twice", [](Painter& p, ViewState& s) {
			 s.scale = 2;
			 s.penSize = 0.5;
			 p.StrokeLine(BPoint(1, 1), BPoint(6, 1));
		 }},
		{"FillRegion", [](Painter& p, ViewState&) {
			 BRegion region;
			 region.Include(BRect(1, 1, 4, 4));
			 region.Include(BRect(8, 6, 15, 9));
			 p.FillRegion(&region);
		 }},
		{"pattern", [](Painter& p, ViewState& s) {
			 s.lowColor = kBlue;
			 p.FillRect(BRect(0, 0, 17, 11), B_MIXED_COLORS);
		 }},
		{"clipped", [](Painter& p, ViewState&) {
			 BRegion clip(BRect(4, 2, 9, 6));
			 p.SetClipping(&clip);
			 p.FillRect(BRect(0, 0, 17, 11));
			 p.SetClipping(NULL);
		 }},
		{"offset", [](Painter& p, ViewState&) {
			 p.SetOffset(BPoint(3, 2));
			 p.FillRect(BRect(0, 0, 2, 2));
			 p.SetOffset(BPoint(0, 0));
		 }},
		{"CopyBits", [](Painter& p, ViewState& s) {
			 s.highColor = kRed;
			 p.FillRect(BRect(1, 1, 3, 5));
			 s.highColor = kBlue;
			 p.FillRect(BRect(4, 2, 6, 3));
			 p.CopyBits(BRect(1, 1, 6, 5), BRect(8, 4, 13, 8));
		 }},
		{"bitmap", [&checker](Painter& p, ViewState&) { p.DrawBitmap(&checker, BPoint(6, 3)); }},
		{"bitmap stretched", [&checker](Painter& p, ViewState&) {
			 p.DrawBitmap(&checker, checker.Bounds(), BRect(1, 1, 8, 8));
		 }},
	};
	for (const Case& c : cases) {
		PaintCanvas be(18, 12);
		c.draw(be.painter, be.state);
		BRect touched = be.painter.TakeDirtyBounds();
		for (int32 scale : {2, 3}) {
			SCOPED_TRACE(::testing::Message() << c.name << " at scale " << scale);
			PaintCanvas device(18, 12, kWhite, scale);
			c.draw(device.painter, device.state);
			EXPECT_GT(be.CountNot(), 0);
			EXPECT_TRUE(IsBlownUp(be, device));
			// What was touched is told in Be pixels.
			EXPECT_EQ(device.painter.TakeDirtyBounds(), touched);
		}
	}
}

// A diagonal one-pixel line is one Be pixel wide across it: scale device pixels thick,
// centred on the Be pixel centres it joins.
TEST(PaintScale, DiagonalLinesAreOneBePixelThick)
{
	for (int32 scale : {1, 2, 3}) {
		SCOPED_TRACE(scale);
		PaintCanvas canvas(20, 20, kWhite, scale);
		canvas.painter.StrokeLine(BPoint(2, 2), BPoint(17, 17));
		// Along the line, each row crossing it is inked about scale * sqrt(2) wide.
		for (int32 y : {8 * scale, 10 * scale}) {
			int32 inked = 0;
			for (int32 x = 0; x < canvas.width; x++)
				inked += canvas.At(x, y) != kWhite;
			EXPECT_GE(inked, scale);
			EXPECT_LE(inked, (int32)ceil(scale * 1.5) + 2);
		}
		// The end pixel's centre is inked.
		EXPECT_NE(canvas.At(17 * scale + scale / 2, 17 * scale + scale / 2), kWhite);
		EXPECT_EQ(canvas.At(19 * scale, 19 * scale), kWhite);
	}
}

// Text at scale 2 is laid out at the Be size (same advance) and drawn at twice the size:
// its ink is twice as tall and wide, on the same baseline, and has solid cores, which an
// upscaled scale-1 bitmap of 12-pixel text would not.
TEST(PaintScale, TextIsRasterisedAtTheDeviceSize)
{
	const char* text = "Hamburefontiv";
	PaintCanvas be(160, 30);
	BPoint where(5, 20);
	float width = be.painter.DrawString(text, -1, where);
	BRect small = be.InkBounds();
	ASSERT_TRUE(small.IsValid());

	PaintCanvas device(160, 30, kWhite, 2);
	EXPECT_FLOAT_EQ(device.painter.DrawString(text, -1, where), width);
	EXPECT_EQ(device.state.penLocation, be.state.penLocation);
	BRect big = device.InkBounds();
	ASSERT_TRUE(big.IsValid());
	// The baseline row of Be pixel 20 ends at device row 41.
	EXPECT_EQ(big.bottom, 2 * where.y + 1);
	EXPECT_NEAR(big.Height() + 1, 2 * (small.Height() + 1), 2);
	EXPECT_NEAR(big.Width() + 1, 2 * (small.Width() + 1), 3);
	EXPECT_LE(big.right, 2 * (where.x + width) + 1);

	// Stems of a 24-pixel H are two device pixels of full ink.
	PaintCanvas stem(20, 30, kWhite, 2);
	stem.painter.DrawString("H", -1, BPoint(4, 20));
	int32 solid = 0;
	for (int32 x = 0; x < stem.width; x++)
		solid += stem.At(x, 34) == kBlack;
	EXPECT_GE(solid, 4);
}

// One Be pixel of underline is scale device rows, just under the baseline row.
TEST(PaintScale, UnderlineIsOneBePixelUnderTheBaseline)
{
	for (int32 scale : {1, 2}) {
		SCOPED_TRACE(scale);
		PaintCanvas canvas(60, 30, kWhite, scale);
		BFont font(be_plain_font);
		font.SetFace(B_UNDERSCORE_FACE);
		canvas.state.font = font;
		canvas.painter.DrawString("HHHH", -1, BPoint(4, 15));
		PaintCanvas plain(60, 30, kWhite, scale);
		plain.painter.DrawString("HHHH", -1, BPoint(4, 15));
		// Rows inked only by the underline.
		int32 rows = 0, first = -1;
		for (int32 y = 0; y < canvas.height; y++) {
			bool rule = canvas.At(8 * scale, y) == kBlack && plain.At(8 * scale, y) == kWhite;
			if (rule && first < 0)
				first = y;
			rows += rule;
		}
		EXPECT_EQ(rows, scale);
		EXPECT_EQ(first, 17 * scale);
	}
}
