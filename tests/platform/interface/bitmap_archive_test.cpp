// BBitmap to and from a BMessage archive, through its flattened form, and rejection
// of archives whose fields do not describe a bitmap.
#include <Archivable.h>
#include <Bitmap.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <math.h>
#include <memory>
#include <string.h>
#include <vector>

namespace {

BMessage
Archive(const BBitmap& bitmap)
{
	BMessage archive;
	EXPECT_EQ(bitmap.Archive(&archive), B_OK);
	return archive;
}

// A valid 4x3 CMAP8 archive with one field changed by `edit`.
template <class Edit>
std::unique_ptr<BBitmap>
InstantiateEdited(Edit edit)
{
	BBitmap bitmap(BRect(0, 0, 3, 2), B_CMAP8);
	BMessage archive = Archive(bitmap);
	edit(archive);
	return std::unique_ptr<BBitmap>((BBitmap*)BBitmap::Instantiate(&archive));
}

} // namespace

TEST(BitmapArchive, RoundTripThroughAFlattenedMessage)
{
	BBitmap bitmap(BRect(0, 0, 15, 15), B_RGBA32);
	uint8* bits = (uint8*)bitmap.Bits();
	for (int32 i = 0; i < bitmap.BitsLength(); i++)
		bits[i] = (uint8)(i * 13 + 1);
	BMessage archive = Archive(bitmap);

	const char* className = nullptr;
	ASSERT_EQ(archive.FindString("class", &className), B_OK);
	EXPECT_STREQ(className, "BBitmap");
	BRect frame;
	int32 space = 0, rowBytes = 0;
	EXPECT_EQ(archive.FindRect("_frame", &frame), B_OK);
	EXPECT_EQ(frame, BRect(0, 0, 15, 15));
	EXPECT_EQ(archive.FindInt32("_cspace", &space), B_OK);
	EXPECT_EQ(space, B_RGBA32);
	EXPECT_EQ(archive.FindInt32("_rowbytes", &rowBytes), B_OK);
	EXPECT_EQ(rowBytes, 64);
	int32 flags = -1;
	EXPECT_EQ(archive.FindInt32("_bmflags", &flags), B_OK);

	ssize_t size = archive.FlattenedSize();
	ASSERT_GT(size, 0);
	std::vector<char> flat(size);
	ASSERT_EQ(archive.Flatten(flat.data(), size), B_OK);
	BMessage restored;
	ASSERT_EQ(restored.Unflatten(flat.data(), size), B_OK);

	std::unique_ptr<BArchivable> object(instantiate_object(&restored));
	BBitmap* copy = dynamic_cast<BBitmap*>(object.get());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->Bounds(), bitmap.Bounds());
	EXPECT_EQ(copy->ColorSpace(), B_RGBA32);
	EXPECT_EQ(copy->BytesPerRow(), 64);
	ASSERT_EQ(copy->BitsLength(), bitmap.BitsLength());
	EXPECT_EQ(memcmp(copy->Bits(), bitmap.Bits(), bitmap.BitsLength()), 0);
}

TEST(BitmapArchive, RoundTripKeepsPaddedRows)
{
	BBitmap bitmap(BRect(0, 0, 4, 1), 0, B_CMAP8, 12);
	memset(bitmap.Bits(), 42, bitmap.BitsLength());
	BMessage archive = Archive(bitmap);
	BBitmap copy(&archive);
	ASSERT_EQ(copy.InitCheck(), B_OK);
	EXPECT_EQ(copy.BytesPerRow(), 12);
	EXPECT_EQ(memcmp(copy.Bits(), bitmap.Bits(), 24), 0);
}

TEST(BitmapArchive, RejectsArchivesThatDoNotDescribeABitmap)
{
	struct Case {
		const char* name;
		void (*edit)(BMessage& archive);
	} cases[] = {
		{"another class", [](BMessage& a) { a.ReplaceString("class", "BView"); }},
		{"no frame", [](BMessage& a) { a.RemoveName("_frame"); }},
		{"no colour space", [](BMessage& a) { a.RemoveName("_cspace"); }},
		{"no row bytes", [](BMessage& a) { a.RemoveName("_rowbytes"); }},
		{"no data", [](BMessage& a) { a.RemoveName("_data"); }},
		{"data of another type",
			[](BMessage& a) {
				a.RemoveName("_data");
				a.AddString("_data", "pixels");
			}},
		{"inverted frame", [](BMessage& a) { a.ReplaceRect("_frame", BRect(3, 3, 0, 0)); }},
		{"NaN frame", [](BMessage& a) { a.ReplaceRect("_frame", BRect(0, 0, NAN, 2)); }},
		{"huge frame", [](BMessage& a) { a.ReplaceRect("_frame", BRect(0, 0, 1e9, 1e9)); }},
		{"frame larger than the data", [](BMessage& a) { a.ReplaceRect("_frame", BRect(0, 0, 3, 3)); }},
		{"unknown colour space", [](BMessage& a) { a.ReplaceInt32("_cspace", 0x7777); }},
		{"wider colour space than the data", [](BMessage& a) { a.ReplaceInt32("_cspace", B_RGB32); }},
		{"rows shorter than the width", [](BMessage& a) { a.ReplaceInt32("_rowbytes", 3); }},
		{"negative row bytes", [](BMessage& a) { a.ReplaceInt32("_rowbytes", -4); }},
		{"rows longer than the data", [](BMessage& a) { a.ReplaceInt32("_rowbytes", 8); }},
		{"data shorter than the rows",
			[](BMessage& a) {
				uint8 data[5] = {0};
				a.RemoveName("_data");
				a.AddData("_data", B_RAW_TYPE, data, sizeof(data));
			}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(InstantiateEdited(c.edit), nullptr);
	}
	// The unedited archive is good, so each case above fails for its own reason.
	EXPECT_NE(InstantiateEdited([](BMessage&) {}), nullptr);
}

TEST(BitmapArchive, ConstructorReportsABadArchive)
{
	BMessage empty;
	BBitmap bitmap(&empty);
	EXPECT_EQ(bitmap.InitCheck(), B_BAD_DATA);
	EXPECT_EQ(bitmap.Bits(), nullptr);
	EXPECT_EQ(instantiate_object(&empty), nullptr);
	BMessage unknown;
	unknown.AddString("class", "NoSuchClass");
	EXPECT_EQ(instantiate_object(&unknown), nullptr);
	EXPECT_FALSE(validate_instantiation(&unknown, "BBitmap"));
}
