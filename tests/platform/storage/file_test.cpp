#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/storage/TempFolder.h"
#include "storage/EntryRefFlatten.h"

namespace {

bool
exists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
}

struct OpenCase {
	const char* label;
	bool fileExists;
	uint32 mode;
	status_t expected;
	bool readable;
	bool writable;
	const char* after; // content after writing "XY", NULL when the file must not exist
};

TEST(File, EveryOpenMode)
{
	const OpenCase cases[] = {
		{"read only", true, B_READ_ONLY, B_OK, true, false, "hello"},
		{"read only, missing", false, B_READ_ONLY, B_ENTRY_NOT_FOUND, false, false, NULL},
		{"write only", true, B_WRITE_ONLY, B_OK, false, true, "XYllo"},
		{"read write", true, B_READ_WRITE, B_OK, true, true, "XYllo"},
		{"write, missing", false, B_WRITE_ONLY, B_ENTRY_NOT_FOUND, false, false, NULL},
		{"create", false, B_WRITE_ONLY | B_CREATE_FILE, B_OK, false, true, "XY"},
		{"create, exists", true, B_WRITE_ONLY | B_CREATE_FILE, B_OK, false, true, "XYllo"},
		{"erase", true, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, B_OK, false, true, "XY"},
		{"fail if exists", true, B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS,
			B_FILE_EXISTS, false, false, "hello"},
		{"fail if exists, new", false, B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_OK,
			true, true, "XY"},
		{"at end", true, B_WRITE_ONLY | B_OPEN_AT_END, B_OK, false, true, "helloXY"},
		{"read write at end", true, B_READ_WRITE | B_OPEN_AT_END, B_OK, true, true, "helloXY"},
	};
	for (const OpenCase& c : cases) {
		SCOPED_TRACE(c.label);
		TempFolder temp;
		std::string path = temp.Path() + "/file";
		if (c.fileExists)
			temp.Write("file", "hello");
		BFile file(path.c_str(), c.mode);
		ASSERT_EQ(file.InitCheck(), c.expected);
		EXPECT_EQ(file.IsReadable(), c.readable);
		EXPECT_EQ(file.IsWritable(), c.writable);
		if (c.expected == B_OK) {
			if (c.writable) {
				// Writes go to the current position, which an append-mode file ignores.
				EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
				EXPECT_EQ(file.Write("XY", 2), 2);
			} else {
				EXPECT_LT(file.Write("XY", 2), 0);
			}
			char buffer[16] = {};
			ssize_t got = file.ReadAt(0, buffer, sizeof(buffer));
			if (c.readable)
				EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), c.after);
			else
				EXPECT_LT(got, 0);
		}
		if (c.after == NULL)
			EXPECT_FALSE(exists(path));
		else
			EXPECT_EQ(TempFolder::Read(path), c.after);
	}
}

TEST(File, PositionIOAndSize)
{
	TempFolder temp;
	BFile file((temp.Path() + "/data").c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	BPositionIO* io = &file;
	EXPECT_EQ(io->Write("0123456789", 10), 10);
	EXPECT_EQ(io->Position(), 10);
	EXPECT_EQ(io->Seek(-4, SEEK_END), 6);
	char buffer[8] = {};
	EXPECT_EQ(io->Read(buffer, 8), 4);
	EXPECT_STREQ(buffer, "6789");
	EXPECT_EQ(io->WriteAt(20, "Z", 1), 1);
	off_t size;
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 21);
	EXPECT_EQ(file.SetSize(3), B_OK);
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 3);
	EXPECT_EQ(io->Seek(0, 99), B_BAD_VALUE);

	EXPECT_EQ(file.SetPermissions(0640), B_OK);
	mode_t mode;
	EXPECT_EQ(file.GetPermissions(&mode), B_OK);
	EXPECT_EQ(mode, 0640u);

	// A copy reads on its own, from its own position.
	BFile copy(file);
	ASSERT_EQ(copy.InitCheck(), B_OK);
	EXPECT_EQ(copy.Seek(1, SEEK_SET), 1);
	EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
	EXPECT_EQ(copy.Read(buffer, 2), 2);
	EXPECT_EQ(std::string(buffer, 2), "12");

	BFile closed;
	EXPECT_EQ(closed.InitCheck(), B_NO_INIT);
	EXPECT_EQ(closed.Read(buffer, 1), B_FILE_ERROR);
}

TEST(File, ReadOnlyFileIsRefusedForWriting)
{
	TempFolder temp;
	std::string path = temp.Write("locked.txt", "keep me");
	ASSERT_EQ(chmod(path.c_str(), 0444), 0);
	Unprivileged::Adopt(temp.Path());
	Unprivileged::Adopt(path);
	Unprivileged user;
	for (uint32 mode : {(uint32)B_WRITE_ONLY, (uint32)B_READ_WRITE,
			 (uint32)(B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE)}) {
		BFile file(path.c_str(), mode);
		EXPECT_EQ(file.InitCheck(), B_PERMISSION_DENIED) << mode;
	}
	BFile reader(path.c_str(), B_READ_ONLY);
	EXPECT_EQ(reader.InitCheck(), B_OK);
	EXPECT_EQ(TempFolder::Read(path), "keep me");
}

TEST(File, FolderIsRefusedByFileAndAcceptedByDirectory)
{
	TempFolder temp;
	std::string folder = temp.Make("folder");
	std::string file = temp.Write("plain", "x");
	for (uint32 mode : {(uint32)B_READ_ONLY, (uint32)B_READ_WRITE}) {
		BFile opened(folder.c_str(), mode);
		EXPECT_EQ(opened.InitCheck(), B_IS_A_DIRECTORY) << mode;
	}
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(folder.c_str(), &ref), B_OK);
	BDirectory dir(&ref);
	EXPECT_EQ(dir.InitCheck(), B_OK);
	EXPECT_EQ(std::string(dir.Path()), folder);

	BDirectory notFolder(file.c_str());
	EXPECT_EQ(notFolder.InitCheck(), B_NOT_A_DIRECTORY);
	BDirectory missing((temp.Path() + "/nothing").c_str());
	EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
}

TEST(Directory, ListsCreatesAndContains)
{
	TempFolder temp;
	BDirectory dir(temp.Path().c_str());
	ASSERT_EQ(dir.InitCheck(), B_OK);
	BFile file;
	EXPECT_EQ(dir.CreateFile("a.txt", &file), B_OK);
	EXPECT_EQ(file.Write("abc", 3), 3);
	EXPECT_EQ(dir.CreateFile("a.txt", NULL, true), B_FILE_EXISTS);
	BDirectory sub;
	EXPECT_EQ(dir.CreateDirectory("sub", &sub), B_OK);
	EXPECT_EQ(dir.CreateDirectory("sub", NULL), B_FILE_EXISTS);
	EXPECT_EQ(sub.CreateFile("inner", NULL), B_OK);
	ASSERT_EQ(symlink("a.txt", (temp.Path() + "/link").c_str()), 0);

	std::set<std::string> names;
	BEntry entry;
	while (dir.GetNextEntry(&entry) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		ASSERT_EQ(entry.GetName(name), B_OK);
		names.insert(name);
	}
	EXPECT_EQ(names, (std::set<std::string>{"a.txt", "sub", "link"}));
	EXPECT_EQ(dir.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(dir.CountEntries(), 3);

	EXPECT_EQ(dir.Rewind(), B_OK);
	std::set<std::string> refNames;
	entry_ref ref;
	while (dir.GetNextRef(&ref) == B_OK) {
		EXPECT_EQ(std::string(ref.directory_path()), temp.Path());
		refNames.insert(ref.name);
	}
	EXPECT_EQ(refNames, names);

	EXPECT_TRUE(dir.Contains("a.txt"));
	EXPECT_TRUE(dir.Contains("a.txt", B_FILE_NODE));
	EXPECT_FALSE(dir.Contains("a.txt", B_DIRECTORY_NODE));
	EXPECT_TRUE(dir.Contains("sub", B_DIRECTORY_NODE));
	EXPECT_TRUE(dir.Contains("link", B_SYMLINK_NODE));
	EXPECT_TRUE(dir.Contains("sub/inner"));
	EXPECT_TRUE(dir.Contains((temp.Path() + "/sub/inner").c_str()));
	EXPECT_FALSE(dir.Contains("/etc/passwd"));
	EXPECT_FALSE(dir.Contains("missing"));
	EXPECT_FALSE(BDirectory().Contains((temp.Path() + "/a.txt").c_str()));

	EXPECT_EQ(dir.FindEntry("link", &entry, true), B_OK);
	BPath path(&entry);
	EXPECT_EQ(std::string(path.Path()), temp.Path() + "/a.txt");
	EXPECT_EQ(dir.FindEntry("missing", &entry), B_ENTRY_NOT_FOUND);

	EXPECT_EQ(create_directory((temp.Path() + "/x/y/z").c_str(), 0755), B_OK);
	EXPECT_TRUE(dir.Contains("x/y/z", B_DIRECTORY_NODE));
	EXPECT_EQ(create_directory((temp.Path() + "/a.txt/z").c_str(), 0755), B_NOT_A_DIRECTORY);
}

// Names a user may give a file; none of them may be taken apart or interpreted.
const char* const kAwkwardNames[] = {
	"with blanks.txt",
	" leading and trailing ",
	"ümlaut ñ 日本語.cpp",
	"$(touch pwned); `id` | & ; < > * ? [a] {b} ~ ! # % '\" \\.txt",
	"-n",
	"new\nline",
};

TEST(Entry, AwkwardNamesSurviveEveryPath)
{
	TempFolder temp;
	std::string folder = temp.Make("dir with $HOME and 'quotes'");
	for (const char* name : kAwkwardNames) {
		SCOPED_TRACE(name);
		BDirectory dir(folder.c_str());
		BFile file;
		ASSERT_EQ(dir.CreateFile(name, &file), B_OK);
		EXPECT_EQ(file.Write(name, strlen(name)), (ssize_t)strlen(name));
		std::string full = folder + "/" + name;
		EXPECT_EQ(TempFolder::Read(full), name);

		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(full.c_str(), &ref), B_OK);
		EXPECT_STREQ(ref.name, name);
		std::string flat;
		ASSERT_EQ(BPrivate::flatten_entry_ref(ref, &flat), B_OK);
		entry_ref back;
		ASSERT_EQ(BPrivate::unflatten_entry_ref(flat.data(), flat.size(), &back), B_OK);
		BPath path(&back);
		EXPECT_EQ(std::string(path.Path()), full);
		EXPECT_STREQ(path.Leaf(), name);

		BFile reader(&back, B_READ_ONLY);
		char buffer[128] = {};
		EXPECT_EQ(reader.Read(buffer, sizeof(buffer)), (ssize_t)strlen(name));
		EXPECT_STREQ(buffer, name);

		BEntry entry(&ref);
		std::string renamed = std::string("renamed ") + name;
		EXPECT_EQ(entry.Rename(renamed.c_str()), B_OK);
		EXPECT_TRUE(exists(folder + "/" + renamed));
		EXPECT_EQ(entry.Remove(), B_OK);
		EXPECT_FALSE(exists(folder + "/" + renamed));
	}
	EXPECT_FALSE(exists("pwned"));
	EXPECT_FALSE(exists(temp.Path() + "/pwned"));
}

TEST(Entry, LocationsLinksAndRenames)
{
	TempFolder temp;
	std::string file = temp.Write("real.txt", "data");
	std::string link = temp.Path() + "/link.txt";
	ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
	std::string dangling = temp.Path() + "/dangling";
	ASSERT_EQ(symlink("nowhere", dangling.c_str()), 0);

	BEntry plain(link.c_str());
	EXPECT_TRUE(plain.IsSymLink());
	BEntry followed(link.c_str(), true);
	EXPECT_TRUE(followed.IsFile());
	BPath path;
	EXPECT_EQ(followed.GetPath(&path), B_OK);
	EXPECT_EQ(std::string(path.Path()), file);
	EXPECT_EQ(BEntry(dangling.c_str(), true).InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BEntry(dangling.c_str()).InitCheck(), B_OK);

	// An entry may name what does not exist yet, but not inside a missing folder.
	BEntry future((temp.Path() + "/future.txt").c_str());
	EXPECT_EQ(future.InitCheck(), B_OK);
	EXPECT_FALSE(future.Exists());
	EXPECT_EQ(future.Remove(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BEntry((temp.Path() + "/no/such").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BEntry((file + "/child").c_str()).InitCheck(), B_NOT_A_DIRECTORY);
	std::string longName(B_FILE_NAME_LENGTH, 'n');
	EXPECT_EQ(BEntry((temp.Path() + "/" + longName).c_str()).InitCheck(), B_NAME_TOO_LONG);

	BEntry parent;
	EXPECT_EQ(future.GetParent(&parent), B_OK);
	EXPECT_TRUE(parent.IsDirectory());
	BDirectory parentDir;
	EXPECT_EQ(future.GetParent(&parentDir), B_OK);
	EXPECT_EQ(std::string(parentDir.Path()), temp.Path());
	BEntry root("/");
	EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);
	EXPECT_TRUE(root.IsDirectory());

	temp.Write("other.txt", "other");
	BEntry moving(file.c_str());
	EXPECT_EQ(moving.Rename("other.txt"), B_FILE_EXISTS);
	EXPECT_EQ(TempFolder::Read(temp.Path() + "/other.txt"), "other");
	EXPECT_EQ(moving.Rename("other.txt", true), B_OK);
	EXPECT_EQ(TempFolder::Read(temp.Path() + "/other.txt"), "data");
	char name[B_FILE_NAME_LENGTH];
	EXPECT_EQ(moving.GetName(name), B_OK);
	EXPECT_STREQ(name, "other.txt");

	BDirectory sub;
	BDirectory(temp.Path().c_str()).CreateDirectory("sub", &sub);
	EXPECT_EQ(moving.MoveTo(&sub), B_OK);
	EXPECT_EQ(TempFolder::Read(temp.Path() + "/sub/other.txt"), "data");
	BEntry subEntry((temp.Path() + "/sub").c_str());
	temp.Write("sub/more", "x");
	EXPECT_EQ(subEntry.Remove(), B_DIRECTORY_NOT_EMPTY);

	EXPECT_TRUE(BEntry(file.c_str()) == BEntry((temp.Path() + "/./sub/../real.txt").c_str()));
	entry_ref missingFolder;
	EXPECT_EQ(get_ref_for_path((temp.Path() + "/none/x").c_str(), &missingFolder),
		B_ENTRY_NOT_FOUND);
}

struct PathCase {
	const char* path;
	const char* leaf;
	status_t status;
	const char* expected;
	const char* expectedLeaf;
};

TEST(Path, SetToAppendParentAndLeaf)
{
	const PathCase cases[] = {
		{"/usr/include", NULL, B_OK, "/usr/include", "include"},
		{"/usr/include/", "stdio.h", B_OK, "/usr/include/stdio.h", "stdio.h"},
		{"/usr//./lib/../include", "sys/types.h", B_OK, "/usr/include/sys/types.h", "types.h"},
		{"/", NULL, B_OK, "/", ""},
		{"/..", NULL, B_OK, "/", ""},
		{"/a", "/b", B_BAD_VALUE, NULL, NULL},
		{"", NULL, B_BAD_VALUE, NULL, NULL},
		{"/not/there/at all", NULL, B_OK, "/not/there/at all", "at all"},
	};
	for (const PathCase& c : cases) {
		SCOPED_TRACE(c.path);
		BPath path(c.path, c.leaf);
		EXPECT_EQ(path.InitCheck(), c.status);
		EXPECT_STREQ(path.Path(), c.expected);
		EXPECT_STREQ(path.Leaf(), c.expectedLeaf);
	}

	BPath path("/home/user");
	EXPECT_EQ(path.Append("projects/Kelm.Project"), B_OK);
	EXPECT_STREQ(path.Path(), "/home/user/projects/Kelm.Project");
	EXPECT_EQ(path.Append("/etc"), B_BAD_VALUE);
	BPath parent;
	EXPECT_EQ(path.GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/home/user/projects");
	EXPECT_EQ(BPath("/").GetParent(&parent), B_ENTRY_NOT_FOUND);
	EXPECT_TRUE(BPath("/a/b") == "/a/b");
	EXPECT_TRUE(BPath("/a/b") != BPath("/a/c"));

	TempFolder temp;
	std::string real = temp.Make("real");
	ASSERT_EQ(symlink(real.c_str(), (temp.Path() + "/alias").c_str()), 0);
	char saved[1024];
	ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
	ASSERT_EQ(chdir(temp.Path().c_str()), 0);
	BPath relative("alias/file.txt");
	BPath normalized("alias/file.txt", NULL, true);
	BPath missing("none/file.txt", NULL, true);
	ASSERT_EQ(chdir(saved), 0);
	EXPECT_EQ(std::string(relative.Path()), temp.Path() + "/alias/file.txt");
	EXPECT_EQ(std::string(normalized.Path()), real + "/file.txt");
	EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
}

} // namespace
