#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <SafeSave.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/storage/TempFolder.h"
#include "storage/SafeSavePrivate.h"

namespace {

std::vector<std::string>
folder_names(const std::string& folder)
{
	std::vector<std::string> names;
	DIR* dir = opendir(folder.c_str());
	while (struct dirent* item = dir != NULL ? readdir(dir) : NULL) {
		std::string name = item->d_name;
		if (name != "." && name != "..")
			names.push_back(name);
	}
	if (dir != NULL)
		closedir(dir);
	return names;
}

const std::string kOld = std::string("old content\0with a NUL\n", 24);

class SafeSave : public ::testing::Test {
protected:
	void SetUp() override
	{
		fPath = fTemp.Write("doc.cpp", kOld);
		ASSERT_EQ(chmod(fPath.c_str(), 0640), 0);
	}
	void TearDown() override { BPrivate::set_safe_save_fault_hook(NULL); }

	void ExpectUntouched()
	{
		EXPECT_EQ(TempFolder::Read(fPath), kOld);
		EXPECT_EQ(folder_names(fTemp.Path()), std::vector<std::string>{"doc.cpp"});
	}

	TempFolder fTemp;
	std::string fPath;
};

TEST_F(SafeSave, ReplacesContentKeepingPermissionsAndAttributes)
{
	BNode node(fPath.c_str());
	ASSERT_EQ(node.WriteAttr("BEOS:TYPE", B_MIME_STRING_TYPE, 0, "text/x-source-code", 19), 19);
	node.Unset();

	EXPECT_EQ(safe_save_file(fPath.c_str(), "new", 3), B_OK);
	EXPECT_EQ(TempFolder::Read(fPath), "new");
	struct stat st;
	ASSERT_EQ(stat(fPath.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0640u);
	char type[32] = {};
	EXPECT_EQ(BNode(fPath.c_str()).ReadAttr("BEOS:TYPE", 0, 0, type, sizeof(type)), 19);
	EXPECT_STREQ(type, "text/x-source-code");
	EXPECT_EQ(folder_names(fTemp.Path()), std::vector<std::string>{"doc.cpp"});

	// A new file is created; a link keeps pointing at the replaced file.
	std::string fresh = fTemp.Path() + "/fresh name ü.txt";
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(fresh.c_str(), &ref), B_OK);
	EXPECT_EQ(safe_save_file(&ref, "", 0), B_OK);
	EXPECT_EQ(TempFolder::Read(fresh), "");
	std::string link = fTemp.Path() + "/link";
	ASSERT_EQ(symlink("doc.cpp", link.c_str()), 0);
	EXPECT_EQ(safe_save_file(link.c_str(), "via link", 8), B_OK);
	EXPECT_EQ(TempFolder::Read(fPath), "via link");
	struct stat linkStat;
	ASSERT_EQ(lstat(link.c_str(), &linkStat), 0);
	EXPECT_TRUE(S_ISLNK(linkStat.st_mode));
}

TEST_F(SafeSave, FailureBeforeTheRenameLeavesTheOldFile)
{
	static std::string sSeenTemporary;
	BPrivate::set_safe_save_fault_hook([](const char* temporary) -> status_t {
		sSeenTemporary = TempFolder::Read(temporary);
		return B_DEVICE_FULL;
	});
	EXPECT_EQ(safe_save_file(fPath.c_str(), "replacement", 11), B_DEVICE_FULL);
	EXPECT_EQ(sSeenTemporary, "replacement");
	ExpectUntouched();
}

TEST_F(SafeSave, WriterErrorCancels)
{
	auto writer = [](BPositionIO* out, void*) -> status_t {
		out->Write("partial", 7);
		return B_BAD_DATA;
	};
	EXPECT_EQ(safe_save_file(fPath.c_str(), writer, NULL), B_BAD_DATA);
	ExpectUntouched();
}

TEST_F(SafeSave, RefusesWhatAnInPlaceWriteWouldRefuse)
{
	std::string folder = fTemp.Make("folder");
	EXPECT_EQ(safe_save_file(folder.c_str(), "x", 1), B_IS_A_DIRECTORY);
	EXPECT_EQ(rmdir(folder.c_str()), 0);
	EXPECT_EQ(safe_save_file((fTemp.Path() + "/none/x").c_str(), "x", 1), B_ENTRY_NOT_FOUND);

	Unprivileged::Adopt(fTemp.Path());
	Unprivileged::Adopt(fPath);
	{
		ASSERT_EQ(chmod(fPath.c_str(), 0444), 0);
		Unprivileged user;
		EXPECT_EQ(safe_save_file(fPath.c_str(), "x", 1), B_PERMISSION_DENIED);
	}
	ExpectUntouched();
	ASSERT_EQ(chmod(fPath.c_str(), 0640), 0);
	{
		// The file is writable, its folder is not: no temporary file can be made.
		ASSERT_EQ(chmod(fTemp.Path().c_str(), 0500), 0);
		Unprivileged user;
		EXPECT_EQ(safe_save_file(fPath.c_str(), "x", 1), B_PERMISSION_DENIED);
	}
	ASSERT_EQ(chmod(fTemp.Path().c_str(), 0700), 0);
	ExpectUntouched();
}

TEST_F(SafeSave, FullFileSystemLeavesTheOldFile)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "mounting a small tmpfs needs root";
	std::string mountPoint = fTemp.Make("small");
	if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
		GTEST_SKIP() << "tmpfs cannot be mounted here";
	std::string path = mountPoint + "/doc.cpp";
	{
		BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(file.Write(kOld.data(), kOld.size()), (ssize_t)kOld.size());
	}
	std::string big(256 * 1024, 'x');
	status_t status = safe_save_file(path.c_str(), big.data(), big.size());
	std::string after = TempFolder::Read(path);
	std::vector<std::string> names = folder_names(mountPoint);
	umount(mountPoint.c_str());
	EXPECT_EQ(status, B_DEVICE_FULL);
	EXPECT_EQ(after, kOld);
	EXPECT_EQ(names, std::vector<std::string>{"doc.cpp"});
}

} // namespace
