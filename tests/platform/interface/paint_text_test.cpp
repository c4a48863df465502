// Text: where DrawString puts ink relative to its baseline point, and the pen.
#include <Font.h>

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <math.h>
#include <string.h>

#include <string>

#include <interface/FontEntry.h>

#include "PaintCanvas.h"

using namespace BPrivate;

TEST(PaintText, InkSitsOnTheBaselineWithinTheStringWidth)
{
	PaintCanvas canvas(200, 40);
	const BPoint where(10, 25);
	float width = canvas.painter.DrawString("HHHH", -1, where);
	EXPECT_FLOAT_EQ(width, be_plain_font->StringWidth("HHHH"));
	BRect ink = canvas.InkBounds();
	ASSERT_TRUE(ink.IsValid());
	// Capital letters end on the baseline row and rise about the cap height.
	EXPECT_EQ(ink.bottom, where.y);
	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_GE(ink.top, where.y - height.ascent);
	EXPECT_LE(ink.top, where.y - 7);
	EXPECT_GE(ink.left, where.x);
	EXPECT_LE(ink.right, where.x + width);
	// The pen ends after the string.
	EXPECT_EQ(canvas.state.penLocation, BPoint(where.x + width, where.y));
}

TEST(PaintText, DescendersGoBelowTheBaseline)
{
	PaintCanvas canvas(100, 40);
	canvas.painter.DrawString("gjpqy", -1, BPoint(5, 20));
	BRect ink = canvas.InkBounds();
	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_GT(ink.bottom, 20);
	EXPECT_LE(ink.bottom, 20 + ceilf(height.descent));
}

TEST(PaintText, ConsecutiveStringsContinueAtThePen)
{
	// At 12 points no two of these glyphs share a pixel column.
	PaintCanvas joined(200, 30);
	joined.state.font.SetSize(12);
	joined.painter.DrawString("Hello, World", -1, BPoint(3, 20));
	PaintCanvas pieces(200, 30);
	pieces.state.font.SetSize(12);
	pieces.painter.MovePenTo(BPoint(3, 20));
	pieces.painter.DrawString("Hello,", -1);
	pieces.painter.DrawString(" Wor", -1);
	pieces.painter.DrawChar('l');
	pieces.painter.DrawChar('d');
	EXPECT_EQ(joined.pixels, pieces.pixels);
	EXPECT_EQ(joined.state.penLocation, pieces.state.penLocation);
}

TEST(PaintText, HighColourAndLengthLimit)
{
	PaintCanvas canvas(100, 30);
	canvas.state.highColor = make_color(0, 0, 255);
	canvas.painter.DrawString("MMMMMM", 2, BPoint(2, 20));
	BRect ink = canvas.InkBounds();
	EXPECT_LE(ink.right, 2 + be_plain_font->StringWidth("MM"));
	bool sawBlue = false;
	for (int y = 0; y < 30; y++) {
		for (int x = 0; x < 100; x++) {
			rgb_color c = canvas.At(x, y);
			if (c == make_color(0, 0, 255))
				sawBlue = true;
			EXPECT_EQ(c.blue, 255) << "only shades between white and blue";
		}
	}
	EXPECT_TRUE(sawBlue);
}

TEST(PaintText, FontOfTheStateIsUsed)
{
	PaintCanvas small(300, 60);
	small.painter.DrawString("Sized", -1, BPoint(5, 40));
	PaintCanvas large(300, 60);
	large.state.font.SetSize(2 * small.state.font.Size());
	large.painter.DrawString("Sized", -1, BPoint(5, 40));
	BRect a = small.InkBounds();
	BRect b = large.InkBounds();
	EXPECT_NEAR(b.Height() / a.Height(), 2.0, 0.25);
	EXPECT_NEAR(b.Width() / a.Width(), 2.0, 0.25);
}

TEST(PaintText, InvalidUtf8DrawsWithoutHarm)
{
	PaintCanvas canvas(100, 30);
	const char bad[] = {'A', (char)0xff, (char)0xc3, 'B', 0};
	canvas.painter.DrawString(bad, -1, BPoint(2, 20));
	EXPECT_GT(canvas.CountNot(), 0);
	EXPECT_GT(be_plain_font->StringWidth(bad), be_plain_font->StringWidth("AB"));
}

TEST(PaintText, UnderlineAndStrikeoutFacesDrawRules)
{
	PaintCanvas plain(100, 30);
	plain.painter.DrawString("under", -1, BPoint(5, 18));
	BRect ink = plain.InkBounds();

	PaintCanvas under(100, 30);
	under.state.font.SetFace(B_UNDERSCORE_FACE);
	float width = under.painter.DrawString("under", -1, BPoint(5, 18));
	// A full row under the baseline row, as wide as the pen moved.
	for (int x = 5; x < 5 + (int)width; x++)
		EXPECT_EQ(under.At(x, 20), make_color(0, 0, 0)) << x;
	EXPECT_EQ(under.At(4, 20), make_color(255, 255, 255));
	EXPECT_GT(under.InkBounds().bottom, ink.bottom);

	PaintCanvas struck(100, 30);
	struck.state.font.SetFace(B_STRIKEOUT_FACE);
	struck.painter.DrawString("xxxxx", -1, BPoint(5, 18));
	int32 fullRows = 0;
	for (int y = 0; y < 30; y++) {
		bool full = true;
		for (int x = 6; x < 30; x++)
			full &= struck.At(x, y) == make_color(0, 0, 0);
		fullRows += full;
	}
	EXPECT_EQ(fullRows, 1);
}

// Printable ASCII in a font without kerning or ligatures is drawn from a glyph table, not
// shaped: every pixel as Pango's own drawing of the string, at any position and scale; on a
// surface that keeps text (PDF), or with any other byte, the string goes to Pango.
TEST(PaintText, AsciiFromTheGlyphTableDrawsAsPangoDoes)
{
	BFont bigPlain(be_plain_font);
	bigPlain.SetSize(17);
	BFont smallFixed(be_fixed_font);
	smallFixed.SetSize(9.5f);
	BFont boldFixed(be_fixed_font);
	boldFixed.SetFace(B_BOLD_FACE);
	const BFont* fonts[] = {be_plain_font, be_bold_font, be_fixed_font, &bigPlain, &smallFixed,
		&boldFixed};
	std::string ascii;
	for (char c = 0x20; c < 0x7f; c++)
		ascii += c;
	const char* strings[] = {"Hello, World", "  int main(void) { return x->y != 0; }  ",
		"ffi fl AV To WAVE", " ", ascii.c_str()};
	int plainFonts = 0;
	for (const BFont* font : fonts) {
		const FontEntry* entry = font->Entry();
		bool plain = false;
		for (const char* string : strings) {
			for (double scale : {1.0, 2.0}) {
				for (double x : {3.0, 7.25}) {
					SCOPED_TRACE(std::string(string) + " size " + std::to_string(font->Size())
						+ " scale " + std::to_string(scale) + " x " + std::to_string(x));
					int width = 1100, height = 60;
					cairo_surface_t* surfaces[2];
					for (int way = 0; way < 2; way++) {
						surfaces[way] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width,
							height);
						cairo_t* cairo = cairo_create(surfaces[way]);
						cairo_set_source_rgb(cairo, 1, 1, 1);
						cairo_paint(cairo);
						cairo_set_source_rgb(cairo, 0.1, 0.2, 0.6);
						cairo_scale(cairo, scale, scale);
						if (way == 0)
							plain = entry->DrawPlain(cairo, string, -1, x, 20);
						else
							entry->DrawShaped(cairo, string, -1, x, 20);
						cairo_destroy(cairo);
						cairo_surface_flush(surfaces[way]);
					}
					if (plain) {
						int stride = cairo_image_surface_get_stride(surfaces[0]);
						EXPECT_EQ(memcmp(cairo_image_surface_get_data(surfaces[0]),
							cairo_image_surface_get_data(surfaces[1]), (size_t)stride * height), 0);
					}
					cairo_surface_destroy(surfaces[0]);
					cairo_surface_destroy(surfaces[1]);
				}
			}
		}
		plainFonts += plain;
	}
	// The editor's font at least takes the table.
	BFont fixed(be_fixed_font);
	cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 30);
	cairo_t* cairo = cairo_create(image);
	EXPECT_TRUE(fixed.Entry()->DrawPlain(cairo, "int x = 1;", -1, 0, 20));
	EXPECT_GE(plainFonts, 1);
	for (const char* other : {"caf\xc3\xa9", "a\tb", "\x01"})
		EXPECT_FALSE(fixed.Entry()->DrawPlain(cairo, other, -1, 0, 20)) << other;
	cairo_destroy(cairo);
	cairo_surface_destroy(image);

	cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(
		[](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }, nullptr,
		100, 100);
	cairo = cairo_create(pdf);
	EXPECT_FALSE(fixed.Entry()->DrawPlain(cairo, "int x = 1;", -1, 0, 20));
	cairo_destroy(cairo);
	cairo_surface_destroy(pdf);
}
