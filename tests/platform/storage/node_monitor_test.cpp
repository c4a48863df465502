// The node monitor: what a looper hears about real files changed on disk.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Looper.h>
#include <Message.h>
#include <Node.h>
#include <NodeMonitor.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/storage/TempFolder.h"

namespace {

struct Notice {
	int32 opcode;
	std::string name;
	int64 directory = -1;
	int64 from = -1;
	int64 to = -1;
	int64 node = -1;
	int32 device = -1;
	std::string attr;
};

class NoticeLooper : public BLooper {
public:
	NoticeLooper() : BLooper("notices") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != B_NODE_MONITOR) {
			BLooper::MessageReceived(message);
			return;
		}
		Notice notice;
		notice.opcode = message->FindInt32("opcode");
		notice.name = message->GetString("name", "");
		message->FindInt64("directory", &notice.directory);
		message->FindInt64("from directory", &notice.from);
		message->FindInt64("to directory", &notice.to);
		message->FindInt64("node", &notice.node);
		message->FindInt32("device", &notice.device);
		notice.attr = message->GetString("attr", "");
		std::lock_guard<std::mutex> lock(fLock);
		fNotices.push_back(notice);
		fChanged.notify_all();
	}

	// Waits for a notice that satisfies the test; returns it, or fails after 5 seconds.
	bool WaitFor(const std::function<bool(const Notice&)>& test, Notice* found = nullptr)
	{
		std::unique_lock<std::mutex> lock(fLock);
		bool ok = fChanged.wait_for(lock, std::chrono::seconds(5), [&] {
			for (const Notice& notice : fNotices) {
				if (test(notice)) {
					if (found != nullptr)
						*found = notice;
					return true;
				}
			}
			return false;
		});
		return ok;
	}

	std::vector<Notice> Notices()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fNotices;
	}

	void Forget()
	{
		std::lock_guard<std::mutex> lock(fLock);
		fNotices.clear();
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<Notice> fNotices;
};

class NodeMonitorTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fLooper = new NoticeLooper;
		fLooper->Run();
	}

	void TearDown() override
	{
		stop_watching(fLooper, fLooper);
		fLooper->Lock();
		fLooper->Quit();
	}

	node_ref Ref(const std::string& path)
	{
		BEntry entry(path.c_str());
		node_ref ref;
		EXPECT_EQ(entry.GetNodeRef(&ref), B_OK) << path;
		return ref;
	}

	ino_t Inode(const std::string& path)
	{
		struct stat st;
		EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
		return st.st_ino;
	}

	status_t Watch(const std::string& path, uint32 flags)
	{
		node_ref ref = Ref(path);
		return watch_node(&ref, flags, fLooper, fLooper);
	}

	TempFolder fTemp;
	NoticeLooper* fLooper;
};

TEST_F(NodeMonitorTest, FolderReportsCreatedRemovedAndRenamedEntries)
{
	std::string dir = fTemp.Make("watched");
	ASSERT_EQ(Watch(dir, B_WATCH_DIRECTORY), B_OK);
	ino_t dirNode = Inode(dir);

	std::string file = fTemp.Write("watched/new.txt", "x");
	ino_t fileNode = Inode(file);
	Notice created;
	ASSERT_TRUE(fLooper->WaitFor(
		[](const Notice& n) { return n.opcode == B_ENTRY_CREATED && n.name == "new.txt"; },
		&created));
	EXPECT_EQ(created.directory, (int64)dirNode);
	EXPECT_EQ(created.node, (int64)fileNode);
	// The message names the entry well enough to reach it.
	entry_ref ref(created.device, created.directory, created.name.c_str());
	BEntry entry(&ref);
	BPath path;
	ASSERT_EQ(entry.GetPath(&path), B_OK);
	EXPECT_EQ(std::string(path.Path()), file);

	ASSERT_EQ(rename(file.c_str(), (dir + "/renamed.txt").c_str()), 0);
	Notice moved;
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_ENTRY_MOVED; }, &moved));
	EXPECT_EQ(moved.name, "renamed.txt");
	EXPECT_EQ(moved.from, (int64)dirNode);
	EXPECT_EQ(moved.to, (int64)dirNode);
	EXPECT_EQ(moved.node, (int64)fileNode);

	ASSERT_EQ(unlink((dir + "/renamed.txt").c_str()), 0);
	Notice removed;
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_ENTRY_REMOVED; },
		&removed));
	EXPECT_EQ(removed.node, (int64)fileNode);
	EXPECT_EQ(removed.directory, (int64)dirNode);
}

TEST_F(NodeMonitorTest, MovesBetweenFolders)
{
	std::string a = fTemp.Make("a");
	std::string b = fTemp.Make("b");
	std::string outside = fTemp.Make("outside");
	ASSERT_EQ(Watch(a, B_WATCH_DIRECTORY), B_OK);
	ASSERT_EQ(Watch(b, B_WATCH_DIRECTORY), B_OK);

	// Both folders watched: one move, from one to the other.
	std::string file = fTemp.Write("a/f", "1");
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_ENTRY_CREATED; }));
	fLooper->Forget();
	ASSERT_EQ(rename(file.c_str(), (b + "/f").c_str()), 0);
	Notice moved;
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_ENTRY_MOVED; }, &moved));
	EXPECT_EQ(moved.from, (int64)Inode(a));
	EXPECT_EQ(moved.to, (int64)Inode(b));

	// Out to a folder nobody watches, and back in.
	ASSERT_EQ(rename((b + "/f").c_str(), (outside + "/f").c_str()), 0);
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_ENTRY_REMOVED; }));
	ASSERT_EQ(rename((outside + "/f").c_str(), (a + "/back").c_str()), 0);
	ASSERT_TRUE(fLooper->WaitFor(
		[](const Notice& n) { return n.opcode == B_ENTRY_CREATED && n.name == "back"; }));

	int moves = 0;
	for (const Notice& notice : fLooper->Notices())
		moves += notice.opcode == B_ENTRY_MOVED;
	EXPECT_EQ(moves, 1);
}

TEST_F(NodeMonitorTest, NameWatchFollowsTheNode)
{
	std::string file = fTemp.Write("file", "x");
	std::string other = fTemp.Make("other");
	ino_t fileNode = Inode(file);
	ASSERT_EQ(Watch(file, B_WATCH_NAME), B_OK);

	ASSERT_EQ(rename(file.c_str(), (other + "/moved").c_str()), 0);
	Notice moved;
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_ENTRY_MOVED; }, &moved));
	EXPECT_EQ(moved.name, "moved");
	EXPECT_EQ(moved.from, (int64)Inode(fTemp.Path()));
	EXPECT_EQ(moved.to, (int64)Inode(other));
	EXPECT_EQ(moved.node, (int64)fileNode);

	// Its removal from the new place is heard too.
	ASSERT_EQ(unlink((other + "/moved").c_str()), 0);
	Notice removed;
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_ENTRY_REMOVED; },
		&removed));
	EXPECT_EQ(removed.node, (int64)fileNode);
	EXPECT_EQ(removed.directory, (int64)Inode(other));
}

TEST_F(NodeMonitorTest, RemovedFolderIsReported)
{
	std::string dir = fTemp.Make("gone");
	ino_t dirNode = Inode(dir);
	ASSERT_EQ(Watch(dir, B_WATCH_NAME | B_WATCH_DIRECTORY), B_OK);
	ASSERT_EQ(rmdir(dir.c_str()), 0);
	Notice removed;
	ASSERT_TRUE(fLooper->WaitFor(
		[&](const Notice& n) { return n.opcode == B_ENTRY_REMOVED && n.node == (int64)dirNode; },
		&removed));
	EXPECT_EQ(removed.name, "gone");
}

TEST_F(NodeMonitorTest, StatAndAttributeChangesAreTold)
{
	std::string file = fTemp.Write("data", "abc");
	ASSERT_EQ(Watch(file, B_WATCH_STAT | B_WATCH_ATTR), B_OK);

	{
		BFile handle(file.c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
		ASSERT_EQ(handle.Write("more", 4), 4);
	}
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_STAT_CHANGED; }));
	fLooper->Forget();

	BNode node(file.c_str());
	int32 value = 7;
	if (node.WriteAttr("Kelm:count", B_INT32_TYPE, 0, &value, sizeof(value)) != sizeof(value))
		GTEST_SKIP() << "no user attributes here";
	Notice attr;
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_ATTR_CHANGED; }, &attr));
	EXPECT_EQ(attr.attr, "Kelm:count");

	ASSERT_EQ(chmod(file.c_str(), 0600), 0);
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_STAT_CHANGED; }));
	// Writing an attribute changed no stat field the program sees.
	int statsBeforeChmod = 0;
	for (const Notice& notice : fLooper->Notices()) {
		if (notice.opcode == B_ATTR_CHANGED)
			break;
		statsBeforeChmod += notice.opcode == B_STAT_CHANGED;
	}
	EXPECT_EQ(statsBeforeChmod, 0);
}

TEST_F(NodeMonitorTest, StoppingEndsTheNotices)
{
	std::string quiet = fTemp.Make("quiet");
	std::string loud = fTemp.Make("loud");
	ASSERT_EQ(Watch(quiet, B_WATCH_DIRECTORY), B_OK);
	ASSERT_EQ(Watch(loud, B_WATCH_DIRECTORY), B_OK);
	ASSERT_EQ(Watch(quiet, B_STOP_WATCHING), B_OK);
	EXPECT_EQ(Watch(quiet, B_STOP_WATCHING), B_BAD_VALUE);

	fTemp.Write("quiet/unheard", "");
	fTemp.Write("loud/heard", "");
	// Events are read in order, so the quiet folder's would have come first.
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.name == "heard"; }));
	for (const Notice& notice : fLooper->Notices())
		EXPECT_NE(notice.name, "unheard");

	EXPECT_EQ(stop_watching(fLooper, fLooper), B_OK);
	EXPECT_EQ(stop_watching(fLooper, fLooper), B_BAD_VALUE);
}

TEST_F(NodeMonitorTest, NewFolderFromANoticeCanBeWatched)
{
	std::string dir = fTemp.Make("parent");
	ASSERT_EQ(Watch(dir, B_WATCH_DIRECTORY), B_OK);
	ASSERT_EQ(mkdir((dir + "/child").c_str(), 0755), 0);
	Notice created;
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.opcode == B_ENTRY_CREATED; },
		&created));
	// As a folder browser does: watch the new folder by the node_ref the notice gave.
	node_ref child((dev_t)(uint32)created.device, created.node);
	ASSERT_EQ(watch_node(&child, B_WATCH_DIRECTORY, fLooper, fLooper), B_OK);
	fTemp.Write("parent/child/grandchild", "");
	ASSERT_TRUE(fLooper->WaitFor([](const Notice& n) { return n.name == "grandchild"; }));
}

TEST_F(NodeMonitorTest, BadCallsAreRefused)
{
	node_ref unknown(12345, 987654321);
	EXPECT_EQ(watch_node(&unknown, B_WATCH_NAME, fLooper, fLooper), B_ENTRY_NOT_FOUND);
	node_ref real = Ref(fTemp.Path());
	EXPECT_EQ(watch_node(&real, B_WATCH_NAME, BMessenger()), B_BAD_VALUE);
	EXPECT_EQ(watch_node(NULL, B_WATCH_NAME, fLooper, fLooper), B_BAD_VALUE);
	EXPECT_EQ(watch_node(NULL, B_WATCH_MOUNT, fLooper, fLooper), B_OK);
	EXPECT_EQ(watch_node(NULL, B_STOP_WATCHING, fLooper, fLooper), B_OK);
}

} // namespace

namespace {

// Mounting needs a mount namespace of one's own; where the system allows none, the test
// is skipped.
bool
can_unshare_mounts()
{
	pid_t child = fork();
	if (child == 0)
		_exit(unshare(CLONE_NEWNS) == 0 ? 0 : 1);
	int status = 0;
	return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)
		&& WEXITSTATUS(status) == 0;
}

void
mount_and_unmount_are_heard()
{
	if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0)
		exit(2);
	NoticeLooper* looper = new NoticeLooper;
	looper->Run();
	if (watch_node(NULL, B_WATCH_MOUNT, looper, looper) != B_OK)
		exit(3);
	char folder[] = "/tmp/kelm-mount-XXXXXX";
	if (mkdtemp(folder) == NULL || mount("kelm", folder, "tmpfs", 0, "size=1m") != 0)
		exit(4);
	struct stat st;
	stat(folder, &st);
	int32 device = (int32)(uint32)st.st_dev;
	bool mounted = looper->WaitFor([&](const Notice& n) { return n.opcode == B_DEVICE_MOUNTED; });
	fprintf(stderr, "%s\n", mounted ? "mounted" : "no mount notice");
	umount(folder);
	rmdir(folder);
	bool unmounted = looper->WaitFor(
		[&](const Notice& n) { return n.opcode == B_DEVICE_UNMOUNTED && n.device == device; });
	fprintf(stderr, "%s\n", unmounted ? "unmounted" : "no unmount notice");
	exit(mounted && unmounted ? 0 : 1);
}

TEST(NodeMonitorDeathTest, MountsAndUnmountsAreHeard)
{
	if (!can_unshare_mounts())
		GTEST_SKIP() << "no mount namespace for this user";
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(mount_and_unmount_are_heard(), ::testing::ExitedWithCode(0), "mounted\nunmounted");
}

} // namespace
