// Volumes: the mount table read as BVolume and BVolumeRoster see it.
#include <Directory.h>
#include <Entry.h>
#include <Path.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

#include "platform/storage/TempFolder.h"
#include "storage/volume/MountTable.h"

namespace {

TEST(MountTable, ReadsMountinfoLines)
{
	const std::string text =
		"22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
		"23 22 0:5 / /proc rw,nosuid - proc proc rw\n"
		"24 22 8:2 / /mnt/my\\040disk ro,relatime - vfat /dev/sdb1 ro\n"
		// The same device again (a bind mount) and lines that are not mount lines.
		"25 22 8:1 /home /srv/home rw - ext4 /dev/sda1 rw\n"
		"garbage line\n"
		"26 22 8:3 / /nofields rw\n"
		"27 22 x:y / /badnumbers rw - ext4 /dev/sdc rw\n";
	std::vector<BPrivate::Mount> mounts;
	BPrivate::parse_mountinfo(text, &mounts);
	ASSERT_EQ(mounts.size(), 3u);
	EXPECT_EQ(mounts[0].device, makedev(8, 1));
	EXPECT_EQ(mounts[0].mountPoint, "/");
	EXPECT_EQ(mounts[0].fsType, "ext4");
	EXPECT_EQ(mounts[1].fsType, "proc");
	EXPECT_EQ(mounts[2].mountPoint, "/mnt/my disk");
	EXPECT_EQ(mounts[2].options, "ro,relatime");
	EXPECT_EQ(mounts[2].source, "/dev/sdb1");
}

TEST(Volume, TheTemporaryFolderLivesOnAListedVolume)
{
	TempFolder temp;
	BEntry entry(temp.Path().c_str());
	BVolume volume;
	ASSERT_EQ(entry.GetVolume(&volume), B_OK);
	struct stat st;
	ASSERT_EQ(stat(temp.Path().c_str(), &st), 0);
	EXPECT_EQ(volume.Device(), st.st_dev);

	// The roster lists it, once.
	BVolumeRoster roster;
	BVolume listed;
	int seen = 0, count = 0;
	while (roster.GetNextVolume(&listed) == B_OK) {
		count++;
		seen += listed == volume;
	}
	EXPECT_EQ(seen, 1);
	EXPECT_EQ(roster.GetNextVolume(&listed), B_BAD_VALUE);
	roster.Rewind();
	int again = 0;
	while (roster.GetNextVolume(&listed) == B_OK)
		again++;
	EXPECT_EQ(again, count);

	// Its root folder holds the temporary folder, and it has room.
	BDirectory root;
	ASSERT_EQ(volume.GetRootDirectory(&root), B_OK);
	std::string rootPath = root.Path();
	EXPECT_EQ(temp.Path().compare(0, rootPath.size(), rootPath), 0) << rootPath;
	EXPECT_GT(volume.Capacity(), 0);
	EXPECT_GE(volume.Capacity(), volume.FreeBytes());
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(volume.GetName(name), B_OK);
	EXPECT_GT(strlen(name), 0u);
	EXPECT_EQ(volume.SetName("other"), B_NOT_SUPPORTED);
}

TEST(Volume, KindsOfVolumes)
{
	BVolumeRoster roster;
	BVolume boot;
	ASSERT_EQ(roster.GetBootVolume(&boot), B_OK);
	struct stat st;
	ASSERT_EQ(stat("/", &st), 0);
	EXPECT_EQ(boot.Device(), st.st_dev);
	EXPECT_TRUE(boot.IsPersistent());
	EXPECT_FALSE(boot.IsShared());

	ASSERT_EQ(stat("/proc/self", &st), 0);
	BVolume proc(st.st_dev);
	ASSERT_EQ(proc.InitCheck(), B_OK);
	EXPECT_FALSE(proc.IsPersistent());
	EXPECT_FALSE(proc.KnowsAttr());

	BVolume none(makedev(4095, 999999));
	EXPECT_EQ(none.InitCheck(), B_BAD_VALUE);
	EXPECT_LT(none.Capacity(), 0);
	BDirectory dir;
	EXPECT_NE(none.GetRootDirectory(&dir), B_OK);
}

} // namespace
