// Renders a card of shapes, text and bitmaps for people to look at and checks a few
// of its pixels; the PNG lands in the build folder.
#include <Bitmap.h>
#include <Font.h>
#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include "PaintCanvas.h"

using namespace BPrivate;

TEST(PaintTestCard, RendersShapesTextAndBitmaps)
{
	PaintCanvas canvas(420, 300, ui_color(B_PANEL_BACKGROUND_COLOR));
	Painter& p = canvas.painter;
	ViewState& s = canvas.state;

	s.highColor = make_color(0, 0, 0);
	p.StrokeRect(BRect(10, 10, 49, 39));
	s.highColor = make_color(200, 0, 0);
	p.FillRect(BRect(12, 12, 47, 37));
	s.highColor = make_color(0, 0, 180);
	p.StrokeLine(BPoint(60, 10), BPoint(100, 10));
	p.StrokeLine(BPoint(60, 12), BPoint(60, 39));
	p.StrokeLine(BPoint(62, 12), BPoint(89, 39));
	p.StrokeLine(BPoint(70, 12), BPoint(100, 25));
	s.highColor = make_color(0, 120, 0);
	p.FillEllipse(BRect(110, 10, 149, 39));
	p.StrokeEllipse(BRect(155, 10, 194, 39));
	s.highColor = make_color(80, 80, 80);
	p.FillRoundRect(BRect(200, 10, 249, 39), 6, 6);
	p.StrokeRoundRect(BRect(255, 10, 304, 39), 6, 6);
	s.highColor = make_color(150, 0, 150);
	p.FillTriangle(BPoint(310, 39), BPoint(330, 10), BPoint(350, 39));
	p.StrokeArc(BRect(355, 10, 394, 39), 0, 180);
	p.FillArc(BRect(355, 45, 394, 74), 45, 270);
	s.highColor = make_color(0, 0, 0);
	s.lowColor = make_color(255, 255, 255);
	p.FillRect(BRect(10, 45, 49, 74), B_MIXED_COLORS);
	s.drawingMode = B_OP_ALPHA;
	s.highColor = make_color(0, 0, 255, 96);
	p.FillRect(BRect(30, 55, 79, 84));
	s.drawingMode = B_OP_INVERT;
	p.FillRect(BRect(85, 45, 124, 74));
	s.drawingMode = B_OP_COPY;

	s.highColor = make_color(0, 0, 0);
	s.font = *be_plain_font;
	p.DrawString("The quick brown fox jumps over the lazy dog 0123456789", -1, BPoint(10, 110));
	s.font = *be_bold_font;
	p.DrawString("Kelm Development Studio (bold)", -1, BPoint(10, 130));
	s.font = *be_fixed_font;
	p.DrawString("int main(int argc, char** argv) { return 0; } // fixed", -1, BPoint(10, 150));
	BFont big(be_plain_font);
	big.SetSize(24);
	s.font = big;
	p.DrawString("Große Schrift \xE2\x80\xA6", -1, BPoint(10, 185));
	BFont small(be_plain_font);
	small.SetSize(10);
	s.font = small;
	p.DrawString("Size 10 text, as the about box uses it", -1, BPoint(10, 200));

	// A 16x16 RGBA32 icon with a transparent corner, and the CMAP8 map as a strip.
	BBitmap icon(BRect(0, 0, 15, 15), B_RGBA32);
	uint8* bits = (uint8*)icon.Bits();
	for (int y = 0; y < 16; y++) {
		for (int x = 0; x < 16; x++) {
			uint8* px = bits + y * icon.BytesPerRow() + x * 4;
			bool clear = x + y < 8;
			px[0] = (uint8)(x * 16);
			px[1] = (uint8)(y * 16);
			px[2] = 200;
			px[3] = clear ? 0 : 255;
		}
	}
	s.drawingMode = B_OP_OVER;
	p.DrawBitmap(&icon, BPoint(10, 215));
	p.DrawBitmap(&icon, icon.Bounds(), BRect(30, 215, 77, 262));
	BBitmap strip(BRect(0, 0, 255, 0), B_CMAP8);
	for (int i = 0; i < 256; i++)
		((uint8*)strip.Bits())[i] = (uint8)i;
	p.DrawBitmap(&strip, strip.Bounds(), BRect(90, 215, 90 + 255, 230));
	s.drawingMode = B_OP_COPY;

	ASSERT_TRUE(canvas.SavePNG(KELM_BUILD_DIR "/paint_testcard.png"));

	EXPECT_EQ(canvas.At(10, 10), make_color(0, 0, 0));
	EXPECT_EQ(canvas.At(12, 12), make_color(200, 0, 0));
	EXPECT_EQ(canvas.At(11, 11), ui_color(B_PANEL_BACKGROUND_COLOR));
	EXPECT_EQ(canvas.At(10, 215), ui_color(B_PANEL_BACKGROUND_COLOR));
	EXPECT_EQ(canvas.At(25, 230), make_color(200, 240, 240));
}
