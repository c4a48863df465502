// BBitmap layout, SetBits conversions and the system colour map.
#include <Bitmap.h>
#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

TEST(BitmapConvert, LayoutOfEachColourSpace)
{
	struct Case {
		color_space space;
		BRect bounds;
		int32 bytesPerRow;
	} cases[] = {
		{B_RGB32, BRect(0, 0, 15, 15), 64},
		{B_RGBA32, BRect(10, 10, 12, 11), 12}, // size counts, the origin does not
		{B_CMAP8, BRect(0, 0, 14, 3), 16},		// rows padded to 4 bytes
		{B_RGB24, BRect(0, 0, 4, 0), 16},
		{B_RGB16, BRect(0, 0, 2, 0), 8},
		{B_GRAY8, BRect(0, 0, 31, 31), 32},
		{B_GRAY1, BRect(0, 0, 8, 0), 4},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "space " << c.space);
		BBitmap bitmap(c.bounds, c.space);
		ASSERT_EQ(bitmap.InitCheck(), B_OK);
		EXPECT_EQ(bitmap.BytesPerRow(), c.bytesPerRow);
		int32 height = (int32)c.bounds.Height() + 1;
		EXPECT_EQ(bitmap.BitsLength(), c.bytesPerRow * height);
		EXPECT_EQ(bitmap.Bounds(), BRect(0, 0, c.bounds.Width(), c.bounds.Height()));
		EXPECT_EQ(bitmap.ColorSpace(), c.space);
		EXPECT_NE(bitmap.Bits(), nullptr);
	}
}

TEST(BitmapConvert, RejectsWhatItCannotHold)
{
	BBitmap badSpace(BRect(0, 0, 9, 9), B_YCbCr422);
	EXPECT_NE(badSpace.InitCheck(), B_OK);
	EXPECT_FALSE(badSpace.IsValid());
	EXPECT_EQ(badSpace.Bits(), nullptr);
	BBitmap badRect(BRect(5, 5, 4, 4), B_RGB32);
	EXPECT_NE(badRect.InitCheck(), B_OK);
	BBitmap huge(BRect(0, 0, 100000, 100000), B_RGB32);
	EXPECT_NE(huge.InitCheck(), B_OK);
	BBitmap shortRows(BRect(0, 0, 9, 9), 0, B_RGB32, 20);
	EXPECT_NE(shortRows.InitCheck(), B_OK);
	BBitmap wideRows(BRect(0, 0, 9, 9), 0, B_RGB32, 48);
	EXPECT_EQ(wideRows.BytesPerRow(), 48);
}

TEST(BitmapConvert, ClearToWhite)
{
	BBitmap cmap(BRect(0, 0, 3, 0), B_BITMAP_CLEAR_TO_WHITE, B_CMAP8);
	const color_map* map = system_colors();
	EXPECT_EQ(map->color_list[((uint8*)cmap.Bits())[0]], make_color(255, 255, 255));
	BBitmap rgb(BRect(0, 0, 3, 0), B_BITMAP_CLEAR_TO_WHITE, B_RGB32);
	const uint8 white[4] = {255, 255, 255, 255};
	EXPECT_EQ(memcmp(rgb.Bits(), white, 4), 0);
}

TEST(BitmapConvert, SetBitsInTheSameSpaceCopiesBytes)
{
	BBitmap bitmap(BRect(0, 0, 31, 31), B_CMAP8);
	std::vector<uint8> icon(32 * 32);
	for (size_t i = 0; i < icon.size(); i++)
		icon[i] = (uint8)(i * 7);
	bitmap.SetBits(icon.data(), (int32)icon.size(), 0, B_CMAP8);
	EXPECT_EQ(memcmp(bitmap.Bits(), icon.data(), icon.size()), 0);

	// At an offset, and no further than the bitmap goes.
	BBitmap small(BRect(0, 0, 3, 1), B_CMAP8);
	memset(small.Bits(), 9, small.BitsLength());
	small.SetBits(icon.data(), 100, 2, B_CMAP8);
	const uint8* bits = (const uint8*)small.Bits();
	EXPECT_EQ(bits[0], 9);
	EXPECT_EQ(bits[1], 9);
	EXPECT_EQ(memcmp(bits + 2, icon.data(), 6), 0);
}

TEST(BitmapConvert, Cmap8ToRgba32GivesTheMapsColours)
{
	BBitmap bitmap(BRect(0, 0, 255, 0), B_RGBA32);
	uint8 indices[256];
	for (int i = 0; i < 256; i++)
		indices[i] = (uint8)i;
	bitmap.SetBits(indices, 256, 0, B_CMAP8);
	const color_map* map = system_colors();
	const uint8* bits = (const uint8*)bitmap.Bits();
	for (int i = 0; i < 255; i++) {
		const rgb_color& c = map->color_list[i];
		ASSERT_EQ(bits[i * 4 + 0], c.blue) << i;
		ASSERT_EQ(bits[i * 4 + 1], c.green) << i;
		ASSERT_EQ(bits[i * 4 + 2], c.red) << i;
		ASSERT_EQ(bits[i * 4 + 3], 255) << i;
	}
	EXPECT_EQ(bits[255 * 4 + 3], 0) << "the transparent index stays transparent";
}

TEST(BitmapConvert, Rgba32ToCmap8FindsTheNearestEntry)
{
	const color_map* map = system_colors();
	// Every entry's own colour comes back as that colour.
	std::vector<uint8> rgba(256 * 4);
	for (int i = 0; i < 256; i++) {
		const rgb_color& c = map->color_list[i];
		rgba[i * 4 + 0] = c.blue;
		rgba[i * 4 + 1] = c.green;
		rgba[i * 4 + 2] = c.red;
		rgba[i * 4 + 3] = i == 255 ? 0 : 255;
	}
	BBitmap bitmap(BRect(0, 0, 255, 0), B_CMAP8);
	bitmap.SetBits(rgba.data(), (int32)rgba.size(), 0, B_RGBA32);
	const uint8* bits = (const uint8*)bitmap.Bits();
	for (int i = 0; i < 255; i++)
		EXPECT_EQ(map->color_list[bits[i]], map->color_list[i]) << i;
	EXPECT_EQ(bits[255], B_TRANSPARENT_MAGIC_CMAP8);

	// A colour between entries goes to the closest one.
	const uint8 orange[4] = {10, 100, 250, 255};
	BBitmap one(BRect(0, 0, 0, 0), B_CMAP8);
	one.SetBits(orange, 4, 0, B_RGBA32);
	rgb_color got = map->color_list[*(uint8*)one.Bits()];
	EXPECT_EQ(got, make_color(255, 102, 0));
}

TEST(BitmapConvert, OtherSpacesIntoRgba32)
{
	struct Case {
		color_space space;
		std::vector<uint8> pixel;
		rgb_color expected;
	} cases[] = {
		{B_RGB32, {1, 2, 3, 0}, make_color(3, 2, 1, 255)}, // RGB32's fourth byte is unused
		{B_RGB24, {10, 20, 30}, make_color(30, 20, 10, 255)},
		{B_RGB24_BIG, {10, 20, 30}, make_color(10, 20, 30, 255)},
		{B_RGB32_BIG, {0, 7, 8, 9}, make_color(7, 8, 9, 255)},
		{B_GRAY8, {77}, make_color(77, 77, 77, 255)},
		{B_RGB16, {0x00, 0xf8}, make_color(255, 0, 0, 255)},
		{B_RGB15, {0x1f, 0x80}, make_color(0, 0, 255, 255)},
		{B_GRAY1, {0x80, 0, 0, 0}, make_color(0, 0, 0, 255)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "space " << c.space);
		BBitmap bitmap(BRect(0, 0, 0, 0), B_RGBA32);
		bitmap.SetBits(c.pixel.data(), (int32)c.pixel.size(), 0, c.space);
		const uint8* b = (const uint8*)bitmap.Bits();
		EXPECT_EQ(make_color(b[2], b[1], b[0], b[3]), c.expected);
	}
}

TEST(BitmapConvert, SetBitsRejectsUnknownSpacesAndBadArguments)
{
	BBitmap bitmap(BRect(0, 0, 3, 3), B_RGBA32);
	memset(bitmap.Bits(), 0x55, bitmap.BitsLength());
	uint8 data[64] = {0};
	EXPECT_EQ(bitmap.ImportBits(data, 64, B_ANY_BYTES_PER_ROW, 0, B_YUV422), B_BAD_VALUE);
	EXPECT_EQ(bitmap.ImportBits(nullptr, 64, B_ANY_BYTES_PER_ROW, 0, B_RGBA32), B_BAD_VALUE);
	EXPECT_EQ(bitmap.ImportBits(data, 64, B_ANY_BYTES_PER_ROW, 64, B_RGBA32), B_BAD_VALUE);
	EXPECT_EQ(((uint8*)bitmap.Bits())[0], 0x55) << "nothing written";
}

TEST(BitmapConvert, ImportBitsCopiesARectangle)
{
	BBitmap source(BRect(0, 0, 3, 3), B_CMAP8);
	for (int i = 0; i < 16; i++)
		((uint8*)source.Bits())[i] = (uint8)i;
	BBitmap target(BRect(0, 0, 3, 3), B_CMAP8);
	ASSERT_EQ(target.ImportBits(&source, BPoint(1, 1), BPoint(0, 2), 3, 5), B_OK);
	const uint8* t = (const uint8*)target.Bits();
	EXPECT_EQ(t[2 * 4 + 0], 5);
	EXPECT_EQ(t[2 * 4 + 2], 7);
	EXPECT_EQ(t[3 * 4 + 0], 9);
	EXPECT_EQ(t[0], 0);
	EXPECT_EQ(t[2 * 4 + 3], 0) << "outside the copied width";
}

TEST(BitmapConvert, SystemColourMap)
{
	const color_map* map = system_colors();
	EXPECT_EQ(map, system_colors());
	EXPECT_EQ(map->color_list[B_TRANSPARENT_MAGIC_CMAP8], B_TRANSPARENT_COLOR);
	// The interface greys are in the map, and their RGB15 values find them or an entry
	// as close.
	const uint8 greys[] = {0, 152, 184, 216, 232, 255};
	for (uint8 g : greys) {
		uint16 rgb15 = (uint16)(((g >> 3) << 10) | ((g >> 3) << 5) | (g >> 3));
		rgb_color found = map->color_list[map->index_map[rgb15]];
		EXPECT_NEAR(found.red, g, 1) << (int)g;
		EXPECT_EQ(found.red, found.blue);
		bool present = false;
		for (int i = 0; i < 255; i++)
			present |= map->color_list[i] == make_color(g, g, g);
		EXPECT_TRUE(present) << (int)g;
	}
	uint8 black = map->index_map[0];
	uint8 white = map->index_map[0x7fff];
	EXPECT_EQ(map->color_list[map->inversion_map[black]], make_color(255, 255, 255));
	EXPECT_EQ(map->color_list[map->inversion_map[white]], make_color(0, 0, 0));
	for (int i = 0; i < 255; i++)
		EXPECT_EQ(map->color_list[i].alpha, 255) << i;
}

TEST(BitmapConvert, UiColoursAndTints)
{
	EXPECT_EQ(ui_color(B_PANEL_BACKGROUND_COLOR), make_color(216, 216, 216));
	EXPECT_EQ(ui_color(B_DOCUMENT_BACKGROUND_COLOR), make_color(255, 255, 255));
	EXPECT_EQ(ui_color(B_DOCUMENT_TEXT_COLOR), make_color(0, 0, 0));
	const rgb_color panel = make_color(216, 216, 216);
	EXPECT_EQ(tint_color(panel, B_NO_TINT), panel);
	EXPECT_EQ(tint_color(panel, B_DARKEN_1_TINT), make_color(184, 184, 184));
	EXPECT_EQ(tint_color(panel, B_LIGHTEN_MAX_TINT), make_color(255, 255, 255));
	EXPECT_EQ(tint_color(panel, B_DARKEN_MAX_TINT), make_color(0, 0, 0));
	rgb_color a = tint_color(panel, B_DARKEN_2_TINT);
	rgb_color b = tint_color(panel, B_DARKEN_4_TINT);
	EXPECT_LT(b.red, a.red);
	EXPECT_GT(tint_color(panel, B_LIGHTEN_1_TINT).red, 216);
	EXPECT_EQ(tint_color(make_color(10, 20, 30, 40), B_NO_TINT).alpha, 40);
}
