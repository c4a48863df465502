#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <SafeSave.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/storage/TempFolder.h"
#include "storage/SafeSavePrivate.h"
#include "support/SecondUser.h"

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
	ExpectUntouched();
}

TEST_F(SafeSave, WritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
	// The backup copy then goes to a folder of the user's own in the cache folder.
	TempFolder elsewhere;
	std::string cache = elsewhere.Make("cache");
	Unprivileged::Adopt(elsewhere.Path());
	Unprivileged::Adopt(cache);
	ScopedEnv env;
	env.Set("XDG_CACHE_HOME", cache.c_str());
	Unprivileged::Adopt(fTemp.Path());
	Unprivileged::Adopt(fPath);
	struct stat before, after;
	ASSERT_EQ(stat(fPath.c_str(), &before), 0);
	ASSERT_EQ(chmod(fTemp.Path().c_str(), 0500), 0);
	{
		Unprivileged user;
		EXPECT_EQ(safe_save_file(fPath.c_str(), "x", 1), B_OK);
	}
	ASSERT_EQ(chmod(fTemp.Path().c_str(), 0700), 0);
	EXPECT_EQ(TempFolder::Read(fPath), "x");
	ASSERT_EQ(stat(fPath.c_str(), &after), 0);
	EXPECT_EQ(after.st_ino, before.st_ino);
	EXPECT_EQ(folder_names(fTemp.Path()), std::vector<std::string>{"doc.cpp"});
	EXPECT_EQ(folder_names(cache + "/safe-save"), std::vector<std::string>{})
	    << "the backup copy is removed once the save is done";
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

// The ACL "user::rw- user:<uid>:r-- group::r-- mask::r-- other::---" in the kernel's form.
std::string
acl_granting_read(uid_t uid)
{
	struct Entry {
		uint16_t tag, perm;
		uint32_t id;
	};
	const uint32_t undefined = 0xffffffff;
	const Entry entries[] = {{0x01, 6, undefined}, {0x02, 4, (uint32_t)uid},
		{0x04, 4, undefined}, {0x10, 4, undefined}, {0x20, 0, undefined}};
	uint32_t version = 2;
	std::string acl((const char*)&version, sizeof(version));
	acl.append((const char*)entries, sizeof(entries));
	return acl;
}

std::string
xattr_of(const std::string& path, const char* name)
{
	char value[256];
	ssize_t length = getxattr(path.c_str(), name, value, sizeof(value));
	return length < 0 ? std::string() : std::string(value, length);
}

// The file keeps what it is: its other names see the new text, its ACL and owner stay.
TEST_F(SafeSave, SavingKeepsTheFilesIdentity)
{
	struct stat before, after;
	std::string other = fTemp.Path() + "/other name";
	ASSERT_EQ(link(fPath.c_str(), other.c_str()), 0);
	ASSERT_EQ(stat(fPath.c_str(), &before), 0);
	EXPECT_EQ(safe_save_file(fPath.c_str(), "both", 4), B_OK);
	EXPECT_EQ(TempFolder::Read(other), "both") << "the hard link was split";
	ASSERT_EQ(stat(fPath.c_str(), &after), 0);
	EXPECT_EQ(after.st_ino, before.st_ino);
	EXPECT_EQ(after.st_nlink, 2u);
	ASSERT_EQ(unlink(other.c_str()), 0);

	std::string acl = acl_granting_read(12345);
	if (setxattr(fPath.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
		ADD_FAILURE() << "no POSIX ACLs here: " << strerror(errno);
	} else {
		EXPECT_EQ(safe_save_file(fPath.c_str(), "acl", 3), B_OK);
		EXPECT_EQ(xattr_of(fPath, "system.posix_acl_access"), acl) << "the ACL was dropped";
		EXPECT_EQ(TempFolder::Read(fPath), "acl");
		ASSERT_EQ(removexattr(fPath.c_str(), "system.posix_acl_access"), 0);
	}

	SecondUser user;
	if (!user.Available())
		GTEST_SKIP() << user.WhyNot();
	// A group-writable file of root's, saved by a member of its group, stays root's.
	ASSERT_EQ(chown(fPath.c_str(), 0, user.Gid()), 0);
	ASSERT_EQ(chmod(fPath.c_str(), 0664), 0);
	ASSERT_EQ(chown(fTemp.Path().c_str(), user.Uid(), user.Gid()), 0);
	ASSERT_EQ(user.As([&] { return safe_save_file(fPath.c_str(), "group", 5) == B_OK ? 0 : 1; }),
		0);
	ASSERT_EQ(stat(fPath.c_str(), &after), 0);
	EXPECT_EQ(after.st_uid, 0u) << "the owner changed to the saver";
	EXPECT_EQ(after.st_gid, user.Gid());
	EXPECT_EQ(after.st_mode & 07777, 0664u);
	EXPECT_EQ(TempFolder::Read(fPath), "group");
	EXPECT_EQ(folder_names(fTemp.Path()), std::vector<std::string>{"doc.cpp"});
}

// The file given at load time is the only one a save replaces without asking.
TEST_F(SafeSave, AFileChangedOnDiskIsNotOverwritten)
{
	struct Case {
		const char* name;
		void (*change)(const std::string& path);
	};
	const Case cases[] = {
		{"rewritten by another program", [](const std::string& path) {
			 TempFolder::Read(path);
			 FILE* file = fopen(path.c_str(), "r+");
			 fputs("OLD", file);
			 fclose(file);
			 struct timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
			 utimensat(AT_FDCWD, path.c_str(), times, 0);
		 }},
		{"replaced by another file", [](const std::string& path) {
			 std::string other = path + ".new";
			 FILE* file = fopen(other.c_str(), "w");
			 fwrite(kOld.data(), 1, kOld.size(), file);
			 fclose(file);
			 rename(other.c_str(), path.c_str());
		 }},
		{"removed", [](const std::string& path) { unlink(path.c_str()); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TempFolder::Read(fPath);
		fPath = fTemp.Write("doc.cpp", kOld);
		safe_save_identity loaded;
		ASSERT_EQ(safe_save_identify(fPath.c_str(), &loaded), B_OK);
		EXPECT_TRUE(loaded.known);
		c.change(fPath);
		struct stat before;
		bool existed = stat(fPath.c_str(), &before) == 0;
		std::string content = existed ? TempFolder::Read(fPath) : "";
		EXPECT_EQ(safe_save_file(fPath.c_str(), "mine", 4, &loaded), SAFE_SAVE_CHANGED_ON_DISK);
		EXPECT_EQ(existed, access(fPath.c_str(), F_OK) == 0);
		if (existed) {
			EXPECT_EQ(TempFolder::Read(fPath), content);
		}
		// The user chose to overwrite.
		safe_save_identity saved, again;
		EXPECT_EQ(safe_save_file(fPath.c_str(), "mine", 4, NULL, &saved), B_OK);
		safe_save_identity now;
		ASSERT_EQ(safe_save_identify(fPath.c_str(), &now), B_OK);
		EXPECT_EQ(now.node, saved.node);
		EXPECT_EQ(now.size, 4);
		EXPECT_EQ(safe_save_file(fPath.c_str(), "mine again", 10, &saved, &again), B_OK)
			<< "a save's own result is no change on disk";
		EXPECT_EQ(TempFolder::Read(fPath), "mine again");
	}
}

// Someone else replaces an open file in a sticky shared folder by a link to a file only the
// saver may write: the save refuses it, as the kernel's protected_symlinks would.
TEST(SafeSaveLinks, LinksPlantedInStickyFoldersAreRefused)
{
	SecondUser other;
	if (!other.Available())
		GTEST_SKIP() << other.WhyNot();
	TempFolder own;
	std::string secret = own.Write("secret", "only root writes this\n");
	struct Case {
		const char* name;
		bool folderIsTheirs;
		bool linkIsTheirs;
		bool follows;
	};
	const Case cases[] = {
		{"their link in my sticky folder", false, true, false},
		{"my link in my sticky folder", false, false, true},
		{"their link in their sticky folder", true, true, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::string shared = SecondUser::StickyFolder();
		ASSERT_FALSE(shared.empty());
		if (c.folderIsTheirs) {
			ASSERT_EQ(chown(shared.c_str(), other.Uid(), other.Gid()), 0);
		}
		std::string notes = shared + "/notes.cpp";
		if (c.linkIsTheirs) {
			ASSERT_EQ(other.As([&] { return symlink(secret.c_str(), notes.c_str()); }), 0);
		} else {
			ASSERT_EQ(symlink(secret.c_str(), notes.c_str()), 0);
		}
		safe_save_identity identity;
		EXPECT_EQ(safe_save_identify(notes.c_str(), &identity) == B_OK, c.follows);
		EXPECT_EQ(safe_save_file(notes.c_str(), "buffer", 6), c.follows ? B_OK : B_NOT_ALLOWED);
		EXPECT_EQ(TempFolder::Read(secret), c.follows ? "buffer" : "only root writes this\n");
		ASSERT_EQ(safe_save_file(secret.c_str(), "only root writes this\n", 22), B_OK);
		unlink(notes.c_str());
		rmdir(shared.c_str());
	}
}

TEST_F(SafeSave, TheNextSaveRemovesWhatAKilledSaveLeft)
{
	std::string stale = fTemp.Write(".doc.cpp.save-Ab12Cd", "half");
	std::string busy = fTemp.Write(".doc.cpp.save-Busy01", "in progress");
	std::string unrelated = fTemp.Write(".doc.cpp.save-x", "not ours");
	// An unfinished backup copy goes; a whole one (here of another node) is what a recovery
	// needs, and stays.
	std::string partial = fTemp.Write(".doc.cpp.backup-Zz9Yx8", "half a copy");
	std::string whole = fTemp.Write(".doc.cpp.backup-of-1-2", "a whole copy");
	int held = open(busy.c_str(), O_RDONLY);
	ASSERT_GE(held, 0);
	// A save running in another process holds its lock; flock locks are per open file.
	pid_t child = fork();
	if (child == 0) {
		flock(held, LOCK_EX);
		pause();
		_exit(0);
	}
	close(held);
	held = open(busy.c_str(), O_RDONLY);
	while (flock(held, LOCK_EX | LOCK_NB) == 0) {
		flock(held, LOCK_UN);
		usleep(1000);
	}
	close(held);
	EXPECT_EQ(safe_save_file(fPath.c_str(), "new", 3), B_OK);
	kill(child, SIGKILL);
	waitpid(child, NULL, 0);
	EXPECT_EQ(access(stale.c_str(), F_OK), -1) << "a killed save's temporary file stays";
	EXPECT_EQ(access(busy.c_str(), F_OK), 0);
	EXPECT_EQ(access(unrelated.c_str(), F_OK), 0);
	EXPECT_EQ(access(partial.c_str(), F_OK), -1);
	EXPECT_EQ(access(whole.c_str(), F_OK), 0);
}

// kill -9 while a 200 MB file is being saved: the old content survives byte for byte, in the
// file itself when it is replaced by rename, and in a backup copy that puts it back when it
// was being written in place.
TEST_F(SafeSave, KilledInTheMiddleOfALargeSave)
{
	const size_t size = 200u << 20;
	for (bool inPlace : {false, true}) {
		SCOPED_TRACE(inPlace ? "in place" : "by rename");
		TempFolder folder;
		std::string old(size, 'o');
		old.replace(0, kOld.size(), kOld);
		std::string path = folder.Write("big.txt", old);
		std::string second = folder.Path() + "/second";
		if (inPlace) {
			ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
		}
		pid_t child = fork();
		if (child == 0) {
			std::string content(size, 'n');
			safe_save_file(path.c_str(), content.data(), content.size());
			_exit(0);
		}
		// Wait until the new content is half written, wherever it goes.
		auto halfway = [&] {
			for (const std::string& name : folder_names(folder.Path())) {
				std::string file = folder.Path() + "/" + name;
				struct stat st;
				if (inPlace && name == "big.txt") {
					int fd = open(file.c_str(), O_RDONLY);
					char byte = 0;
					bool started = pread(fd, &byte, 1, size / 2) == 1 && byte == 'n';
					close(fd);
					if (started)
						return true;
				} else if (!inPlace && name.find(".save-") != std::string::npos
						   && stat(file.c_str(), &st) == 0 && (size_t)st.st_size > size / 2)
					return true;
			}
			return false;
		};
		bool reached = false;
		for (int i = 0; i < 60000 && !(reached = halfway()); i++)
			usleep(1000);
		kill(child, SIGKILL);
		int status;
		waitpid(child, &status, 0);
		ASSERT_TRUE(reached) << "the save ended before it could be killed";
		ASSERT_TRUE(WIFSIGNALED(status));

		// Written in place, the file can be put back from its backup copy.
		EXPECT_EQ(safe_save_interrupted(path.c_str()), inPlace);
		EXPECT_EQ(safe_save_recover(path.c_str()), inPlace ? B_OK : B_ENTRY_NOT_FOUND);
		EXPECT_FALSE(safe_save_interrupted(path.c_str()));
		EXPECT_TRUE(TempFolder::Read(path) == old) << "the old content is lost";
		if (inPlace) {
			EXPECT_TRUE(TempFolder::Read(second) == old);
		}
		EXPECT_EQ(safe_save_file(path.c_str(), "small", 5), B_OK);
		std::vector<std::string> left = folder_names(folder.Path());
		std::sort(left.begin(), left.end());
		EXPECT_EQ(left, inPlace ? (std::vector<std::string>{"big.txt", "second"})
								: std::vector<std::string>{"big.txt"});
	}
}

TEST_F(SafeSave, FullFileSystemLeavesTheOldFileWrittenInPlace)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "mounting a small tmpfs needs root";
	std::string mountPoint = fTemp.Make("small-in-place");
	if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
		GTEST_SKIP() << "tmpfs cannot be mounted here";
	std::string path = mountPoint + "/doc.cpp";
	{
		BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(file.Write(kOld.data(), kOld.size()), (ssize_t)kOld.size());
	}
	link(path.c_str(), (mountPoint + "/other").c_str());
	std::string big(256 * 1024, 'x');
	status_t status = safe_save_file(path.c_str(), big.data(), big.size());
	std::string after = TempFolder::Read(path);
	std::vector<std::string> names = folder_names(mountPoint);
	std::sort(names.begin(), names.end());
	umount(mountPoint.c_str());
	EXPECT_EQ(status, B_DEVICE_FULL);
	EXPECT_EQ(after, kOld);
	EXPECT_EQ(names, (std::vector<std::string>{"doc.cpp", "other"}));
}

TEST_F(SafeSave, FailedInPlaceWritePutsTheOldContentBack)
{
	std::string other = fTemp.Path() + "/other";
	ASSERT_EQ(link(fPath.c_str(), other.c_str()), 0);
	BPrivate::set_safe_save_fault_hook([](const char*) -> status_t { return B_IO_ERROR; });
	EXPECT_EQ(safe_save_file(fPath.c_str(), "replacement", 11), B_IO_ERROR);
	EXPECT_EQ(TempFolder::Read(fPath), kOld);
	ASSERT_EQ(unlink(other.c_str()), 0);
	ExpectUntouched();
}

} // namespace
