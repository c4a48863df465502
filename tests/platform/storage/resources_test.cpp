#include <Bitmap.h>
#include <File.h>
#include <Message.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/TempFolder.h"
#include "storage/ResourceArchive.h"

namespace {

const std::string kBin = std::string(KELM_BUILD_DIR) + "/bin/";

std::string
copy_sample(const TempFolder& temp, const char* name)
{
	std::string copy = temp.Path() + "/" + name;
	std::filesystem::copy_file(kBin + "kelm-rc-sample", copy);
	chmod(copy.c_str(), 0755);
	return copy;
}

TEST(Resources, BuildStepAttachesTheArchiveToTheExecutable)
{
	// kelm-rc-sample is built with kelm_add_resources; it prints what AppResources() holds.
	std::string output;
	ASSERT_EQ(run_program({kBin + "kelm-rc-sample"}, &output), 0) << output;
	EXPECT_NE(output.find("4d494d53 1 \"BEOS:APP_SIG\" 32 "), std::string::npos) << output;

	BResources resources((kBin + "kelm-rc-sample").c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	size_t size;
	const char* signature = (const char*)resources.LoadResource('MIMS', "BEOS:APP_SIG", &size);
	ASSERT_NE(signature, nullptr);
	EXPECT_EQ(std::string(signature, size), std::string("application/x-vnd.Kelm-RcSample\0", 32));

	const void* types = resources.LoadResource('MSGG', 1, &size);
	ASSERT_NE(types, nullptr);
	BMessage message;
	ASSERT_EQ(message.Unflatten((const char*)types, size), B_OK);
	const char* type;
	EXPECT_EQ(message.FindString("types", 0, &type), B_OK);
	EXPECT_STREQ(type, "text/x-source-code");
	EXPECT_EQ(message.FindString("types", 1, &type), B_OK);
	EXPECT_STREQ(type, "text/plain");

	const int32* numbers = (const int32*)resources.LoadResource('LONG', 7, &size);
	ASSERT_EQ(size, 12u);
	EXPECT_EQ(numbers[0], 1);
	EXPECT_EQ(numbers[1], -2);
	EXPECT_EQ(numbers[2], 16);

	// The order of the description is kept.
	type_code found;
	int32 id;
	const char* name;
	ASSERT_TRUE(resources.GetResourceInfo(3, &found, &id, &name, &size));
	EXPECT_EQ(found, (type_code)'RAWT');
	EXPECT_EQ(id, -3);
	EXPECT_STREQ(name, "raw \"quoted\"");
	EXPECT_EQ(size, 3u);
	EXPECT_FALSE(resources.GetResourceInfo(5, &found, &id, &name, &size));
}

TEST(Resources, CompilerRoundTripThroughARunningExecutable)
{
	TempFolder temp;
	temp.Write("data/blob bin", std::string("\0\1\2blob", 7));
	std::string picture = temp.Path() + "/data/pic.png";
	std::string output;
	bool havePicture
		= run_program({"convert", "-size", "16x16", "xc:#ff000080", picture}, &output) == 0;
	std::string description = "# every kind\n"
							  "'CSTR' 1 \"greeting\" string \"hello \" \"world\\n\"\n"
							  "'RAWT' 2 \"blob\" file \"data/blob bin\"\n"
							  "'RAWT' 3 - hex \"de ad\" \"be ef\"\n"
							  "'MSGG' 4 \"msg\" message 'abcd' int32:n 42 bool:b true\n";
	if (havePicture)
		description += "'BBMP' 5 \"Image:Red\" image data/pic.png\n";
	std::string descriptionPath = temp.Write("res.rdef", description);
	std::string archive = temp.Path() + "/out.rsrc";
	std::string depfile = temp.Path() + "/out.d";
	ASSERT_EQ(run_program({kBin + "kelm-rc", "-o", archive, "-d", depfile, descriptionPath},
				  &output),
		0)
		<< output;
	EXPECT_NE(TempFolder::Read(depfile).find("data/blob\\ bin"), std::string::npos);

	// Attaching twice replaces the first archive instead of piling up.
	std::string program = copy_sample(temp, "program");
	ASSERT_EQ(run_program({kBin + "kelm-rc", "--attach", program, archive}, &output), 0) << output;
	struct stat once;
	ASSERT_EQ(stat(program.c_str(), &once), 0);
	ASSERT_EQ(run_program({kBin + "kelm-rc", "--attach", program, archive}, &output), 0) << output;
	struct stat twice;
	ASSERT_EQ(stat(program.c_str(), &twice), 0);
	EXPECT_EQ(once.st_size, twice.st_size);

	ASSERT_EQ(run_program({program}, &output), 0) << output;
	EXPECT_EQ(output.find("BEOS:APP_SIG"), std::string::npos) << output;
	EXPECT_NE(output.find("\"greeting\" 13 "), std::string::npos) << output;

	BFile file(program.c_str(), B_READ_ONLY);
	BResources resources(&file);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	size_t size;
	const char* greeting = (const char*)resources.LoadResource('CSTR', 1, &size);
	ASSERT_NE(greeting, nullptr);
	EXPECT_EQ(std::string(greeting, size), std::string("hello world\n\0", 13));
	const char* blob = (const char*)resources.LoadResource('RAWT', "blob", &size);
	EXPECT_EQ(std::string(blob, size), std::string("\0\1\2blob", 7));
	const uint8* hex = (const uint8*)resources.LoadResource('RAWT', 3, &size);
	ASSERT_EQ(size, 4u);
	EXPECT_EQ(hex[0], 0xde);
	EXPECT_EQ(hex[3], 0xef);
	EXPECT_TRUE(resources.HasResource('MSGG', "msg"));
	EXPECT_FALSE(resources.HasResource('MSGG', "nope"));
	EXPECT_FALSE(resources.HasResource('MSGG', 5));

	int32 id;
	const char* name;
	EXPECT_TRUE(resources.GetResourceInfo((type_code)'RAWT', 1, &id, &name, &size));
	EXPECT_EQ(id, 3);
	EXPECT_TRUE(resources.GetResourceInfo((type_code)'RAWT', (int32)2, &name, &size));
	EXPECT_STREQ(name, "blob");
	EXPECT_TRUE(resources.GetResourceInfo((type_code)'MSGG', "msg", &id, &size));
	EXPECT_EQ(id, 4);
	type_code type;
	EXPECT_TRUE(resources.GetResourceInfo(blob, &type, &id, &size, &name));
	EXPECT_EQ(type, (type_code)'RAWT');
	EXPECT_EQ(id, 2);

	if (!havePicture)
		GTEST_SKIP() << "ImageMagick's convert is missing; pictures not checked";
	const void* flat = resources.LoadResource('BBMP', "Image:Red", &size);
	ASSERT_NE(flat, nullptr);
	BMessage archived;
	ASSERT_EQ(archived.Unflatten((const char*)flat, size), B_OK);
	BBitmap bitmap(&archived);
	ASSERT_EQ(bitmap.InitCheck(), B_OK);
	EXPECT_EQ(bitmap.Bounds(), BRect(0, 0, 15, 15));
	EXPECT_EQ(bitmap.ColorSpace(), B_RGBA32);
	const uint8* pixel = (const uint8*)bitmap.Bits();
	EXPECT_EQ(pixel[2], 0xff); // B, G, R, A
	EXPECT_EQ(pixel[3], 0x80);
}

TEST(Resources, CompilerReportsTheLineOfABadDescription)
{
	const struct {
		const char* text;
		int line;
	} bad[] = {
		{"'ICO' 1 - string \"x\"", 2},
		{"'ICON' one - string \"x\"", 2},
		{"'ICON' 1 name string \"x\"", 2},
		{"'ICON' 1 - string unquoted", 2},
		{"'ICON' 1 - hex \"abc\"", 2},
		{"'ICON' 1 - file missing-file", 2},
		{"'ICON' 1 - image missing.png", 2},
		{"'ICON' 1 - unknown \"x\"", 2},
		{"'ICON' 1 - string \"unterminated", 2},
		{"'ICON' 1 - string \"a\"\n'ICON' 1 - string \"b\"", 3},
		{"'MSGG' 1 - message 0 float:x 1", 2},
	};
	for (const auto& c : bad) {
		SCOPED_TRACE(c.text);
		TempFolder temp;
		std::string description = temp.Write("bad.rdef", std::string("# first\n") + c.text + "\n");
		std::string output;
		EXPECT_EQ(run_program({kBin + "kelm-rc", "-o", temp.Path() + "/out", description},
					  &output),
			1);
		EXPECT_NE(output.find("bad.rdef:" + std::to_string(c.line) + ":"), std::string::npos)
			<< output;
		struct stat st;
		EXPECT_NE(stat((temp.Path() + "/out").c_str(), &st), 0);
	}
}

TEST(Resources, DamagedArchivesAreRefusedAndPlainFilesHaveNone)
{
	std::vector<BPrivate::ResourceItem> items = {
		{'ICON', 101, "BEOS:L:STD_ICON", std::string(1024, '\7')},
		{'MIMS', 1, "BEOS:APP_SIG", std::string("app/x\0", 6)},
	};
	std::string good;
	ASSERT_EQ(BPrivate::build_resource_archive(items, &good), B_OK);
	auto with = [&](size_t offset, char value) {
		std::string s = good;
		s[offset] = value;
		return s;
	};
	const std::string damaged[] = {
		good.substr(0, 11),
		good.substr(0, good.size() - 1),
		good + "x",
		with(0, 'k'),                 // magic
		with(4, 2),                   // version
		with(8, 3),                   // more entries than there are
		with(11, (char)0x7f),         // absurd entry count
		with(20, (char)0xff),         // name longer than the data
		with(23, 1),                  // name length beyond the limit
		with(12 + 12 + 3, '\0'),      // NUL inside a name
		with(12 + 12 + 15 + 3, 0x10), // data longer than the archive
	};
	TempFolder temp;
	for (const std::string& bad : damaged) {
		std::vector<BPrivate::ResourceItem> parsed;
		EXPECT_EQ(BPrivate::parse_resource_archive(bad.data(), bad.size(), &parsed), B_BAD_DATA);
		EXPECT_TRUE(parsed.empty());
		// Without its magic a file is simply one without resources.
		std::string path = temp.Write("damaged", bad);
		EXPECT_EQ(BResources(path.c_str()).InitCheck(), bad[0] == 'K' ? B_BAD_DATA : B_OK);
	}
	std::string duplicate;
	items.push_back(items[0]);
	EXPECT_EQ(BPrivate::build_resource_archive(items, &duplicate), B_BAD_VALUE);

	// A trailer whose numbers do not add up.
	std::string program = copy_sample(temp, "program");
	{
		BFile file(program.c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
		std::string trailer = std::string("KRSCTAIL") + std::string(8, '\xff') + std::string(8, 0);
		file.Write(trailer.data(), trailer.size());
	}
	EXPECT_EQ(BResources(program.c_str()).InitCheck(), B_BAD_DATA);

	BResources none(temp.Write("plain.txt", "just text").c_str());
	EXPECT_EQ(none.InitCheck(), B_OK);
	EXPECT_EQ(none.LoadResource('ICON', 101, nullptr), nullptr);
}

TEST(Resources, ChangesAreWrittenBackIntoTheExecutable)
{
	TempFolder temp;
	std::string program = copy_sample(temp, "program");
	{
		BFile file(program.c_str(), B_READ_WRITE);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		EXPECT_EQ(resources.AddResource('CSTR', 9, "new\0", 4, "added"), B_OK);
		EXPECT_EQ(resources.RemoveResource('LONG', 7), B_OK);
		EXPECT_EQ(resources.RemoveResource('LONG', 7), B_BAD_VALUE);
		EXPECT_EQ(resources.WriteResource('RAWT', -3, "XY", 4, 2), B_OK);
		char buffer[6] = {};
		EXPECT_EQ(resources.ReadResource('RAWT', -3, buffer, 0, 6), B_OK);
		EXPECT_EQ(std::string(buffer, 6), std::string("\0\xff\x10\0XY", 6));
		EXPECT_EQ(resources.Sync(), B_OK);
	}
	std::string output;
	ASSERT_EQ(run_program({program}, &output), 0) << output;
	EXPECT_EQ(output.find("4c4f4e47 7"), std::string::npos) << output;
	EXPECT_NE(output.find("43535452 9 \"added\" 4"), std::string::npos) << output;

	// A fresh archive file, written whole.
	BFile archiveFile((temp.Path() + "/new.rsrc").c_str(), B_READ_WRITE | B_CREATE_FILE);
	BResources fresh(&archiveFile, true);
	ASSERT_EQ(fresh.InitCheck(), B_OK);
	fresh.AddResource('TEXT', 1, "x", 1, "one");
	EXPECT_EQ(fresh.Sync(), B_OK);
	std::string bytes = TempFolder::Read(temp.Path() + "/new.rsrc");
	std::vector<BPrivate::ResourceItem> parsed;
	ASSERT_EQ(BPrivate::parse_resource_archive(bytes.data(), bytes.size(), &parsed), B_OK);
	ASSERT_EQ(parsed.size(), 1u);
	EXPECT_EQ(parsed[0].name, "one");

	BFile readOnly(program.c_str(), B_READ_ONLY);
	BResources unwritable(&readOnly);
	unwritable.AddResource('TEXT', 2, "y", 1);
	EXPECT_EQ(unwritable.Sync(), B_NOT_ALLOWED);
}

} // namespace
