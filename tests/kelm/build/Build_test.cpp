// Compile, Make and Terminal of the editor window: the command texts, real gcc and make runs
// in folders whose names hold blanks and shell characters, saving first, untitled documents,
// builds side by side and outliving their window, and the Terminal launch.
#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Entry.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <StringView.h>

#include <string>

#include "app/Commands.h"
#include "app/Globals.h"
#include "build/BuildCommand.h"
#include "editor/KelmTextView.h"
#include "editor/KelmWindow.h"
#include "kelm/EditorFixture.h"
#include "settings/SettingsStore.h"

using namespace BPrivate;

namespace {

TEST(BuildCommandText, FormatsQuoteTheFolderAndNameAsShellWords)
{
	struct Case
	{
		const char* format;
		const char* folder;
		const char* leaf;
		const char* expected;
	} cases[] = {
	    {kGccCommand, "/boot/home/src", "main.cpp", "cd '/boot/home/src' \ngcc 'main.cpp' -lbe \n"},
	    {kJavacCommand, "/boot/home/src", "x.java",
	     "Terminal -t /bin/sh cd '/boot/home/src'& javac 'x.java'\n"},
	    {kMakeCommand, "/boot/home/src", "main.cpp", "cd '/boot/home/src' \nmake"},
	    {kMakeCommand, "/a b/it's", "", "cd '/a b/it'\\''s' \nmake"},
	    {kGccCommand, "/$HOME;`x`&y", "a'b.cpp", "cd '/$HOME;`x`&y' \ngcc 'a'\\''b.cpp' -lbe \n"},
	};
	for (const Case& c : cases) {
		char buffer[kBuildCommandSize];
		ASSERT_TRUE(FormatBuildCommand(c.format, c.folder, c.leaf, buffer, sizeof(buffer)));
		EXPECT_STREQ(buffer, c.expected);
	}
}

TEST(BuildCommandText, CommandsThatDoNotFitAreRefused)
{
	char buffer[kBuildCommandSize];
	std::string longFolder = "/" + std::string(1030, 'a');
	EXPECT_FALSE(FormatBuildCommand(kMakeCommand, longFolder.c_str(), "m", buffer, sizeof(buffer)));
	EXPECT_STREQ(buffer, "");
	// Short enough unquoted, too long once every quote is escaped.
	std::string quotes = "/" + std::string(300, '\'');
	EXPECT_FALSE(FormatBuildCommand(kMakeCommand, quotes.c_str(), "m", buffer, sizeof(buffer)));
	std::string fits = "/" + std::string(1000, 'a');
	EXPECT_TRUE(FormatBuildCommand(kMakeCommand, fits.c_str(), "m", buffer, sizeof(buffer)));
	EXPECT_EQ(strlen(buffer), fits.size() + 11);
}

TEST(BuildCommandText, OnlyALowerCaseCppEndingSelectsGcc)
{
	struct Case
	{
		const char* leaf;
		bool gcc;
	} cases[] = {{"main.cpp", true}, {".cpp", true},       {"Main.CPP", false},
	             {"hello.c", false}, {"Makefile", false},  {"x.java", false},
	             {"cpp", false},     {"a.cpp.bak", false}, {"", false}};
	for (const Case& c : cases)
		EXPECT_EQ(CompilesWithGcc(c.leaf), c.gcc) << c.leaf;
}

// Folder names that would change a shell command if they were not quoted.
const char* const kAwkwardFolders[] = {
    "plain",  "with blank",     "it's", "$HOME", "semi;colon", "back`touch injected`tick",
    "amp&er", "a b'c$d;e`f`&g",
};

class BuildTest : public EditorTest
{
protected:
	void SetUp() override
	{
		EditorTest::SetUp();
		DefaultSettings(&fSettings);
		// gcc links the program with -lbe: the library of this build.
		std::string lib = std::string(KELM_BUILD_DIR) + "/lib";
		setenv("LIBRARY_PATH", lib.c_str(), 1);
		ASSERT_EQ(getcwd(fCwd, sizeof(fCwd)) != NULL, true);
		// The program's own working folder, to see that nothing runs there.
		fWork = Home() + "/work";
		mkdir(fWork.c_str(), 0755);
		ASSERT_EQ(chdir(fWork.c_str()), 0);
	}

	void TearDown() override
	{
		EditorTest::TearDown();
		chdir(fCwd);
	}

	std::string Folder(const char* name)
	{
		std::string folder = Home() + "/" + name;
		mkdir(folder.c_str(), 0755);
		return folder;
	}

	KelmWindow* Open(const std::string& path)
	{
		entry_ref ref;
		bool haveRef = !path.empty() && get_ref_for_path(path.c_str(), &ref) == B_OK;
		KelmWindow* window =
		    Track(new KelmWindow(DefaultRect, haveRef ? &ref : NULL, 1, &fSettings));
		inject_activate(window);
		Idle(window);
		return window;
	}

	static std::string Status(KelmWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		std::string text = window->StatusViewOf()->Text();
		window->Unlock();
		return text;
	}

	BMessage fSettings;
	char fCwd[4096];
	std::string fWork;
};

TEST_F(BuildTest, CompileRunsGccInTheFileFolderWhateverItsName)
{
	for (const char* name : kAwkwardFolders) {
		SCOPED_TRACE(name);
		std::string folder = Folder(name);
		std::string source = folder + "/prog's $x;`y`.cpp";
		Write(source, "int main() { return 0; }\n");
		KelmWindow* window = Open(source);
		inject_text(window, "// edited\n");
		Idle(window);

		testing::internal::CaptureStdout();
		window->PostMessage(PROJECT_COMPILE);
		bool built = WaitFor([&] { return Exists(folder + "/a.out"); }, 3000);
		ASSERT_TRUE(window->Lock());
		thread_id thread = window->LastCompileThread();
		window->Unlock();
		ASSERT_GE(thread, 0);
		status_t result;
		wait_for_thread(thread, &result);
		std::string out = testing::internal::GetCapturedStdout();

		EXPECT_TRUE(built) << out;
		EXPECT_EQ(Read(source), "// edited\nint main() { return 0; }\n") << "saved first";
		EXPECT_NE(out.find("INSIDE COMPILE() - GCC\n"), std::string::npos) << out;
		char command[kBuildCommandSize];
		ASSERT_TRUE(FormatBuildCommand(kGccCommand, folder.c_str(), "prog's $x;`y`.cpp", command,
		                               sizeof(command)));
		EXPECT_NE(out.find(command), std::string::npos) << "the command is printed";
		EXPECT_FALSE(Exists(Home() + "/injected")) << "no part of a name ran as a command";
		EXPECT_FALSE(Exists(fWork + "/injected"));
		EXPECT_FALSE(Exists(fWork + "/a.out"));

		// Compiling saves but leaves the document changed.
		ASSERT_TRUE(window->Lock());
		EXPECT_TRUE(window->MenuBarOf()->FindItem(FILE_SAVE)->IsEnabled());
		EXPECT_TRUE(window->TextViewOf()->TextChanged());
		window->Unlock();
	}
}

TEST_F(BuildTest, MakeRunsInTheFileFolderWithItsOutputOnStandardOutput)
{
	for (const char* name : kAwkwardFolders) {
		SCOPED_TRACE(name);
		std::string folder = Folder(name);
		Write(folder + "/Makefile", "all:\n\t@echo made here\n\t@touch made\n");
		Write(folder + "/notes.txt", "x");
		KelmWindow* window = Open(folder + "/notes.txt");

		testing::internal::CaptureStdout();
		window->PostMessage(PROJECT_MAKE);
		Idle(window);
		bool made = WaitFor([&] { return Exists(folder + "/made"); }, 3000);
		ASSERT_TRUE(window->Lock());
		thread_id thread = window->LastMakeThread();
		window->Unlock();
		status_t result;
		wait_for_thread(thread, &result);
		std::string out = testing::internal::GetCapturedStdout();

		EXPECT_TRUE(made);
		EXPECT_FALSE(Exists(fWork + "/made"));
		EXPECT_FALSE(Exists(Home() + "/injected"));
		EXPECT_NE(out.find("made here\n"), std::string::npos) << out;
		// make itself may say where it works (it does when run under another make), but the
		// command text is only logged.
		char command[kBuildCommandSize];
		ASSERT_TRUE(FormatBuildCommand(kMakeCommand, folder.c_str(), "notes.txt", command,
		                               sizeof(command)));
		EXPECT_EQ(out.find(command), std::string::npos) << "Make prints no command text";
	}
}

TEST_F(BuildTest, MakeShowsMakingUntilTheNextPulse)
{
	std::string folder = Folder("src");
	Write(folder + "/Makefile", "all:\n\t@true\n");
	Write(folder + "/main.cpp", "");
	KelmWindow* window = Open(folder + "/main.cpp");
	ASSERT_TRUE(window->Lock());
	window->SetPulseRate(60000000);
	window->Unlock();
	window->PostMessage(PROJECT_MAKE);
	Idle(window);
	EXPECT_EQ(Status(window), "Making");
	ASSERT_GE(window->LastMakeThread(), 0);
	status_t result;
	wait_for_thread(window->LastMakeThread(), &result);
	EXPECT_EQ(Status(window), "Making") << "nothing reports back when the build ends";
	ASSERT_TRUE(window->Lock());
	window->SetPulseRate(50000);
	window->Unlock();
	EXPECT_TRUE(WaitFor([&] { return Status(window) != "Making"; }));
}

TEST_F(BuildTest, OtherNamesTakeTheJavacCommand)
{
	for (const char* leaf : {"Main.CPP", "hello.c", "Makefile", "x.java"}) {
		SCOPED_TRACE(leaf);
		std::string folder = Folder("java");
		Write(folder + "/" + leaf, "class x {}\n");
		KelmWindow* window = Open(folder + "/" + leaf);
		testing::internal::CaptureStdout();
		window->PostMessage(PROJECT_COMPILE);
		Idle(window);
		ASSERT_TRUE(window->Lock());
		thread_id thread = window->LastCompileThread();
		window->Unlock();
		ASSERT_GE(thread, 0);
		status_t result;
		wait_for_thread(thread, &result);
		std::string out = testing::internal::GetCapturedStdout();
		char command[kBuildCommandSize];
		ASSERT_TRUE(
		    FormatBuildCommand(kJavacCommand, folder.c_str(), leaf, command, sizeof(command)));
		EXPECT_NE(out.find(std::string("INSIDE COMPILE() - JAVAC\n")), std::string::npos);
		EXPECT_NE(out.find(command), std::string::npos) << out;
		EXPECT_FALSE(Exists(folder + "/a.out"));
	}
}

// A name that begins with '-' or '@' reaches the tool as a file, never as an option: "@opts.cpp"
// would make gcc read its options from "opts.cpp", which here asks it to run a command.
TEST_F(BuildTest, NamesThatLookLikeOptionsAreGivenAsFiles)
{
	struct Case
	{
		const char* leaf;
		const char* format;
		const char* argument;
		bool builds;
	};
	// gcc itself hands "@opts.cpp" on to its compiler proper, which then fails on the options
	// file; what counts is that nothing of that file takes effect.
	const Case cases[] = {
	    {"@opts.cpp", kGccCommand, "./@opts.cpp", false},
	    {"@main.cpp", kGccCommand, "./@main.cpp", true},
	    {"-x.cpp", kGccCommand, "./-x.cpp", true},
	    {"-J-version.java", kJavacCommand, "./-J-version.java", false},
	    {"a-@.cpp", kGccCommand, "a-@.cpp", true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.leaf);
		std::string folder = Folder("options");
		Write(folder + "/opts.cpp", "-wrapper '/bin/sh,-c,id > PWNED; exit 1'\n");
		Write(folder + "/" + c.leaf, "int main() { return 0; }\n");
		unlink((folder + "/a.out").c_str());
		unlink((folder + "/PWNED").c_str());
		KelmWindow* window = Open(folder + "/" + c.leaf);

		testing::internal::CaptureStdout();
		window->PostMessage(PROJECT_COMPILE);
		Idle(window);
		ASSERT_TRUE(window->Lock());
		thread_id thread = window->LastCompileThread();
		window->Unlock();
		ASSERT_GE(thread, 0);
		status_t result;
		wait_for_thread(thread, &result);
		std::string out = testing::internal::GetCapturedStdout();

		char command[kBuildCommandSize];
		ASSERT_TRUE(
		    FormatBuildCommand(c.format, folder.c_str(), c.argument, command, sizeof(command)));
		EXPECT_NE(out.find(command), std::string::npos) << out;
		EXPECT_FALSE(Exists(folder + "/PWNED")) << "an options file was read";
		EXPECT_FALSE(Exists(fWork + "/PWNED"));
		if (c.builds) {
			EXPECT_TRUE(Exists(folder + "/a.out")) << "the file itself was compiled\n" << out;
		}
	}
}

TEST_F(BuildTest, UntitledDocumentsShowTheSaveErrorAndStartNothing)
{
	for (uint32 what : {PROJECT_COMPILE, PROJECT_MAKE}) {
		KelmWindow* window = Open("");
		window->PostMessage(what);
		BAlert* alert = WaitForAlert("SaveError");
		ASSERT_NE(alert, nullptr);
		ASSERT_TRUE(alert->Lock());
		EXPECT_STREQ(alert->Text(), "Unable to save file !");
		alert->Unlock();
		BMessenger alertMessenger(alert);
		Press(alert, 0);
		ASSERT_TRUE(WaitFor([&] { return !alertMessenger.IsValid(); }));
		Idle(window);
		ASSERT_TRUE(window->Lock());
		EXPECT_LT(window->LastCompileThread(), 0);
		EXPECT_LT(window->LastMakeThread(), 0);
		EXPECT_NE(std::string(window->StatusViewOf()->Text()), "Making");
		window->Unlock();
	}
}

// Each build waits until a second one has started: two builds that could not run side by
// side would both give up, counting one.
TEST_F(BuildTest, TwoBuildsRunSideBySideAndOutliveTheirWindow)
{
	std::string folder = Folder("pair");
	Write(folder + "/Makefile",
	      "all:\n"
	      "\t@mkdir -p started results; n=$$(basename $$(mktemp started/XXXXXX)); i=0; "
	      "while [ $$(ls started | wc -l) -lt 2 ] && [ $$i -lt 100 ]; do sleep 0.05; "
	      "i=$$((i+1)); done; ls started | wc -l > results/$$n.count; sleep 0.3; "
	      "touch results/$$n.done\n");
	Write(folder + "/main.cpp", "");
	KelmWindow* window = Open(folder + "/main.cpp");
	window->PostMessage(PROJECT_MAKE);
	Idle(window);
	ASSERT_TRUE(window->Lock());
	thread_id first = window->LastMakeThread();
	window->Unlock();
	window->PostMessage(PROJECT_MAKE);
	Idle(window);
	ASSERT_TRUE(window->Lock());
	thread_id second = window->LastMakeThread();
	// Closed while both still run.
	BMessenger messenger(window);
	window->Quit();
	fMessengers.clear();
	ASSERT_TRUE(WaitFor([&] { return !messenger.IsValid(); }));
	EXPECT_NE(first, second);
	status_t result;
	wait_for_thread(first, &result);
	wait_for_thread(second, &result);
	int done = 0;
	DIR* dir = opendir((folder + "/results").c_str());
	ASSERT_NE(dir, nullptr);
	while (dirent* entry = readdir(dir)) {
		std::string name = entry->d_name;
		if (name.size() > 5 && name.substr(name.size() - 5) == ".done")
			done++;
		if (name.size() > 6 && name.substr(name.size() - 6) == ".count") {
			EXPECT_EQ(Read(folder + "/results/" + name), "2\n") << name;
		}
	}
	closedir(dir);
	EXPECT_EQ(done, 2);
}

TEST_F(BuildTest, ALineThatFailsEndsTheCommand)
{
	// A folder that cannot be entered builds nothing in the working folder.
	Write(fWork + "/Makefile", "all:\n\t@touch wrong\n");
	char command[kBuildCommandSize];
	ASSERT_TRUE(
	    FormatBuildCommand(kMakeCommand, (Home() + "/gone").c_str(), "", command, sizeof(command)));
	EXPECT_NE(RunShellCommand(command), 0);
	EXPECT_FALSE(Exists(fWork + "/wrong"));
	EXPECT_EQ(RunShellCommand("exit 3"), 3);
}

TEST_F(BuildTest, BuildsWriteTheirLogLines)
{
	std::string folder = Folder("logged");
	Write(folder + "/Makefile", "all:\n\t@true\n");
	Write(folder + "/main.cpp", "int main() { return 0; }\n");
	KelmWindow* window = Open(folder + "/main.cpp");
	DO_LOG = true;
	testing::internal::CaptureStdout();
	window->PostMessage(PROJECT_COMPILE);
	Idle(window);
	status_t result;
	wait_for_thread(window->LastCompileThread(), &result);
	window->PostMessage(PROJECT_MAKE);
	Idle(window);
	wait_for_thread(window->LastMakeThread(), &result);
	testing::internal::GetCapturedStdout();
	DO_LOG = false;

	char gcc[kBuildCommandSize], make[kBuildCommandSize];
	FormatBuildCommand(kGccCommand, folder.c_str(), "main.cpp", gcc, sizeof(gcc));
	FormatBuildCommand(kMakeCommand, folder.c_str(), "main.cpp", make, sizeof(make));
	std::string compile = std::string("Start Of KelmWindow::Compile(entry_ref *compref)\n") +
	                      "INSIDE COMPILE() - GCC\n\n" + gcc + "\n" +
	                      "End Of KelmWindow::Compile(entry_ref *compref)\n";
	std::string makeLines = std::string("Start Of KelmWindow::Make(entry_ref *makeref)\n") + make +
	                        "\n" + "End Of KelmWindow::Make(entry_ref *makeref)\n";
	std::string log = Read(LogPath());
	size_t compileAt = log.find(compile);
	EXPECT_NE(compileAt, std::string::npos) << log;
	EXPECT_GT(log.find(makeLines), compileAt) << log;
}

TEST_F(BuildTest, TerminalStartsTheUsersTerminalWithNoCommand)
{
	std::string script = Home() + "/terminal.sh";
	std::string record = Home() + "/terminal.out";
	Write(script, "#!/bin/sh\npwd > '" + record + ".tmp'\necho \"$#\" >> '" + record +
	                  ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n");
	chmod(script.c_str(), 0755);
	setenv("TERMINAL", script.c_str(), 1);
	KelmWindow* window = Open("");
	window->PostMessage(TOOLS_TERMINAL);
	bool started = WaitFor([&] { return Exists(record); });
	unsetenv("TERMINAL");
	ASSERT_TRUE(started);
	EXPECT_EQ(Read(record), Home() + "\n0\n");
	ASSERT_TRUE(window->Lock());
	EXPECT_LT(window->LastCompileThread(), 0);
	window->Unlock();
}

} // namespace
