// Pictures from files and streams into B_RGBA32 bitmaps; damaged and oversized pictures.
#include <Bitmap.h>
#include <DataIO.h>
#include <Entry.h>
#include <TranslationUtils.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/RefPath.h"
#include "translation/ImageDecoder.h"

namespace {

std::string
DataPath(const char* leaf)
{
	return std::string(KELM_TEST_DATA) + "/" + leaf;
}

std::vector<uint8> ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file in a private temporary folder, removed with the fixture.
class ImageFiles : public ::testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/translation-test-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		fDir = pattern;
	}
	void TearDown() override { std::system(("rm -rf '" + fDir + "'").c_str()); }

	std::string Write(const char* leaf, const std::vector<uint8>& data)
	{
		std::string path = fDir + "/" + leaf;
		FILE* file = fopen(path.c_str(), "wb");
		EXPECT_NE(file, nullptr);
		if (file != nullptr) {
			if (!data.empty())
				fwrite(data.data(), 1, data.size(), file);
			fclose(file);
		}
		return path;
	}

	std::string fDir;
};

uint32
Crc32(const uint8* data, size_t size)
{
	uint32 crc = 0xffffffffu;
	for (size_t i = 0; i < size; i++) {
		crc ^= data[i];
		for (int k = 0; k < 8; k++)
			crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
	}
	return ~crc;
}

void
PutBigEndian32(uint8* at, uint32 value)
{
	at[0] = uint8(value >> 24);
	at[1] = uint8(value >> 16);
	at[2] = uint8(value >> 8);
	at[3] = uint8(value);
}

// The PNG with its header claiming another size, checksum fixed so only the size is wrong.
std::vector<uint8>
PngClaiming(uint32 width, uint32 height)
{
	std::vector<uint8> png = ReadFile(DataPath("pixels.png"));
	// Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, CRC.
	PutBigEndian32(&png[16], width);
	PutBigEndian32(&png[20], height);
	PutBigEndian32(&png[29], Crc32(&png[12], 17));
	return png;
}

std::vector<uint8>
JpegClaiming(uint16 width, uint16 height)
{
	std::vector<uint8> jpeg = ReadFile(DataPath("flat.jpg"));
	for (size_t i = 2; i + 9 < jpeg.size(); i++) {
		if (jpeg[i] == 0xff && (jpeg[i + 1] == 0xc0 || jpeg[i + 1] == 0xc2)) {
			jpeg[i + 5] = uint8(height >> 8);
			jpeg[i + 6] = uint8(height);
			jpeg[i + 7] = uint8(width >> 8);
			jpeg[i + 8] = uint8(width);
			return jpeg;
		}
	}
	ADD_FAILURE() << "no frame header in flat.jpg";
	return jpeg;
}

} // namespace

TEST(ImageDecoding, PngKeepsEveryPixelAndItsAlpha)
{
	std::unique_ptr<BBitmap> bitmap(
		BTranslationUtils::GetBitmapFile(DataPath("pixels.png").c_str()));
	ASSERT_NE(bitmap, nullptr);
	EXPECT_EQ(bitmap->ColorSpace(), B_RGBA32);
	EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 2, 1));
	// B, G, R, A per pixel: red, lime, blue / transparent white, black, half blue.
	const uint8 expected[2][12] = {
		{0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255},
		{255, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 127},
	};
	const uint8* bits = static_cast<const uint8*>(bitmap->Bits());
	for (int row = 0; row < 2; row++) {
		for (int i = 0; i < 12; i++)
			EXPECT_EQ(bits[row * bitmap->BytesPerRow() + i], expected[row][i])
				<< "row " << row << " byte " << i;
	}
}

TEST(ImageDecoding, JpegBecomesOpaqueRgba)
{
	std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmapFile(DataPath("flat.jpg").c_str()));
	ASSERT_NE(bitmap, nullptr);
	EXPECT_EQ(bitmap->ColorSpace(), B_RGBA32);
	EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 15, 7));
	const uint8* bits = static_cast<const uint8*>(bitmap->Bits());
	for (int y = 0; y < 8; y++) {
		for (int x = 0; x < 16; x++) {
			const uint8* p = bits + y * bitmap->BytesPerRow() + x * 4;
			// #3080c0 after lossy compression.
			EXPECT_NEAR(p[0], 0xc0, 3);
			EXPECT_NEAR(p[1], 0x80, 3);
			EXPECT_NEAR(p[2], 0x30, 3);
			EXPECT_EQ(p[3], 255);
		}
	}
}

TEST(ImageDecoding, RefNamesTheFile)
{
	entry_ref ref;
	ASSERT_EQ(BPrivate::ref_from_path(DataPath("flat.jpg").c_str(), &ref), B_OK);
	std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmap(&ref));
	ASSERT_NE(bitmap, nullptr);
	EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 15, 7));
	EXPECT_EQ(BTranslationUtils::GetBitmap((const entry_ref*)NULL), nullptr);
}

TEST(ImageDecoding, StreamReadsFromItsPosition)
{
	std::vector<uint8> data(7, 'x');
	std::vector<uint8> png = ReadFile(DataPath("pixels.png"));
	data.insert(data.end(), png.begin(), png.end());
	BMemoryIO stream(data.data(), data.size());
	stream.Seek(7, SEEK_SET);
	std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmap(&stream));
	ASSERT_NE(bitmap, nullptr);
	EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 2, 1));
}

TEST_F(ImageFiles, DamagedOrForeignFilesGiveNoBitmap)
{
	std::vector<uint8> png = ReadFile(DataPath("pixels.png"));
	std::vector<uint8> jpeg = ReadFile(DataPath("flat.jpg"));
	std::vector<uint8> pngBadPixels = png;
	pngBadPixels[pngBadPixels.size() - 16] ^= 0x55; // inside IDAT: checksum mismatch
	std::vector<uint8> jpegNoEnd(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3);
	const struct {
		const char* name;
		std::vector<uint8> data;
	} cases[] = {
		{"empty", {}},
		{"text", {'h', 'e', 'l', 'l', 'o', '\n'}},
		{"png signature only", std::vector<uint8>(png.begin(), png.begin() + 8)},
		{"png cut in half", std::vector<uint8>(png.begin(), png.begin() + png.size() / 2)},
		{"png with damaged pixels", pngBadPixels},
		{"jpeg markers only", {0xff, 0xd8, 0xff, 0xd9}},
		{"jpeg cut short", jpegNoEnd},
		{"jpeg claiming more pixels than it holds", JpegClaiming(1024, 1024)},
	};
	for (const auto& c : cases) {
		std::string path = Write("picture", c.data);
		BBitmap* bitmap = BTranslationUtils::GetBitmapFile(path.c_str());
		EXPECT_EQ(bitmap, nullptr) << c.name;
		delete bitmap;
		BPrivate::DecodedImage image;
		EXPECT_NE(BPrivate::decode_image_pixels(c.data.data(), c.data.size(), &image), B_OK)
			<< c.name;
		EXPECT_TRUE(image.pixels.empty()) << c.name;
	}
	EXPECT_EQ(BTranslationUtils::GetBitmapFile((fDir + "/missing.png").c_str()), nullptr);
	EXPECT_EQ(BTranslationUtils::GetBitmapFile(fDir.c_str()), nullptr);
	EXPECT_EQ(BTranslationUtils::GetBitmapFile(NULL), nullptr);
	EXPECT_EQ(BTranslationUtils::GetBitmapFile(""), nullptr);
}

TEST(ImageDecoding, HugeDimensionsAreRefusedBeforeDecoding)
{
	const struct {
		const char* name;
		std::vector<uint8> data;
	} cases[] = {
		{"png 100000 x 100000", PngClaiming(100000, 100000)},
		{"png 20000 x 1", PngClaiming(20000, 1)},
		{"png 8000 x 8000", PngClaiming(8000, 8000)},
		{"png 0 x 5", PngClaiming(0, 5)},
		{"jpeg 65000 x 65000", JpegClaiming(65000, 65000)},
		{"jpeg 16385 x 1", JpegClaiming(16385, 1)},
	};
	for (const auto& c : cases) {
		BPrivate::DecodedImage image;
		EXPECT_EQ(BPrivate::decode_image_pixels(c.data.data(), c.data.size(), &image), B_BAD_DATA)
			<< c.name;
		EXPECT_TRUE(image.pixels.empty()) << c.name;
		EXPECT_EQ(BPrivate::decode_image(c.data.data(), c.data.size()), nullptr) << c.name;
	}
	// The unpatched pictures decode, so the refusals above come from the sizes alone.
	std::vector<uint8> png = PngClaiming(3, 2);
	BPrivate::DecodedImage image;
	EXPECT_EQ(BPrivate::decode_image_pixels(png.data(), png.size(), &image), B_OK);
	EXPECT_EQ(image.width, 3u);
	EXPECT_EQ(image.pixels.size(), 3u * 2 * 4);
}
