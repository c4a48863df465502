#include <Application.h>
#include <Bitmap.h>
#include <Message.h>
#include <MimeType.h>

#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>

#include <string>

#include "app/DesktopEntry.h"
#include "platform/storage/TempFolder.h"

namespace {

const char kProjectType[] = "application/x-vnd.Merrow58-Kelm-Project";
const char kSignature[] = "application/x-vnd.Kelm-MimeTest";

bool
exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

std::string
trimmed(std::string text)
{
	while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
		text.pop_back();
	return text;
}

// Every test gets a home of its own, so the user's real database is never touched.
class MimeTypeTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fEnv.Set("HOME", fTemp.Path().c_str());
		fDataHome = fTemp.Path() + "/data";
		fEnv.Set("XDG_DATA_HOME", fDataHome.c_str());
		fEnv.Set("XDG_CONFIG_HOME", (fTemp.Path() + "/config").c_str());
		fEnv.Set("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
		// The desktop's own tools then ask shared-mime-info (through gio) for file types.
		fEnv.Set("XDG_CURRENT_DESKTOP", "GNOME");
	}

	TempFolder fTemp;
	ScopedEnv fEnv;
	std::string fDataHome;
};

TEST_F(MimeTypeTest, Validity)
{
	const struct {
		const char* type;
		bool valid;
	} cases[] = {
		{"text/plain", true},
		{"application/x-vnd.Merrow58-Kelm-Project", true},
		{"text", true},
		{"text/", false},
		{"/plain", false},
		{"text/plain/more", false},
		{"text/pl ain", false},
		{"text/pl;ain", false},
		{"", false},
		{NULL, false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(BMimeType::IsValid(c.type), c.valid) << (c.type ? c.type : "NULL");
		BMimeType type(c.type);
		EXPECT_EQ(type.InitCheck(), c.valid ? B_OK : B_BAD_VALUE);
	}
	std::string tooLong = "text/" + std::string(B_MIME_TYPE_LENGTH, 'x');
	EXPECT_FALSE(BMimeType::IsValid(tooLong.c_str()));

	BMimeType text("text"), plain("text/plain"), image("image/png");
	EXPECT_TRUE(text.IsSupertypeOnly());
	EXPECT_TRUE(text.Contains(&plain));
	EXPECT_FALSE(text.Contains(&image));
	EXPECT_TRUE(plain == "TEXT/Plain");
	BMimeType super;
	EXPECT_EQ(plain.GetSupertype(&super), B_OK);
	EXPECT_STREQ(super.Type(), "text");
}

TEST_F(MimeTypeTest, RegisteredTypeIsSeenByTheDesktopsTools)
{
	// The application's desktop entry, as an installed Kelm would have it.
	std::string entry = fTemp.Write("data/applications/kelm-mime-test.desktop",
		"[Desktop Entry]\nType=Application\nName=Kelm test\nExec=/bin/true %F\n"
		"X-Be-Signature=application/x-vnd.Kelm-MimeTest\n");
	const char* shortText = "Kelm Development Studio V0.0.2 project file. <&\"'>";
	std::string longText = std::string(shortText) + "\nCopyright line. By its author.";

	BMimeType type(kProjectType);
	ASSERT_EQ(type.InitCheck(), B_OK);
	EXPECT_FALSE(type.IsInstalled());
	// The registration as the application does it at every start.
	EXPECT_EQ(type.SetPreferredApp(kSignature, B_OPEN), B_OK);
	EXPECT_EQ(type.SetLongDescription(longText.c_str()), B_OK);
	EXPECT_EQ(type.SetShortDescription(shortText), B_OK);
	BMessage extensions;
	extensions.AddString("extensions", "Project");
	EXPECT_EQ(type.SetFileExtensions(&extensions), B_OK);
	EXPECT_TRUE(type.IsInstalled());
	EXPECT_EQ(type.Install(), B_FILE_EXISTS);

	std::string project = fTemp.Write("work dir/My App.Project", "not a real message");
	std::string output;
	ASSERT_EQ(run_program({"xdg-mime", "query", "filetype", project}, &output), 0) << output;
	EXPECT_EQ(strcasecmp(trimmed(output).c_str(), kProjectType), 0) << output;
	ASSERT_EQ(run_program({"xdg-mime", "query", "default", kProjectType}, &output), 0) << output;
	EXPECT_EQ(trimmed(output), "kelm-mime-test.desktop");
	EXPECT_NE(TempFolder::Read(entry).find("MimeType=" + std::string(kProjectType) + ";"),
		std::string::npos);

	// A fresh object reads everything back from the database.
	BMimeType again(kProjectType);
	char text[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(again.GetShortDescription(text), B_OK);
	EXPECT_STREQ(text, shortText);
	EXPECT_EQ(again.GetLongDescription(text), B_OK);
	EXPECT_EQ(std::string(text), longText);
	EXPECT_EQ(again.GetPreferredApp(text), B_OK);
	EXPECT_STREQ(text, kSignature);
	BMessage back;
	EXPECT_EQ(again.GetFileExtensions(&back), B_OK);
	const char* extension;
	EXPECT_EQ(back.FindString("extensions", &extension), B_OK);
	EXPECT_STREQ(extension, "Project");

	// Setting the same again (the next start) leaves the database as it is.
	std::string compiled = fDataHome + "/mime/application/x-vnd.merrow58-kelm-project.xml";
	ASSERT_TRUE(exists(compiled));
	// Nor its own record, which every setter would otherwise write again.
	std::string record = fDataHome + "/kelm/mime-types/application/x-vnd.merrow58-kelm-project";
	struct stat before;
	ASSERT_EQ(stat((fDataHome + "/mime/mime.cache").c_str(), &before), 0);
	struct stat recordBefore;
	ASSERT_EQ(stat(record.c_str(), &recordBefore), 0);
	EXPECT_EQ(type.SetPreferredApp(kSignature, B_OPEN), B_OK);
	EXPECT_EQ(type.SetLongDescription(longText.c_str()), B_OK);
	EXPECT_EQ(type.SetShortDescription(shortText), B_OK);
	EXPECT_EQ(type.SetFileExtensions(&extensions), B_OK);
	struct stat after;
	ASSERT_EQ(stat((fDataHome + "/mime/mime.cache").c_str(), &after), 0);
	EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
	EXPECT_EQ(before.st_ino, after.st_ino);
	struct stat recordAfter;
	ASSERT_EQ(stat(record.c_str(), &recordAfter), 0);
	// A rewrite may get the freed inode number back; its time tells.
	EXPECT_EQ(recordBefore.st_ino, recordAfter.st_ino);
	EXPECT_EQ(recordBefore.st_mtim.tv_nsec, recordAfter.st_mtim.tv_nsec);
	// A value that does change is written.
	EXPECT_EQ(type.SetShortDescription("Another project file"), B_OK);
	ASSERT_EQ(stat(record.c_str(), &recordAfter), 0);
	EXPECT_NE(recordBefore.st_mtim.tv_nsec, recordAfter.st_mtim.tv_nsec);
	EXPECT_EQ(BMimeType(kProjectType).GetShortDescription(text), B_OK);
	EXPECT_STREQ(text, "Another project file");

	EXPECT_EQ(type.Delete(), B_OK);
	EXPECT_FALSE(type.IsInstalled());
	EXPECT_FALSE(exists(compiled));
	EXPECT_EQ(type.Delete(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BMimeType(kProjectType).GetShortDescription(text), B_ENTRY_NOT_FOUND);
}

TEST_F(MimeTypeTest, RunningApplicationGetsADesktopEntryOfItsOwn)
{
	const char signature[] = "application/x-vnd.Kelm-MimeSelf";
	BApplication app(signature);
	ASSERT_EQ(app.InitCheck(), B_OK);
	BMimeType type("application/x-vnd.Kelm-SelfDocument");
	EXPECT_EQ(type.SetPreferredApp(signature), B_OK);

	BPrivate::DesktopEntry entry;
	ASSERT_TRUE(BPrivate::find_desktop_entry_for_signature(signature, &entry));
	EXPECT_EQ(entry.path, fDataHome + "/applications/x-vnd.Kelm-MimeSelf.desktop");
	std::vector<std::vector<std::string>> commands;
	ASSERT_EQ(BPrivate::expand_exec_line(entry, {"/tmp/a b.txt"}, &commands), B_OK);
	ASSERT_EQ(commands.size(), 1u);
	char self[B_PATH_NAME_LENGTH] = {};
	ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
	EXPECT_EQ(commands[0], (std::vector<std::string>{self, "/tmp/a b.txt"}));

	std::string output;
	ASSERT_EQ(run_program({"xdg-mime", "query", "default", type.Type()}, &output), 0) << output;
	EXPECT_EQ(trimmed(output), "x-vnd.Kelm-MimeSelf.desktop");
	// A second type joins the same entry.
	EXPECT_EQ(BMimeType("text/x-kelm-other").SetPreferredApp(signature), B_OK);
	EXPECT_NE(TempFolder::Read(entry.path).find(
				  "MimeType=application/x-vnd.Kelm-SelfDocument;text/x-kelm-other;"),
		std::string::npos)
		<< TempFolder::Read(entry.path);
}

TEST_F(MimeTypeTest, SystemTypesAndBadInput)
{
	BMimeType plain("text/plain");
	if (!exists("/usr/share/mime/text/plain.xml"))
		GTEST_SKIP() << "no shared-mime-info database on this machine";
	EXPECT_TRUE(plain.IsInstalled());
	EXPECT_TRUE(BMimeType("text").IsInstalled());
	char text[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(plain.GetShortDescription(text), B_OK);
	EXPECT_GT(strlen(text), 0u);
	EXPECT_FALSE(BMimeType("application/x-vnd.Nobody-Knows").IsInstalled());

	BMimeType type("application/x-vnd.Kelm-Bad");
	EXPECT_EQ(type.SetShortDescription(std::string(B_MIME_TYPE_LENGTH, 'x').c_str()),
		B_BAD_VALUE);
	EXPECT_EQ(type.SetPreferredApp("not a signature"), B_BAD_VALUE);
	BMessage bad;
	bad.AddString("extensions", "a/b");
	EXPECT_EQ(type.SetFileExtensions(&bad), B_BAD_VALUE);
	EXPECT_FALSE(type.IsInstalled());
	BMimeType unset;
	EXPECT_EQ(unset.Install(), B_NO_INIT);

	// An application without a desktop entry is kept in our record alone.
	EXPECT_EQ(type.SetPreferredApp("application/x-vnd.Kelm-NoEntry"), B_OK);
	EXPECT_EQ(type.GetPreferredApp(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.Kelm-NoEntry");
}

TEST_F(MimeTypeTest, TypeIconsRoundTrip)
{
	BMimeType type("application/x-vnd.Kelm-Icons");
	for (icon_size size : {B_LARGE_ICON, B_MINI_ICON}) {
		BBitmap icon(BRect(0, 0, size - 1, size - 1), B_CMAP8);
		uint8* bits = (uint8*)icon.Bits();
		for (int32 y = 0; y < size; y++) {
			for (int32 x = 0; x < size; x++)
				bits[y * icon.BytesPerRow() + x] = (uint8)(x * 7 + y);
		}
		EXPECT_EQ(type.SetIcon(&icon, size), B_OK);
		BBitmap back(BRect(0, 0, size - 1, size - 1), B_CMAP8);
		EXPECT_EQ(type.GetIcon(&back, size), B_OK);
		EXPECT_EQ(memcmp(back.Bits(), icon.Bits(), icon.BitsLength()), 0);
		BBitmap wrongSize(BRect(0, 0, 7, 7), B_CMAP8);
		EXPECT_EQ(type.SetIcon(&wrongSize, size), B_BAD_VALUE);
	}
	EXPECT_EQ(type.SetIcon(NULL, B_MINI_ICON), B_OK);
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	EXPECT_EQ(type.GetIcon(&mini, B_MINI_ICON), B_ENTRY_NOT_FOUND);
}

} // namespace
