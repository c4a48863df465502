// Pictures among the application's own resources, found by name, type and id.
#include <File.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ChildProcess.h"

namespace {

std::string
Slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ResourceBitmaps, FoundByNameTypeAndIdWithFileFallback)
{
	char folder[] = "/tmp/translation-resources-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	std::string copy = std::string(folder) + "/with-resources";
	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	ASSERT_GT(length, 0);
	self[length] = '\0';
	{
		std::ofstream out(copy, std::ios::binary);
		out << Slurp(self);
	}
	chmod(copy.c_str(), 0755);

	std::string jpeg = Slurp(std::string(KELM_TEST_DATA) + "/flat.jpg");
	std::string png = Slurp(std::string(KELM_TEST_DATA) + "/pixels.png");
	std::string junk = "\xff\xd8\xff junk that only starts like a JPEG";
	{
		BFile file(copy.c_str(), B_READ_WRITE);
		ASSERT_EQ(file.InitCheck(), B_OK);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		ASSERT_EQ(resources.AddResource('bits', 1, jpeg.data(), jpeg.size(), "splashscreen"), B_OK);
		ASSERT_EQ(resources.AddResource('PNG ', 3, png.data(), png.size(), "Image:other"), B_OK);
		ASSERT_EQ(resources.AddResource('bits', 7, png.data(), png.size(), "seven"), B_OK);
		ASSERT_EQ(resources.AddResource('bits', 9, junk.data(), junk.size(), "damaged"), B_OK);
		ASSERT_EQ(resources.AddResource('bits', 10, junk.data(), junk.size(), "both"), B_OK);
		ASSERT_EQ(resources.AddResource('PICT', 11, jpeg.data(), jpeg.size(), "both"), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}

	std::string output;
	setenv("TRANSLATION_TEST_ROLE", "bitmaps", 1);
	setenv("TRANSLATION_TEST_FILE", (std::string(KELM_TEST_DATA) + "/pixels.png").c_str(), 1);
	int status = BPrivate::run_and_capture({copy}, &output);
	unsetenv("TRANSLATION_TEST_ROLE");
	unsetenv("TRANSLATION_TEST_FILE");
	std::system(("rm -rf '" + std::string(folder) + "'").c_str());
	EXPECT_EQ(status, 0);
	EXPECT_EQ(output,
		"splashscreen 16x8\n"
		"other type 3x2\n"
		"damaged bits, good other 16x8\n"
		"damaged none\n"
		"missing none\n"
		"file 3x2\n"
		"by id 3x2\n"
		"by id of a damaged one none\n"
		"by type and name 3x2\n"
		"by wrong type none\n");
}
