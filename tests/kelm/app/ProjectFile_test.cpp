#include <stdio.h>
#include <sys/xattr.h>

#include <string>

#include <gtest/gtest.h>

#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <Mime.h>
#include <Node.h>
#include <NodeInfo.h>

#include "app/Globals.h"
#include "app/KelmApp.h"
#include "app/ProjectFile.h"
#include "kelm/TempHome.h"

namespace {

class ProjectFileTest : public TempHome
{
protected:
	void SetUp() override
	{
		TempHome::SetUp();
		setenv("KELM_BACKEND", "headless", 1);
		fFolder = Home() + "/My Project";
		mkdir(fFolder.c_str(), 0755);
	}

	// Runs body with an application object in a child process; 0 when body returned true.
	int WithApp(const std::function<bool(KelmApp*)>& body)
	{
		return InChild([&] {
			SPLASH = false;
			KelmApp* app = new KelmApp();
			bool ok = body(app);
			delete app;
			return ok ? 0 : 1;
		});
	}

	static std::string Flattened(const BMessage& message)
	{
		std::string bytes(message.FlattenedSize(), '\0');
		message.Flatten(bytes.data(), bytes.size());
		return bytes;
	}

	static std::string TypeOf(const std::string& path)
	{
		char type[256] = {};
		ssize_t length = getxattr(path.c_str(), "user.mime_type", type, sizeof(type) - 1);
		return length > 0 ? std::string(type, length) : "";
	}

	std::string fFolder;
};

TEST_F(ProjectFileTest, SaveCreatesTheTypedFileAndReplacesIt)
{
	BMessage project('proj');
	project.AddString("name", "Demo");
	project.AddInt32("files", 3);
	BMessage second('proj');
	second.AddString("name", "Demo, second version");
	std::string path = fFolder + "/Demo.Project";

	ASSERT_EQ(
	    WithApp([&](KelmApp* app) { return app->SaveProject(fFolder.c_str(), "Demo", &project); }),
	    0);
	EXPECT_EQ(Read(path), Flattened(project));
	EXPECT_EQ(TypeOf(path), kProjectType);

	// The file carries the application's own icons.
	struct Icon
	{
		icon_size size;
		int32 side;
		const char* source;
	};
	for (const Icon& icon :
	     {Icon{B_LARGE_ICON, 32, "icon-large.cmap8"}, Icon{B_MINI_ICON, 16, "icon-mini.cmap8"}}) {
		SCOPED_TRACE(icon.source);
		BNode node(path.c_str());
		BNodeInfo info(&node);
		BBitmap bitmap(BRect(0, 0, icon.side - 1, icon.side - 1), B_CMAP8);
		ASSERT_EQ(info.GetIcon(&bitmap, icon.size), B_OK);
		std::string pixels;
		for (int32 y = 0; y < icon.side; y++)
			pixels.append((const char*)bitmap.Bits() + y * bitmap.BytesPerRow(), icon.side);
		EXPECT_EQ(pixels,
		          Read(std::string(KELM_TEST_DATA) + "/../../../kelm/resources/" + icon.source));
	}

	ASSERT_EQ(
	    WithApp([&](KelmApp* app) { return app->SaveProject(fFolder.c_str(), "Demo", &second); }),
	    0);
	EXPECT_EQ(Read(path), Flattened(second));
	EXPECT_EQ(TypeOf(path), kProjectType);
}

TEST_F(ProjectFileTest, SaveWithoutRecordTouchesNothing)
{
	std::string path = fFolder + "/Demo.Project";
	Write(path, "keep me");
	ASSERT_EQ(
	    WithApp([&](KelmApp* app) { return !app->SaveProject(fFolder.c_str(), "Demo", NULL); }), 0);
	EXPECT_EQ(Read(path), "keep me");
}

TEST_F(ProjectFileTest, SaveIntoAMissingFolderFails)
{
	BMessage project('proj');
	std::string folder = Home() + "/nowhere";
	ASSERT_EQ(
	    WithApp([&](KelmApp* app) { return !app->SaveProject(folder.c_str(), "Demo", &project); }),
	    0);
	EXPECT_FALSE(Exists(folder + "/Demo.Project"));
}

TEST_F(ProjectFileTest, LoadLogsOnlyAFileThatCannotBeOpened)
{
	std::string readable = fFolder + "/Demo.Project";
	Write(readable, "whatever");
	std::string missing = fFolder + "/Gone.Project";

	ASSERT_EQ(WithApp([&](KelmApp* app) {
		          DO_LOG = true;
		          Log("-- start");
		          BMessage none(B_REFS_RECEIVED);
		          app->LoadProject(&none);

		          entry_ref ref;
		          BMessage good(B_REFS_RECEIVED);
		          get_ref_for_path(readable.c_str(), &ref);
		          good.AddRef("refs", &ref);
		          app->LoadProject(&good);

		          BMessage bad(B_REFS_RECEIVED);
		          get_ref_for_path(missing.c_str(), &ref);
		          bad.AddRef("refs", &ref);
		          app->LoadProject(&bad);
		          Log("-- end");
		          DO_LOG = false;
		          return true;
	          }),
	          0);

	std::string log = Read(LogPath());
	size_t start = log.find("-- start\n");
	ASSERT_NE(start, std::string::npos) << log;
	EXPECT_EQ(log.substr(start, log.find("-- end\n") - start),
	          "-- start\nCan't open project file!\n");
	EXPECT_EQ(Read(readable), "whatever");
	EXPECT_FALSE(Exists(missing));
}

// Every start registers the type; the desktop's own tools then know project files.
TEST_F(ProjectFileTest, TypeIsRegisteredForTheDesktop)
{
	ASSERT_EQ(WithApp([](KelmApp*) { return true; }), 0);

	BMimeType type(kProjectType);
	EXPECT_TRUE(type.IsInstalled());
	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(type.GetPreferredApp(text, B_OPEN), B_OK);
	EXPECT_STREQ(text, kKelmSignature);
	char description[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(type.GetShortDescription(description), B_OK);
	EXPECT_STREQ(description, "Kelm Development Studio V0.0.2 project file.");

	std::string file = fFolder + "/Other.Project";
	Write(file, "not an empty file");
	// The desktop's tools ask shared-mime-info, through gio, as a GNOME session does.
	std::string command =
	    "XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype '" + file + "' 2>/dev/null";
	FILE* pipe = popen(command.c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	char answer[256] = {};
	fgets(answer, sizeof(answer), pipe);
	pclose(pipe);
	EXPECT_EQ(std::string(answer), std::string(kProjectType) + "\n");
}

} // namespace
