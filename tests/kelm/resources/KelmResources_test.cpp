#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include <Bitmap.h>
#include <ByteOrder.h>
#include <DataIO.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <Resources.h>
#include <TranslationUtils.h>

namespace {

// The resources that the built Kelm executable carries.
class KelmResourcesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::string path = std::string(KELM_BUILD_DIR) + "/bin/Kelm";
		ASSERT_EQ(fResources.SetTo(path.c_str()), B_OK) << path;
	}

	std::string Data(type_code type, int32 id)
	{
		size_t size = 0;
		const void* data = fResources.LoadResource(type, id, &size);
		return data != NULL ? std::string((const char*)data, size) : std::string();
	}

	BResources fResources;
};

TEST_F(KelmResourcesTest, TableInItsOrder)
{
	struct Entry
	{
		type_code type;
		int32 id;
		const char* name;
		size_t size; // 0: any
	};
	const Entry expected[] = {
	    {'ICON', 101, "BEOS:L:STD_ICON", 1024},
	    {'MICN', 101, "BEOS:M:STD_ICON", 256},
	    {'MSGG', 1, "BEOS:FILE_TYPES", 0},
	    {'MIMS', 1, "BEOS:APP_SIG", sizeof("application/x-vnd.Merrow58-Kelm")},
	    {'MIMS', 2, "BEOS:TYPE", sizeof("application/x-vnd.Be-elfexecutable")},
	    {'APPV', 1, "BEOS:APP_VERSION", 680},
	    {'APPF', 1, "BEOS:APP_FLAGS", 4},
	    {'bits', 1, "splashscreen", 0},
	};

	// The toolbar bitmaps may sit between the flags and the picture; everything else keeps
	// the table's order.
	size_t next = 0;
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	for (int32 i = 0; fResources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		if (type == 'BBMP') {
			EXPECT_EQ(strncmp(name, "Image:", 6), 0) << name;
			continue;
		}
		ASSERT_LT(next, sizeof(expected) / sizeof(expected[0])) << "extra resource " << name;
		const Entry& e = expected[next++];
		SCOPED_TRACE(e.name);
		EXPECT_EQ(type, e.type);
		EXPECT_EQ(id, e.id);
		EXPECT_STREQ(name, e.name);
		if (e.size != 0) {
			EXPECT_EQ(size, e.size);
		}
	}
	EXPECT_EQ(next, sizeof(expected) / sizeof(expected[0]));
}

TEST_F(KelmResourcesTest, Identity)
{
	EXPECT_EQ(Data('MIMS', 1), std::string("application/x-vnd.Merrow58-Kelm", 32));
	EXPECT_EQ(Data('MIMS', 2), std::string("application/x-vnd.Be-elfexecutable", 35));
	EXPECT_EQ(Data('APPF', 1), std::string(4, '\0'));

	std::string types = Data('MSGG', 1);
	BMessage message;
	ASSERT_EQ(message.Unflatten(types.data(), types.size()), B_OK);
	const char* expected[] = {"text/x-source-code", "text/x-makefile", "text/plain"};
	type_code type;
	int32 count = 0;
	ASSERT_EQ(message.GetInfo("types", &type, &count), B_OK);
	EXPECT_EQ(type, (type_code)B_STRING_TYPE);
	ASSERT_EQ(count, 3);
	for (int32 i = 0; i < count; i++) {
		const char* text = NULL;
		ASSERT_EQ(message.FindString("types", i, &text), B_OK);
		EXPECT_STREQ(text, expected[i]);
	}
}

TEST_F(KelmResourcesTest, VersionRecords)
{
	std::string data = Data('APPV', 1);
	ASSERT_EQ(data.size(), 680u);
	const uint32 numbers[5] = {0, 0, 2, 3, 0};
	for (int i = 0; i < 5; i++) {
		uint32 value;
		memcpy(&value, data.data() + i * 4, 4);
		EXPECT_EQ(B_LENDIAN_TO_HOST_INT32(value), numbers[i]) << i;
	}
	EXPECT_STREQ(data.data() + 20, "Kelm Development Studio");
	std::string longText(data.data() + 84);
	EXPECT_EQ(longText.rfind("Copyright", 0), 0u) << longText;
	EXPECT_EQ(data.substr(340), std::string(340, '\0'));
}

// The icons are real pictures: mostly drawn, with a transparent surround.
TEST_F(KelmResourcesTest, IconsAreDrawn)
{
	struct Case
	{
		type_code type;
		int size;
	};
	for (const Case& c : {Case{'ICON', 32}, Case{'MICN', 16}}) {
		std::string icon = Data(c.type, 101);
		ASSERT_EQ(icon.size(), size_t(c.size * c.size));
		int transparent = 0;
		for (unsigned char index : icon)
			transparent += index == B_TRANSPARENT_MAGIC_CMAP8;
		EXPECT_GT(transparent, 0);
		EXPECT_LT(transparent, c.size * c.size / 2);
	}
}

TEST_F(KelmResourcesTest, SplashIsA242By300Jpeg)
{
	std::string jpeg = Data('bits', 1);
	ASSERT_GT(jpeg.size(), 4u);
	EXPECT_EQ(jpeg.substr(0, 3), "\xff\xd8\xff");
	BMemoryIO io(jpeg.data(), jpeg.size());
	BBitmap* picture = BTranslationUtils::GetBitmap(&io);
	ASSERT_NE(picture, nullptr);
	EXPECT_EQ(picture->Bounds(), BRect(0, 0, 241, 299));
	delete picture;
}

} // namespace
