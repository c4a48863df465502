#include <Bitmap.h>
#include <Entry.h>
#include <File.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/TempFolder.h"

namespace {

std::unique_ptr<BBitmap>
make_icon(icon_size size, uint8 seed)
{
	auto icon = std::make_unique<BBitmap>(BRect(0, 0, size - 1, size - 1), B_CMAP8);
	uint8* bits = (uint8*)icon->Bits();
	for (int32 y = 0; y < size; y++) {
		for (int32 x = 0; x < size; x++)
			bits[y * icon->BytesPerRow() + x] = (uint8)(seed + x + y * 3);
	}
	return icon;
}

bool
same_pixels(const BBitmap& a, const BBitmap& b)
{
	return a.BitsLength() == b.BitsLength() && memcmp(a.Bits(), b.Bits(), a.BitsLength()) == 0;
}

class NodeInfoTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fEnv.Set("HOME", fTemp.Path().c_str());
		fEnv.Set("XDG_DATA_HOME", (fTemp.Path() + "/data").c_str());
		fEnv.Set("XDG_CONFIG_HOME", (fTemp.Path() + "/config").c_str());
	}
	TempFolder fTemp;
	ScopedEnv fEnv;
};

TEST_F(NodeInfoTest, TypeRoundTripAndRemoval)
{
	std::string path = fTemp.Write("Kelm.Project", "record");
	BNode node(path.c_str());
	BNodeInfo info(&node);
	ASSERT_EQ(info.InitCheck(), B_OK);
	char type[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(info.SetType("application/x-vnd.Merrow58-Kelm-Project"), B_OK);
	EXPECT_EQ(info.GetType(type), B_OK);
	EXPECT_STREQ(type, "application/x-vnd.Merrow58-Kelm-Project");
	char raw[64] = {};
	EXPECT_EQ(getxattr(path.c_str(), "user.mime_type", raw, sizeof(raw)), 39);
	EXPECT_EQ(info.SetType("not a type"), B_BAD_VALUE);
	EXPECT_EQ(info.GetType(type), B_OK);
	EXPECT_EQ(info.SetType(NULL), B_OK);
	EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);

	EXPECT_EQ(info.SetPreferredApp("application/x-vnd.Merrow58-Kelm"), B_OK);
	EXPECT_EQ(info.GetPreferredApp(type), B_OK);
	EXPECT_STREQ(type, "application/x-vnd.Merrow58-Kelm");
	EXPECT_EQ(TempFolder::Read(path), "record");

	BNodeInfo unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	EXPECT_EQ(unset.GetType(type), B_NO_INIT);
}

TEST_F(NodeInfoTest, IconsRoundTripInBothSizes)
{
	std::string path = fTemp.Write("file", "");
	BNode node(path.c_str());
	BNodeInfo info(&node);
	for (icon_size size : {B_LARGE_ICON, B_MINI_ICON}) {
		auto icon = make_icon(size, 5);
		EXPECT_EQ(info.SetIcon(icon.get(), size), B_OK);
		attr_info attr;
		ASSERT_EQ(node.GetAttrInfo(size == B_LARGE_ICON ? "BEOS:L:STD_ICON" : "BEOS:M:STD_ICON",
					  &attr),
			B_OK);
		EXPECT_EQ(attr.size, (off_t)size * size);
		EXPECT_EQ(attr.type, size == B_LARGE_ICON ? (uint32)'ICON' : (uint32)'MICN');
		BBitmap back(BRect(0, 0, size - 1, size - 1), B_CMAP8);
		EXPECT_EQ(info.GetIcon(&back, size), B_OK);
		EXPECT_TRUE(same_pixels(back, *icon));
	}
	BBitmap wrong(BRect(0, 0, 15, 15), B_CMAP8);
	EXPECT_EQ(info.GetIcon(&wrong, B_LARGE_ICON), B_BAD_VALUE);
	EXPECT_EQ(info.SetIcon(&wrong, B_LARGE_ICON), B_BAD_VALUE);
	// A damaged icon attribute is reported, not drawn.
	EXPECT_EQ(node.WriteAttr("BEOS:M:STD_ICON", 'MICN', 0, "short", 5), 5);
	EXPECT_EQ(info.GetIcon(&wrong, B_MINI_ICON), B_BAD_DATA);
	EXPECT_EQ(info.SetIcon(NULL, B_MINI_ICON), B_OK);
	EXPECT_EQ(info.GetIcon(&wrong, B_MINI_ICON), B_ENTRY_NOT_FOUND);
}

TEST_F(NodeInfoTest, TrackerIconComesFromFileThenResourcesThenType)
{
	// An executable with icon resources, as the application file is.
	std::string program = fTemp.Path() + "/program";
	std::filesystem::copy_file(std::string(KELM_BUILD_DIR) + "/bin/kelm-rc-sample", program);
	auto resourceIcon = make_icon(B_LARGE_ICON, 40);
	std::string bits((const char*)resourceIcon->Bits(), resourceIcon->BitsLength());
	{
		BFile file(program.c_str(), B_READ_WRITE);
		BResources resources(&file);
		ASSERT_EQ(resources.AddResource('ICON', 101, bits.data(), bits.size(), "BEOS:L:STD_ICON"),
			B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	entry_ref programRef;
	ASSERT_EQ(get_ref_for_path(program.c_str(), &programRef), B_OK);
	BBitmap icon(BRect(0, 0, 31, 31), B_CMAP8);
	EXPECT_EQ(BNodeInfo::GetTrackerIcon(&programRef, &icon, B_LARGE_ICON), B_OK);
	EXPECT_TRUE(same_pixels(icon, *resourceIcon));
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	EXPECT_EQ(BNodeInfo::GetTrackerIcon(&programRef, &mini, B_MINI_ICON), B_ENTRY_NOT_FOUND);

	// The project file gets the application's icons copied, as saving a project does; its
	// own icon then wins over its type's.
	std::string project = fTemp.Write("App.Project", "x");
	BMimeType type("application/x-vnd.Kelm-TrackerTest");
	auto typeIcon = make_icon(B_LARGE_ICON, 90);
	ASSERT_EQ(type.SetIcon(typeIcon.get(), B_LARGE_ICON), B_OK);
	BNode node(project.c_str());
	BNodeInfo info(&node);
	ASSERT_EQ(info.SetType(type.Type()), B_OK);
	EXPECT_EQ(info.GetTrackerIcon(&icon, B_LARGE_ICON), B_OK);
	EXPECT_TRUE(same_pixels(icon, *typeIcon));
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&programRef, &icon, B_LARGE_ICON), B_OK);
	EXPECT_EQ(info.SetIcon(&icon, B_LARGE_ICON), B_OK);
	BBitmap shown(BRect(0, 0, 31, 31), B_RGBA32);
	EXPECT_EQ(info.GetTrackerIcon(&shown, B_LARGE_ICON), B_OK);
	BBitmap shownIndices(BRect(0, 0, 31, 31), B_CMAP8);
	EXPECT_EQ(info.GetTrackerIcon(&shownIndices, B_LARGE_ICON), B_OK);
	EXPECT_TRUE(same_pixels(shownIndices, *resourceIcon));

	BNode plain(fTemp.Write("plain", "").c_str());
	BNodeInfo plainInfo(&plain);
	EXPECT_EQ(plainInfo.GetTrackerIcon(&icon, B_LARGE_ICON), B_ENTRY_NOT_FOUND);
}

} // namespace
