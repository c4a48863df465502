// Symbolic links and the raw folder listing.
#include <Directory.h>
#include <Entry.h>
#include <Path.h>
#include <SymLink.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <string.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/storage/TempFolder.h"

namespace {

TEST(SymLink, CreatedReadAndFollowed)
{
	TempFolder temp;
	temp.Write("target.txt", "hello");
	BDirectory dir(temp.Path().c_str());
	BSymLink link;
	ASSERT_EQ(dir.CreateSymLink("relative", "target.txt", &link), B_OK);
	EXPECT_EQ(dir.CreateSymLink("relative", "elsewhere", NULL), B_FILE_EXISTS);

	char buffer[B_PATH_NAME_LENGTH];
	EXPECT_EQ(link.ReadLink(buffer, sizeof(buffer)), 10);
	EXPECT_STREQ(buffer, "target.txt");
	EXPECT_FALSE(link.IsAbsolute());
	// A short buffer takes what fits; the result is still the whole length.
	char small[5];
	EXPECT_EQ(link.ReadLink(small, sizeof(small)), 10);
	EXPECT_STREQ(small, "targ");

	BPath linked;
	EXPECT_GT(link.MakeLinkedPath(&dir, &linked), 0);
	EXPECT_EQ(std::string(linked.Path()), temp.Path() + "/target.txt");

	ASSERT_EQ(dir.CreateSymLink("up", "../x/../target.txt", NULL), B_OK);
	BSymLink up(&dir, "up");
	ASSERT_EQ(up.InitCheck(), B_OK);
	ASSERT_GT(up.MakeLinkedPath(temp.Path().c_str(), &linked), 0);
	std::string parent = temp.Path().substr(0, temp.Path().rfind('/'));
	EXPECT_EQ(std::string(linked.Path()), parent + "/target.txt");

	ASSERT_EQ(dir.CreateSymLink("absolute", "/etc/hostname", NULL), B_OK);
	BEntry entry(&dir, "absolute");
	EXPECT_TRUE(entry.IsSymLink());
	BSymLink absolute(&entry);
	EXPECT_TRUE(absolute.IsAbsolute());
	// The link itself, not what it points to, even when that does not exist.
	ASSERT_EQ(dir.CreateSymLink("dangling", "no/such/file", NULL), B_OK);
	BSymLink dangling((temp.Path() + "/dangling").c_str());
	EXPECT_EQ(dangling.InitCheck(), B_OK);
	EXPECT_EQ(dangling.ReadLink(buffer, sizeof(buffer)), 12);

	BSymLink notALink((temp.Path() + "/target.txt").c_str());
	EXPECT_EQ(notALink.ReadLink(buffer, sizeof(buffer)), B_BAD_VALUE);
	BSymLink missing((temp.Path() + "/missing").c_str());
	EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
}

std::set<std::string>
names_in(const char* buffer, int32 count)
{
	std::set<std::string> names;
	const char* position = buffer;
	for (int32 i = 0; i < count; i++) {
		const struct dirent* item = (const struct dirent*)position;
		names.insert(item->d_name);
		position += item->d_reclen;
	}
	return names;
}

TEST(DirectoryDirents, ListsEverythingInRecordsOfTheirOwnLength)
{
	TempFolder temp;
	std::set<std::string> expected = {".", ".."};
	for (int i = 0; i < 40; i++) {
		std::string name = "file-with-a-longish-name-" + std::to_string(i);
		temp.Write(name, "");
		expected.insert(name);
	}
	BDirectory dir(temp.Path().c_str());

	alignas(struct dirent) char big[64 * 1024];
	int32 count = dir.GetNextDirents((struct dirent*)big, sizeof(big));
	EXPECT_EQ(count, 42);
	EXPECT_EQ(names_in(big, count), expected);
	EXPECT_EQ(dir.GetNextDirents((struct dirent*)big, sizeof(big)), 0);

	// A small buffer takes a few at a time and loses none.
	ASSERT_EQ(dir.Rewind(), B_OK);
	alignas(struct dirent) char small[200];
	std::set<std::string> seen;
	int calls = 0;
	for (;;) {
		int32 got = dir.GetNextDirents((struct dirent*)small, sizeof(small));
		ASSERT_GE(got, 0);
		if (got == 0)
			break;
		calls++;
		std::set<std::string> names = names_in(small, got);
		seen.insert(names.begin(), names.end());
	}
	EXPECT_EQ(seen, expected);
	EXPECT_GT(calls, 4);

	// Too small for one record: an error, and the record stays next.
	ASSERT_EQ(dir.Rewind(), B_OK);
	alignas(struct dirent) char tiny[8];
	EXPECT_EQ(dir.GetNextDirents((struct dirent*)tiny, sizeof(tiny)), B_BUFFER_OVERFLOW);
	EXPECT_EQ(dir.GetNextDirents((struct dirent*)big, sizeof(big), 1), 1);
	ASSERT_EQ(dir.Rewind(), B_OK);
	EXPECT_EQ(dir.GetNextDirents((struct dirent*)big, sizeof(big), 5), 5);

	// GetNextEntry walks the same list, without "." and "..".
	ASSERT_EQ(dir.Rewind(), B_OK);
	BEntry entry;
	int entries = 0;
	while (dir.GetNextEntry(&entry) == B_OK)
		entries++;
	EXPECT_EQ(entries, 40);
	EXPECT_EQ(dir.CountEntries(), 40);
}

} // namespace
