// The built-in translators: bitmaps written as PNG and JPEG and read back, and the
// translator bitmap stream between them.
#include <Bitmap.h>
#include <BitmapStream.h>
#include <DataIO.h>
#include <TranslatorRoster.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// A 5 x 3 bitmap whose every pixel differs.
BBitmap*
test_bitmap()
{
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 4, 2), B_RGBA32);
	for (int32 y = 0; y < 3; y++) {
		uint8* row = (uint8*)bitmap->Bits() + y * bitmap->BytesPerRow();
		for (int32 x = 0; x < 5; x++) {
			row[x * 4 + 0] = (uint8)(40 * x);
			row[x * 4 + 1] = (uint8)(80 * y);
			row[x * 4 + 2] = (uint8)(200 - 30 * x);
			row[x * 4 + 3] = 255;
		}
	}
	return bitmap;
}

BBitmap*
bitmap_from(BPositionIO* source, translator_info* seen = nullptr)
{
	BTranslatorRoster* roster = BTranslatorRoster::Default();
	source->Seek(0, SEEK_SET);
	translator_info info;
	if (roster->Identify(source, NULL, &info) != B_OK)
		return nullptr;
	if (seen != nullptr)
		*seen = info;
	BBitmapStream bits;
	if (roster->Translate(source, &info, NULL, &bits, B_TRANSLATOR_BITMAP) != B_OK)
		return nullptr;
	BBitmap* bitmap = nullptr;
	bits.DetachBitmap(&bitmap);
	return bitmap;
}

TEST(TranslatorRoster, WritesAndReadsPngAndJpeg)
{
	BTranslatorRoster* roster = BTranslatorRoster::Default();
	struct Case {
		uint32 format;
		const char* mime;
		int tolerance;
	} cases[] = {{B_PNG_FORMAT, "image/png", 0}, {B_JPEG_FORMAT, "image/jpeg", 40}};
	for (const Case& c : cases) {
		BBitmapStream stream(test_bitmap());
		BMallocIO file;
		ASSERT_EQ(roster->Translate(&stream, NULL, NULL, &file, c.format), B_OK) << c.mime;

		translator_info info;
		BBitmap* back = bitmap_from(&file, &info);
		ASSERT_NE(back, nullptr) << c.mime;
		EXPECT_EQ(info.type, c.format);
		EXPECT_STREQ(info.MIME, c.mime);
		EXPECT_EQ(info.group, (uint32)B_TRANSLATOR_BITMAP);
		EXPECT_EQ(back->Bounds(), BRect(0, 0, 4, 2));
		BBitmap* original = test_bitmap();
		for (int32 y = 0; y < 3; y++) {
			const uint8* a = (const uint8*)original->Bits() + y * original->BytesPerRow();
			const uint8* b = (const uint8*)back->Bits() + y * back->BytesPerRow();
			for (int32 i = 0; i < 5 * 4; i++)
				EXPECT_NEAR(a[i], b[i], c.tolerance) << c.mime << " row " << y << " byte " << i;
		}
		delete original;
		delete back;
	}
}

TEST(TranslatorRoster, ListsItsTranslatorsAndRefusesOtherData)
{
	BTranslatorRoster* roster = BTranslatorRoster::Default();
	translator_id* ids = nullptr;
	int32 count = 0;
	ASSERT_EQ(roster->GetAllTranslators(&ids, &count), B_OK);
	ASSERT_EQ(count, 2);
	for (int32 i = 0; i < count; i++) {
		const char* name;
		const char* info;
		int32 version;
		EXPECT_EQ(roster->GetTranslatorInfo(ids[i], &name, &info, &version), B_OK);
		const translation_format* formats;
		int32 formatCount;
		ASSERT_EQ(roster->GetInputFormats(ids[i], &formats, &formatCount), B_OK);
		EXPECT_EQ(formatCount, 2);
	}
	delete[] ids;
	EXPECT_EQ(roster->AddTranslators(NULL), B_OK);
	EXPECT_EQ(roster->AddTranslators("/some/add-ons"), B_NOT_SUPPORTED);

	BMemoryIO text("just some text", 14);
	translator_info info;
	EXPECT_EQ(roster->Identify(&text, NULL, &info), B_NO_TRANSLATOR);
	BMallocIO out;
	EXPECT_EQ(roster->Translate(&text, NULL, NULL, &out, B_PNG_FORMAT), B_NO_TRANSLATOR);
	// A PNG header on damaged data reads as no image, not as a picture.
	BMemoryIO damaged("\x89PNG\r\n\x1a\nbroken", 14);
	EXPECT_EQ(roster->Translate(&damaged, NULL, NULL, &out, B_TRANSLATOR_BITMAP), B_ILLEGAL_DATA);
	BBitmapStream stream(test_bitmap());
	EXPECT_EQ(roster->Translate(&stream, NULL, NULL, &out, B_GIF_FORMAT), B_NO_TRANSLATOR);
}

TEST(BitmapStream, HeaderThenPixelsAndNothingBeyond)
{
	BBitmap* original = test_bitmap();
	BBitmapStream source(original);
	EXPECT_EQ(source.Size(), 32 + original->BitsLength());
	std::string bytes(source.Size(), '\0');
	ASSERT_EQ(source.ReadAt(0, bytes.data(), bytes.size()), (ssize_t)bytes.size());
	EXPECT_EQ(bytes.compare(0, 4, "bits"), 0);

	// Written in small pieces, the stream builds the same bitmap.
	BBitmapStream copy;
	for (size_t at = 0; at < bytes.size(); at += 7) {
		size_t length = std::min<size_t>(7, bytes.size() - at);
		ASSERT_EQ(copy.WriteAt(at, bytes.data() + at, length), (ssize_t)length);
	}
	BBitmap* built = nullptr;
	ASSERT_EQ(copy.DetachBitmap(&built), B_OK);
	EXPECT_EQ(memcmp(built->Bits(), original->Bits(), original->BitsLength()), 0);
	EXPECT_EQ(copy.DetachBitmap(&built), B_ERROR);
	delete built;

	BBitmapStream beyond;
	ASSERT_EQ(beyond.WriteAt(0, bytes.data(), 32), 32);
	EXPECT_EQ(beyond.WriteAt(32 + original->BitsLength(), "x", 1), B_BAD_VALUE);

	struct Damage {
		size_t offset;
		uint8 value;
	} damages[] = {{0, 'X'}, {12, 0xc0}, {20, 0x7f}, {28, 0x01}, {24, 0x55}};
	for (const Damage& d : damages) {
		std::string bad = bytes.substr(0, 32);
		bad[d.offset] = (char)d.value;
		BBitmapStream stream;
		EXPECT_EQ(stream.WriteAt(0, bad.data(), bad.size()), B_BAD_DATA) << d.offset;
		BBitmap* none = nullptr;
		EXPECT_EQ(stream.DetachBitmap(&none), B_ERROR);
	}
}

} // namespace
