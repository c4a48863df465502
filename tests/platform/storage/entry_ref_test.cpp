#include <Entry.h>

#include <gtest/gtest.h>

#include <string>

#include "storage/EntryRefFlatten.h"
#include "platform/storage/TempFolder.h"

namespace {

entry_ref
make_ref(const std::string& folder, const char* name)
{
	entry_ref ref;
	EXPECT_EQ(ref.set_directory_path(folder.c_str()), B_OK);
	EXPECT_EQ(ref.set_name(name), B_OK);
	return ref;
}

TEST(EntryRef, EqualityFollowsTheFolderNotItsSpelling)
{
	TempFolder temp;
	std::string folder = temp.Make("sub dir");
	entry_ref a = make_ref(folder, "file");
	entry_ref b = make_ref(folder + "/../sub dir/", "file");
	EXPECT_NE(a.device, 0);
	EXPECT_TRUE(a == b);
	EXPECT_FALSE(a != b);

	entry_ref otherName = make_ref(folder, "File");
	EXPECT_TRUE(a != otherName);
	entry_ref otherFolder = make_ref(temp.Path(), "file");
	EXPECT_TRUE(a != otherFolder);

	// Folders that do not exist compare by path.
	entry_ref ghost1 = make_ref("/no/such/folder", "x");
	entry_ref ghost2 = make_ref("/no/such/folder/", "x");
	EXPECT_EQ(ghost1.device, 0);
	EXPECT_TRUE(ghost1 == ghost2);
	EXPECT_TRUE(ghost1 != make_ref("/no/such/other", "x"));

	EXPECT_EQ(entry_ref().set_directory_path("relative/path"), B_BAD_VALUE);
}

TEST(EntryRef, CopiesAreDeepAndTheFolderIsFoundByInode)
{
	TempFolder temp;
	std::string folder = temp.Make("a");
	entry_ref* original = new entry_ref(make_ref(folder, "n"));
	entry_ref copy(*original);
	entry_ref assigned;
	assigned = *original;
	dev_t device = original->device;
	ino_t inode = original->directory;
	delete original;
	EXPECT_STREQ(copy.name, "n");
	EXPECT_EQ(std::string(copy.directory_path()), folder);
	EXPECT_STREQ(assigned.name, "n");

	entry_ref byInode(device, inode, "n");
	ASSERT_NE(byInode.directory_path(), nullptr);
	EXPECT_EQ(std::string(byInode.directory_path()), folder);
	EXPECT_TRUE(byInode == copy);
}

TEST(EntryRef, FlattensAndRestores)
{
	TempFolder temp;
	std::string folder = temp.Make("blank, ümlaut & $(shell)");
	entry_ref refs[] = {make_ref(folder, "naïve 'name'.txt"), make_ref("/", "root"),
		make_ref("/gone/away", "x"), entry_ref()};
	for (const entry_ref& ref : refs) {
		std::string flat;
		ASSERT_EQ(BPrivate::flatten_entry_ref(ref, &flat), B_OK);
		entry_ref back;
		ASSERT_EQ(BPrivate::unflatten_entry_ref(flat.data(), flat.size(), &back), B_OK);
		EXPECT_TRUE(back == ref);
		EXPECT_EQ(back.device, ref.device);
		EXPECT_EQ(back.directory, ref.directory);
		EXPECT_STREQ(back.name, ref.name);
		EXPECT_STREQ(back.directory_path(), ref.directory_path());
	}
}

TEST(EntryRef, DamagedFlatRefsAreRefusedAndLeaveTheTargetAlone)
{
	std::string good;
	ASSERT_EQ(BPrivate::flatten_entry_ref(make_ref("/tmp", "name"), &good), B_OK);
	auto with = [&](size_t offset, char value) {
		std::string s = good;
		s[offset] = value;
		return s;
	};
	const std::string cases[] = {
		"",
		good.substr(0, 10),
		good.substr(0, good.size() - 1),
		good + "x",
		with(16, 100),       // path length beyond the data
		with(19, (char)0x7f),   // huge path length
		with(21, '\0'),      // NUL inside the path
		with(20, 'x'),       // relative path
		with(good.size() - 2, '/'), // slash in the name
	};
	for (const std::string& bad : cases) {
		entry_ref target = make_ref("/var", "keep");
		EXPECT_EQ(BPrivate::unflatten_entry_ref(bad.data(), bad.size(), &target), B_BAD_DATA)
			<< "size " << bad.size();
		EXPECT_STREQ(target.name, "keep");
		EXPECT_STREQ(target.directory_path(), "/var");
	}
}

} // namespace
