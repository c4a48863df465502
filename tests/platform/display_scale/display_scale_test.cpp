// The display scale: what the environment and the X resources ask for, and what is made of
// texts that say something else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "server/DisplayScale.h"

using namespace BPrivate;

TEST(DisplayScale, ScaleNamesAreOneTwoOrThree)
{
	struct {
		const char* text;
		int32 scale;
	} cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {" 2 ", 2}, {"0", 0}, {"4", 0}, {"2.5", 0},
		{"-2", 0}, {"", 0}, {"two", 0}, {"22", 0}, {nullptr, 0}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text ? c.text : "(none)");
		EXPECT_EQ(parse_scale(c.text), c.scale);
	}
}

TEST(DisplayScale, XftDpiIsReadFromTheResourceText)
{
	struct {
		const char* resources;
		double dpi;
	} cases[] = {
		{"Xft.dpi:\t192\n", 192},
		{"*customization:\t-color\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
		{"Xft.dpi: 120.5", 120.5},
		{"  Xft.dpi  :  96  \r\n", 96},
		// The last value of a name counts, as in the resource database.
		{"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},
		{"Xft.dpi:\t192\nXft.dpi:\tbig\n", 0},
		{"Xft.dpix:\t192\n", 0},
		{"Xft.dpi\t192\n", 0},
		{"Xft.dpi:\t0\n", 0},
		{"Xft.dpi:\t-96\n", 0},
		{"Xft.dpi:\t1.2.3\n", 0},
		{"Xft.dpi:\t99999999999999999999\n", 0},
		{"Xft.dpi:\n", 0},
		{"", 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.resources);
		EXPECT_DOUBLE_EQ(parse_xft_dpi(c.resources), c.dpi);
	}
}

TEST(DisplayScale, DpiRoundsToAScaleOfNinetySixEach)
{
	struct {
		double dpi;
		int32 scale;
	} cases[] = {{96, 1}, {120, 1}, {143, 1}, {144, 2}, {192, 2}, {239, 2}, {240, 3}, {288, 3},
		{600, 3}, {48, 1}, {0, 1}, {-1, 1}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.dpi);
		EXPECT_EQ(scale_for_dpi(c.dpi), c.scale);
	}
}

// KELM_SCALE wins over GDK_SCALE; a text that names no scale is passed over. Without a
// display nothing else is asked.
TEST(DisplayScale, TheOverrideWinsOverTheDesktop)
{
	struct {
		const char* kelm;
		const char* gdk;
		int32 scale;
	} cases[] = {{nullptr, nullptr, 0}, {nullptr, "2", 2}, {"1", "2", 1}, {"3", nullptr, 3},
		{"9", "2", 2}, {nullptr, "7", 3}, {nullptr, "0", 0}, {nullptr, "x", 0}};
	std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
	unsetenv("DISPLAY");
	for (const auto& c : cases) {
		SCOPED_TRACE(::testing::Message() << (c.kelm ? c.kelm : "-") << " " << (c.gdk ? c.gdk : "-"));
		if (c.kelm)
			setenv("KELM_SCALE", c.kelm, 1);
		else
			unsetenv("KELM_SCALE");
		if (c.gdk)
			setenv("GDK_SCALE", c.gdk, 1);
		else
			unsetenv("GDK_SCALE");
		EXPECT_EQ(requested_display_scale(), c.scale);
	}
	unsetenv("KELM_SCALE");
	unsetenv("GDK_SCALE");
	if (!display.empty())
		setenv("DISPLAY", display.c_str(), 1);
}

// A cursor keeps its shape at a scale: every bit becomes a square, colour and mask alike.
TEST(DisplayScale, CursorBitsBecomeSquares)
{
	uint8 cursor[68] = {16, 1, 2, 3};
	cursor[4 + 2 * 2 + 0] = 0x10;  // colour bit at (3, 2)
	cursor[36 + 15 * 2 + 1] = 0x01; // mask bit at (15, 15)
	for (int32 scale : {1, 2, 3}) {
		SCOPED_TRACE(scale);
		std::vector<uint8> bits, mask;
		ASSERT_EQ(scale_cursor(cursor, scale, bits, mask), 16 * scale);
		int32 rowBytes = 2 * scale;
		ASSERT_EQ(bits.size(), (size_t)(rowBytes * 16 * scale));
		auto set = [&](const std::vector<uint8>& plane, int32 x, int32 y) {
			return (plane[y * rowBytes + x / 8] & (0x80 >> (x % 8))) != 0;
		};
		int32 colour = 0, masked = 0;
		for (int32 y = 0; y < 16 * scale; y++) {
			for (int32 x = 0; x < 16 * scale; x++) {
				bool inColour = x / scale == 3 && y / scale == 2;
				bool inMask = x / scale == 15 && y / scale == 15;
				EXPECT_EQ(set(bits, x, y), inColour) << x << ", " << y;
				EXPECT_EQ(set(mask, x, y), inMask) << x << ", " << y;
				colour += set(bits, x, y);
				masked += set(mask, x, y);
			}
		}
		EXPECT_EQ(colour, scale * scale);
		EXPECT_EQ(masked, scale * scale);
	}
}
