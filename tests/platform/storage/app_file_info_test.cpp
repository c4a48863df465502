// BAppFileInfo: an application file's signature, flags, version, types and icons, kept in
// its attributes and among its resources.
#include <AppDefs.h>
#include <AppFileInfo.h>
#include <Bitmap.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <string.h>

#include "platform/storage/TempFolder.h"

namespace {

TEST(AppFileInfo, KeepsWhatAnApplicationSaysAboutItself)
{
	TempFolder temp;
	std::string path = temp.Write("App", "#!/bin/sh\n");
	BFile file(path.c_str(), B_READ_WRITE);
	BAppFileInfo info(&file);
	ASSERT_EQ(info.InitCheck(), B_OK);
	char signature[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(info.GetSignature(signature), B_ENTRY_NOT_FOUND);
	if (file.WriteAttr("probe", B_INT32_TYPE, 0, "1234", 4) != 4)
		GTEST_SKIP() << "no user attributes here";

	ASSERT_EQ(info.SetSignature("application/x-vnd.Test-App"), B_OK);
	ASSERT_EQ(info.GetSignature(signature), B_OK);
	EXPECT_STREQ(signature, "application/x-vnd.Test-App");
	EXPECT_EQ(info.SetSignature("not a type"), B_BAD_VALUE);

	uint32 flags = 0;
	ASSERT_EQ(info.SetAppFlags(B_SINGLE_LAUNCH | B_ARGV_ONLY), B_OK);
	ASSERT_EQ(info.GetAppFlags(&flags), B_OK);
	EXPECT_EQ(flags, (uint32)(B_SINGLE_LAUNCH | B_ARGV_ONLY));

	version_info version = {};
	version.major = 1;
	version.middle = 2;
	version.minor = 3;
	version.variety = B_BETA_VERSION;
	strcpy(version.short_info, "1.2.3");
	strcpy(version.long_info, "Test App 1.2.3");
	ASSERT_EQ(info.SetVersionInfo(&version, B_APP_VERSION_KIND), B_OK);
	version_info back;
	ASSERT_EQ(info.GetVersionInfo(&back, B_APP_VERSION_KIND), B_OK);
	EXPECT_EQ(back.middle, 2u);
	EXPECT_EQ(back.variety, (uint32)B_BETA_VERSION);
	EXPECT_STREQ(back.long_info, "Test App 1.2.3");
	ASSERT_EQ(info.GetVersionInfo(&back, B_SYSTEM_VERSION_KIND), B_OK);
	EXPECT_EQ(back.major, 0u);

	BMessage types;
	types.AddString("types", "text/plain");
	types.AddString("types", "image");
	ASSERT_EQ(info.SetSupportedTypes(&types), B_OK);
	EXPECT_TRUE(info.IsSupportedType("text/plain"));
	EXPECT_TRUE(info.IsSupportedType("image/png"));
	EXPECT_FALSE(info.IsSupportedType("text/html"));
	BMimeType png("image/png");
	EXPECT_TRUE(info.Supports(&png));
	BMessage read;
	ASSERT_EQ(info.GetSupportedTypes(&read), B_OK);
	EXPECT_STREQ(read.FindString("types", 1), "image");

	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	memset(icon.Bits(), 42, icon.BitsLength());
	ASSERT_EQ(info.SetIcon(&icon, B_MINI_ICON), B_OK);
	BBitmap iconBack(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(info.GetIcon(&iconBack, B_MINI_ICON), B_OK);
	EXPECT_EQ(((uint8*)iconBack.Bits())[17], 42);
	ASSERT_EQ(info.SetIconForType("text/plain", &icon, B_MINI_ICON), B_OK);
	EXPECT_EQ(info.GetIconForType("text/plain", &iconBack, B_MINI_ICON), B_OK);
	EXPECT_EQ(info.GetIconForType("text/html", &iconBack, B_MINI_ICON), B_ENTRY_NOT_FOUND);

	// Both places hold it: with the attributes gone, the resources still answer.
	file.RemoveAttr("BEOS:APP_SIG");
	info.SetInfoLocation(B_USE_RESOURCES);
	EXPECT_FALSE(info.IsUsingAttributes());
	ASSERT_EQ(info.GetSignature(signature), B_OK);
	EXPECT_STREQ(signature, "application/x-vnd.Test-App");
	BResources resources(&file);
	size_t size = 0;
	EXPECT_NE(resources.LoadResource('MIMS', "BEOS:APP_SIG", &size), nullptr);
	info.SetInfoLocation(B_USE_ATTRIBUTES);
	EXPECT_EQ(info.GetSignature(signature), B_ENTRY_NOT_FOUND);
}

} // namespace
