// File types guessed from names and contents, the installed types, update_mime_info().
#include <Entry.h>
#include <Message.h>
#include <Mime.h>
#include <Node.h>
#include <NodeInfo.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "platform/storage/TempFolder.h"

namespace {

const char kPng[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";

std::string
type_of(const std::string& path)
{
	BNode node(path.c_str());
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH] = "";
	if (info.GetType(type) != B_OK)
		return "";
	return type;
}

TEST(MimeGuess, ByNameContentsAndKind)
{
	TempFolder temp;
	BMimeType type;
	struct Case {
		const char* name;
		const char* expected;
	} byName[] = {
		{"picture.png", "image/png"},
		{"/some/folder/page.html", "text/html"},
		{"notes.txt", "text/plain"},
	};
	for (const Case& c : byName) {
		ASSERT_EQ(BMimeType::GuessMimeType(c.name, &type), B_OK) << c.name;
		EXPECT_STREQ(type.Type(), c.expected) << c.name;
	}

	ASSERT_EQ(BMimeType::GuessMimeType(kPng, sizeof(kPng) - 1, &type), B_OK);
	EXPECT_STREQ(type.Type(), "image/png");
	const char noise[] = {0x00, 0x13, 0x7f, (char)0xfe, 0x01, 0x02};
	ASSERT_EQ(BMimeType::GuessMimeType(noise, sizeof(noise), &type), B_OK);
	EXPECT_STREQ(type.Type(), "application/octet-stream");

	// A file's contents count where its name says nothing.
	std::string png = temp.Write("no-extension", std::string(kPng, sizeof(kPng) - 1));
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(png.c_str(), &ref), B_OK);
	ASSERT_EQ(BMimeType::GuessMimeType(&ref, &type), B_OK);
	EXPECT_STREQ(type.Type(), "image/png");

	temp.Make("folder");
	ASSERT_EQ(get_ref_for_path((temp.Path() + "/folder").c_str(), &ref), B_OK);
	ASSERT_EQ(BMimeType::GuessMimeType(&ref, &type), B_OK);
	EXPECT_STREQ(type.Type(), "application/x-vnd.Be-directory");

	EXPECT_EQ(BMimeType::GuessMimeType((const char*)NULL, &type), B_BAD_VALUE);
	ASSERT_EQ(get_ref_for_path((temp.Path() + "/missing").c_str(), &ref), B_OK);
	EXPECT_EQ(BMimeType::GuessMimeType(&ref, &type), B_ENTRY_NOT_FOUND);
}

bool
has(const BMessage& message, const char* field, const char* value)
{
	const char* item;
	for (int32 i = 0; message.FindString(field, i, &item) == B_OK; i++) {
		if (strcmp(item, value) == 0)
			return true;
	}
	return false;
}

TEST(MimeGuess, InstalledTypes)
{
	BMessage all;
	ASSERT_EQ(BMimeType::GetInstalledTypes(&all), B_OK);
	EXPECT_TRUE(has(all, "types", "text/plain"));
	EXPECT_TRUE(has(all, "types", "image/png"));

	BMessage images;
	ASSERT_EQ(BMimeType::GetInstalledTypes("image", &images), B_OK);
	EXPECT_TRUE(has(images, "types", "image/png"));
	EXPECT_FALSE(has(images, "types", "text/plain"));
	const char* item;
	for (int32 i = 0; images.FindString("types", i, &item) == B_OK; i++)
		EXPECT_EQ(strncmp(item, "image/", 6), 0) << item;

	BMessage supers;
	ASSERT_EQ(BMimeType::GetInstalledSupertypes(&supers), B_OK);
	EXPECT_TRUE(has(supers, "super_types", "text"));
	EXPECT_TRUE(has(supers, "super_types", "image"));
	EXPECT_EQ(BMimeType::GetInstalledTypes("image/png", &images), B_BAD_VALUE);
}

TEST(MimeGuess, UpdateMimeInfoTypesUntypedFiles)
{
	TempFolder temp;
	std::string top = temp.Write("page.html", "<html><body></body></html>");
	std::string deep = temp.Write("sub/deeper/picture.png", std::string(kPng, sizeof(kPng) - 1));
	std::string typed = temp.Write("kept.txt", "plain");
	{
		BNode node(typed.c_str());
		BNodeInfo info(&node);
		if (info.SetType("text/x-kelm-kept") != B_OK)
			GTEST_SKIP() << "no user attributes here";
	}

	// Not recursive: only the folder's own files.
	ASSERT_EQ(update_mime_info(temp.Path().c_str(), false, true, false), B_OK);
	EXPECT_EQ(type_of(top), "text/html");
	EXPECT_EQ(type_of(deep), "");
	EXPECT_EQ(type_of(typed), "text/x-kelm-kept");

	ASSERT_EQ(update_mime_info(temp.Path().c_str(), true, true, false), B_OK);
	EXPECT_EQ(type_of(deep), "image/png");
	EXPECT_EQ(type_of(typed), "text/x-kelm-kept");

	// Forced, every file is looked at again.
	ASSERT_EQ(update_mime_info(typed.c_str(), false, true, true), B_OK);
	EXPECT_EQ(type_of(typed), "text/plain");

	EXPECT_EQ(update_mime_info((temp.Path() + "/missing").c_str(), true, true, false),
		B_ENTRY_NOT_FOUND);
	EXPECT_EQ(update_mime_info(NULL, true, true, false), B_NOT_SUPPORTED);
}

} // namespace
