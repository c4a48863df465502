// The Build Output window: compiler lines read for their file and place, the live rows of a
// real gcc and make run with the errors marked and the ending last, a click or Enter on an
// error asking for that file at that line, the caret put there, and the window's life beside
// its editor window.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Entry.h>
#include <ListView.h>
#include <Screen.h>
#include <StringView.h>

#include <string>

#include "app/Commands.h"
#include "app/Globals.h"
#include "build/BuildOutputWindow.h"
#include "build/BuildProcess.h"
#include "build/CompilerLine.h"
#include "editor/KelmTextView.h"
#include "editor/KelmWindow.h"
#include "kelm/EditorFixture.h"
#include "settings/SettingsStore.h"

using namespace BPrivate;

namespace {

TEST(CompilerLineText, ErrorsAndWarningsGiveTheirFileAndPlace)
{
	struct Case
	{
		const char* text;
		CompilerLine::Kind kind;
		const char* file;
		long line, column;
	} cases[] = {
	    {"hello.cpp:5:3: error: 'x' was not declared in this scope", CompilerLine::kError,
	     "hello.cpp", 5, 3},
	    {"hello.cpp:1:10: fatal error: Application.h: No such file or directory",
	     CompilerLine::kError, "hello.cpp", 1, 10},
	    {"/src/my prog/a.cpp:12:7: warning: unused variable 'y'", CompilerLine::kWarning,
	     "/src/my prog/a.cpp", 12, 7},
	    {"Makefile.in:40: warning: overriding recipe", CompilerLine::kWarning, "Makefile.in", 40,
	     0},
	    // Colons and places inside the file name: the first colon that ends a place wins.
	    {"a:b/c:3:x.cpp:4:2: error: e", CompilerLine::kError, "a:b/c:3:x.cpp", 4, 2},
	    {"x.cpp:4:2: error: see y.cpp:9:1: warning: w", CompilerLine::kError, "x.cpp", 4, 2},
	    // Not about a place in a file, or not an error or warning.
	    {"hello.cpp:7:5: note: declared here", CompilerLine::kNone, "", 0, 0},
	    {"hello.cpp: In function 'int main()':", CompilerLine::kNone, "", 0, 0},
	    {"In file included from hello.cpp:3:", CompilerLine::kNone, "", 0, 0},
	    {"/usr/bin/ld: hello.o: in function `main':", CompilerLine::kNone, "", 0, 0},
	    {"hello.cpp:(.text+0x1f): undefined reference to `f()'", CompilerLine::kNone, "", 0, 0},
	    {"collect2: error: ld returned 1 exit status", CompilerLine::kNone, "", 0, 0},
	    {":5:3: error: no file", CompilerLine::kNone, "", 0, 0},
	    {"x.cpp:0:3: error: line 0", CompilerLine::kNone, "", 0, 0},
	    {"x.cpp:5:3:error: no blank", CompilerLine::kNone, "", 0, 0},
	    {"x.cpp:99999999999999999999:3: error: too far", CompilerLine::kNone, "", 0, 0},
	    {"x.cpp:5:3: error", CompilerLine::kNone, "", 0, 0},
	    {"", CompilerLine::kNone, "", 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		CompilerLine place;
		EXPECT_EQ(ParseCompilerLine(c.text, strlen(c.text), &place), c.kind != CompilerLine::kNone);
		EXPECT_EQ(place.kind, c.kind);
		EXPECT_EQ(place.file, c.file);
		EXPECT_EQ(place.line, c.line);
		EXPECT_EQ(place.column, c.column);
	}
	// Only the given length is read.
	const char* cut = "x.cpp:5:3: error: e";
	CompilerLine place;
	EXPECT_FALSE(ParseCompilerLine(cut, 12, &place));
}

TEST(CompilerLineText, MakeSaysWhichFolderItGoesInto)
{
	struct Case
	{
		const char* text;
		bool read, entering;
		const char* folder;
	} cases[] = {
	    {"make[1]: Entering directory '/src/my prog/sub'", true, true, "/src/my prog/sub"},
	    {"make[2]: Leaving directory '/src/sub'", true, false, "/src/sub"},
	    {"make: Entering directory `/old/style'", true, true, "/old/style"},
	    {"gmake[1]: Entering directory 'rel'", false, false, ""},
	    {"make[1]: Entering directory ''", false, false, ""},
	    {"make[1]: Entering directory '/no/end", false, false, ""},
	    {"make: *** [Makefile:2: all] Error 1", false, false, ""},
	    {"cc: Entering directory '/x'", false, false, ""},
	    {"make", false, false, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		bool entering = false;
		std::string folder;
		EXPECT_EQ(ParseMakeDirectory(c.text, strlen(c.text), &entering, &folder), c.read);
		if (c.read) {
			EXPECT_EQ(entering, c.entering);
			EXPECT_EQ(folder, c.folder);
		}
	}
}

TEST(CompilerLineText, ColumnsCountAsGccCountsThem)
{
	struct Case
	{
		const char* line;
		long column;
		size_t offset;
	} cases[] = {
	    {"int x;", 1, 0},          {"int x;", 5, 4},        {"int x;", 0, 0},
	    {"int x;", 99, 6},         {"\tx = 1;", 9, 1},      {"\tx = 1;", 10, 2},
	    {"ab\tc", 9, 3},           {"\t\tz", 17, 2},        {"\xc3\xa9t\xc3\xa9 = 1;", 2, 2},
	    {"\xc3\xa9t\xc3\xa9 = 1;", 4, 5}, {"", 3, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.line) + " column " + std::to_string(c.column));
		EXPECT_EQ(ColumnOffset(c.line, strlen(c.line), c.column), c.offset);
	}
}

TEST(BuildOutputPlace, BelowTheEditorOrAlongTheScreenBottom)
{
	struct Case
	{
		BRect editor, screen, expected;
	} cases[] = {
	    {BRect(100, 100, 700, 500), BRect(0, 0, 1279, 1023), BRect(100, 530, 700, 710)},
	    // A small screen: lower, but still below the editor.
	    {BRect(187, 134, 837, 634), BRect(0, 0, 1023, 767), BRect(187, 664, 837, 759)},
	    {BRect(100, 300, 700, 900), BRect(0, 0, 1023, 767), BRect(100, 579, 700, 759)},
	    {BRect(0, 0, 600, 700), BRect(0, 0, 799, 199), BRect(0, 30, 600, 210)},
	};
	for (const Case& c : cases)
		EXPECT_EQ(BuildOutputWindow::FrameFor(c.editor, c.screen), c.expected);
}

class BuildOutputTest : public EditorTest
{
protected:
	void SetUp() override
	{
		EditorTest::SetUp();
		DefaultSettings(&fSettings);
		// make under a make would say where it works.
		unsetenv("MAKEFLAGS");
		unsetenv("MAKELEVEL");
		unsetenv("MFLAGS");
		fFolder = Home() + "/my prog";
		mkdir(fFolder.c_str(), 0755);
	}

	KelmWindow* Open(const std::string& path)
	{
		entry_ref ref;
		EXPECT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		KelmWindow* window = Track(new KelmWindow(DefaultRect, &ref, 1, &fSettings));
		inject_activate(window);
		Idle(window);
		return window;
	}

	// The output window of `editor`, once its first build has made it.
	BuildOutputWindow* OutputOf(KelmWindow* editor)
	{
		BuildOutputWindow* output = NULL;
		WaitFor([&] {
			if (!editor->Lock())
				return false;
			BMessenger messenger = editor->BuildOutputOf();
			editor->Unlock();
			BLooper* looper = NULL;
			messenger.Target(&looper);
			output = dynamic_cast<BuildOutputWindow*>(looper);
			return output != NULL;
		});
		if (output != NULL)
			Track(output);
		return output;
	}

	struct Row
	{
		std::string text;
		CompilerLine place;
	};

	static std::vector<Row> Rows(BuildOutputWindow* output)
	{
		std::vector<Row> rows;
		if (!output->Lock())
			return rows;
		for (int32 i = 0;; i++) {
			Row row;
			if (!output->RowAt(i, &row.text, &row.place))
				break;
			rows.push_back(row);
		}
		output->Unlock();
		return rows;
	}

	// Waits for the build's ending row and gives every row.
	static std::vector<Row> Ended(BuildOutputWindow* output)
	{
		std::vector<Row> rows;
		WaitFor(
		    [&] {
			    rows = Rows(output);
			    return !rows.empty() &&
			           rows.back().text.compare(0, 12, "The command ") == 0;
		    },
		    3000);
		return rows;
	}

	static void Click(BuildOutputWindow* output, int32 index, int32 clicks = 1)
	{
		ASSERT_TRUE(output->Lock());
		BListView* list = output->Rows();
		BRect frame = list->ItemFrame(index);
		BPoint where(frame.left + 20, (frame.top + frame.bottom) / 2);
		where = output->ConvertFromScreen(list->ConvertToScreen(where));
		output->Unlock();
		inject_mouse_down(output, where, 1, clicks);
		inject_mouse_up(output, where);
	}

	static int32 Caret(KelmWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		int32 from = -1, to = -1;
		window->TextViewOf()->GetSelection(&from, &to);
		window->Unlock();
		return from;
	}

	BMessage fSettings;
	std::string fFolder;
};

const char* const kBroken = "#include <stdio.h>\n"
                            "\n"
                            "int main()\n"
                            "{\n"
                            "\tint unused;\n"
                            "\tprintf(\"%d\\n\", missing);\n"
                            "\treturn 0;\n"
                            "}\n";

TEST_F(BuildOutputTest, CompileShowsTheCompilersLinesWithTheErrorsMarkedAndTheEnding)
{
	std::string source = fFolder + "/broken.cpp";
	Write(source, kBroken);
	KelmWindow* editor = Open(source);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	editor->PostMessage(PROJECT_COMPILE);
	BuildOutputWindow* output = OutputOf(editor);
	ASSERT_NE(output, nullptr);
	std::vector<Row> rows = Ended(output);
	std::string out = testing::internal::GetCapturedStdout();
	std::string err = testing::internal::GetCapturedStderr();

	ASSERT_FALSE(rows.empty());
	EXPECT_EQ(rows.back().text, "The command ended with exit status 1.");
	EXPECT_EQ(rows.back().place.kind, CompilerLine::kError) << "a failed ending is marked";
	int errors = 0;
	for (const Row& row : rows) {
		// Every row but the ending is a line the compiler printed, also on our own stderr.
		if (&row != &rows.back()) {
			EXPECT_NE(err.find(row.text + "\n"), std::string::npos) << row.text;
		}
		if (row.place.kind == CompilerLine::kError && row.place.line > 0) {
			errors++;
			EXPECT_EQ(row.place.file, "broken.cpp");
			EXPECT_EQ(row.place.line, 6);
			EXPECT_EQ(row.place.column, 24) << "gcc counts the tab to column 9";
		}
	}
	EXPECT_EQ(errors, 1);
	EXPECT_NE(out.find("INSIDE COMPILE() - GCC\n"), std::string::npos);
	ASSERT_TRUE(output->Lock());
	EXPECT_FALSE(output->IsHidden());
	EXPECT_STREQ(output->Title(), "Build Output: broken.cpp");
	output->Unlock();
	Idle(output);
	// For people: the window with its marked error, beside the tests.
	save_window_png(output, "kelm_build_output.png");
}

TEST_F(BuildOutputTest, AClickOrEnterOnAnErrorAsksForItsFileAndLine)
{
	std::string source = fFolder + "/broken.cpp";
	Write(source, kBroken);
	KelmWindow* editor = Open(source);
	testing::internal::CaptureStderr();
	editor->PostMessage(PROJECT_COMPILE);
	BuildOutputWindow* output = OutputOf(editor);
	ASSERT_NE(output, nullptr);
	std::vector<Row> rows = Ended(output);
	testing::internal::GetCapturedStderr();
	int32 error = -1, plain = -1;
	for (size_t i = 0; i < rows.size(); i++) {
		if (rows[i].place.kind == CompilerLine::kError && rows[i].place.line > 0)
			error = (int32)i;
		else if (rows[i].place.kind == CompilerLine::kNone)
			plain = (int32)i;
	}
	ASSERT_GE(error, 0);
	ASSERT_GE(plain, 0);
	Idle(output);

	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(source.c_str(), &ref), B_OK);
	Click(output, plain);
	Idle(output);
	Click(output, error);
	WaitFor([&] { return fApp->Count(BUILD_OPEN_AT_LINE) == 1; });
	std::vector<BMessage> asked = fApp->Messages(BUILD_OPEN_AT_LINE);
	ASSERT_EQ(asked.size(), 1u) << "a plain row opens nothing";
	entry_ref got;
	EXPECT_EQ(asked[0].FindRef("refs", &got), B_OK);
	EXPECT_TRUE(got == ref);
	EXPECT_EQ(asked[0].GetInt32("line", 0), 6);
	EXPECT_EQ(asked[0].GetInt32("column", 0), 24);

	// Enter on the selected row asks again.
	inject_key_down(output, "\n", 0);
	WaitFor([&] { return fApp->Count(BUILD_OPEN_AT_LINE) == 2; });
	EXPECT_EQ(fApp->Count(BUILD_OPEN_AT_LINE), 2);

	// What the application then tells the editor: the caret at the place, the status line.
	BMessage place(EDITOR_GO_TO_PLACE);
	place.AddInt32("line", 6);
	place.AddInt32("column", 24);
	editor->PostMessage(&place);
	Idle(editor);
	std::string text = kBroken;
	EXPECT_EQ(Caret(editor), (int32)text.find("missing"));
	ASSERT_TRUE(WaitFor([&] {
		if (!editor->Lock())
			return false;
		std::string status = editor->StatusViewOf()->Text();
		editor->Unlock();
		return status.compare(0, 12, "Line 6 of 9 ") == 0;
	}));
	// Beyond the last line: the end of the text.
	BMessage far(EDITOR_GO_TO_PLACE);
	far.AddInt32("line", 500);
	far.AddInt32("column", 1);
	editor->PostMessage(&far);
	Idle(editor);
	EXPECT_EQ(Caret(editor), (int32)text.size());
}

TEST_F(BuildOutputTest, MakeShowsItsLinesLiveAndANewBuildStartsAfresh)
{
	// The second line only comes once the test has seen the first: the rows are live.
	Write(fFolder + "/Makefile", "all:\n\t@echo first; while [ ! -e go ]; do sleep 0.05; done; "
	                             "echo second >&2; exit 3\n");
	Write(fFolder + "/notes.txt", "x");
	KelmWindow* editor = Open(fFolder + "/notes.txt");
	testing::internal::CaptureStdout();
	editor->PostMessage(PROJECT_MAKE);
	BuildOutputWindow* output = OutputOf(editor);
	ASSERT_NE(output, nullptr);
	bool first = WaitFor([&] {
		std::vector<Row> rows = Rows(output);
		return !rows.empty() && rows[0].text == "first";
	}, 3000);
	Write(fFolder + "/go", "");
	std::vector<Row> rows = Ended(output);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(first);
	ASSERT_EQ(rows.size(), 4u);
	EXPECT_EQ(rows[1].text, "second");
	EXPECT_EQ(rows[2].text, "make: *** [Makefile:2: all] Error 3");
	EXPECT_EQ(rows[3].text, "The command ended with exit status 2.");
	EXPECT_NE(out.find("first\n"), std::string::npos) << "still on standard output";
	testing::internal::CaptureStdout();

	Write(fFolder + "/Makefile", "all:\n\t@echo again\n");
	editor->PostMessage(PROJECT_MAKE);
	ASSERT_TRUE(WaitFor([&] {
		rows = Rows(output);
		return !rows.empty() && rows[0].text == "again";
	}, 3000));
	rows = Ended(output);
	testing::internal::GetCapturedStdout();
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows[1].text, "The command ended with exit status 0.");
	EXPECT_EQ(rows[1].place.kind, CompilerLine::kNone);
}

TEST(BuildEnding, SaysTheExitStatusOrTheSignal)
{
	EXPECT_EQ(BuildProcess::DescribeEnding(true, 0), "The command ended with exit status 0.");
	EXPECT_EQ(BuildProcess::DescribeEnding(true, 2 << 8), "The command ended with exit status 2.");
	EXPECT_EQ(BuildProcess::DescribeEnding(true, SIGSEGV),
	          "The command was ended by signal 11 (Segmentation fault).");
	EXPECT_EQ(BuildProcess::DescribeEnding(false, 0), "The command could not be started.");
}

TEST_F(BuildOutputTest, ErrorsOfARecursiveMakeAreFoundInItsFolder)
{
	// The second make prints as a sub-make does, but its error comes out after it has left the
	// folder: how the two pipes may be read on a busy machine.
	struct Case {
		const char* name;
		const char* makefile;
	} cases[] = {
		{"make -C sub", "all:\n\t@$(MAKE) -C sub\n"},
		{"error read after leaving",
		 "all:\n"
		 "\t@echo \"make[1]: Entering directory '$(CURDIR)/sub'\"\n"
		 "\t@echo \"make[1]: Leaving directory '$(CURDIR)/sub'\"; sleep 0.3\n"
		 "\t@echo \"x.cpp:3:10: error: 'y' was not declared in this scope\" >&2; false\n"},
	};
	std::string sub = fFolder + "/sub";
	mkdir(sub.c_str(), 0755);
	Write(sub + "/Makefile", "all:\n\t@g++ -c x.cpp -o x.o\n");
	Write(sub + "/x.cpp", "int f()\n{\n  return y;\n}\n");
	entry_ref expected;
	ASSERT_EQ(get_ref_for_path((sub + "/x.cpp").c_str(), &expected), B_OK);
	for (size_t n = 0; n < sizeof(cases) / sizeof(cases[0]); n++) {
		SCOPED_TRACE(cases[n].name);
		Write(fFolder + "/Makefile", cases[n].makefile);
		// A window of its own for each build, so that each has its own output window.
		std::string notes = fFolder + "/notes-" + std::to_string(n) + ".txt";
		Write(notes, "x");
		KelmWindow* editor = Open(notes);
		int32 opened = fApp->Count(BUILD_OPEN_AT_LINE);
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		editor->PostMessage(PROJECT_MAKE);
		BuildOutputWindow* output = OutputOf(editor);
		ASSERT_NE(output, nullptr);
		std::vector<Row> rows = Ended(output);
		testing::internal::GetCapturedStdout();
		testing::internal::GetCapturedStderr();
		int32 error = -1;
		for (size_t i = 0; i < rows.size(); i++) {
			if (rows[i].place.kind == CompilerLine::kError && rows[i].place.line > 0)
				error = (int32)i;
		}
		ASSERT_GE(error, 0);
		std::string path;
		ASSERT_TRUE(output->Lock());
		output->RowAt(error, NULL, NULL, &path);
		output->Unlock();
		EXPECT_EQ(path, sub + "/x.cpp");
		Idle(output);
		Click(output, error);
		ASSERT_TRUE(WaitFor([&] { return fApp->Count(BUILD_OPEN_AT_LINE) == opened + 1; }));
		entry_ref got;
		BMessage message = fApp->Messages(BUILD_OPEN_AT_LINE).back();
		EXPECT_EQ(message.FindRef("refs", &got), B_OK);
		EXPECT_TRUE(got == expected);
		EXPECT_EQ(message.GetInt32("line", 0), 3);
	}
}

TEST_F(BuildOutputTest, ALongOutputKeepsItsFirstRowsAndSaysMoreFollows)
{
	Write(fFolder + "/Makefile", "all:\n\t@seq 1 25000\n");
	Write(fFolder + "/notes.txt", "x");
	KelmWindow* editor = Open(fFolder + "/notes.txt");
	testing::internal::CaptureStdout();
	editor->PostMessage(PROJECT_MAKE);
	BuildOutputWindow* output = OutputOf(editor);
	ASSERT_NE(output, nullptr);
	std::vector<Row> rows = Ended(output);
	std::string out = testing::internal::GetCapturedStdout();
	ASSERT_EQ(rows.size(), (size_t)BuildOutputWindow::kMaxRows + 2);
	EXPECT_EQ(rows[0].text, "1");
	EXPECT_EQ(rows[BuildOutputWindow::kMaxRows - 1].text, "20000");
	EXPECT_EQ(rows[BuildOutputWindow::kMaxRows].text, "(more output follows on standard output)");
	EXPECT_EQ(rows.back().text, "The command ended with exit status 0.");
	EXPECT_NE(out.find("\n25000\n"), std::string::npos);
}

TEST_F(BuildOutputTest, TheCloseBoxHidesItAndItGoesWithItsEditor)
{
	Write(fFolder + "/Makefile", "all:\n\t@echo made\n");
	Write(fFolder + "/notes.txt", "x");
	KelmWindow* editor = Open(fFolder + "/notes.txt");
	testing::internal::CaptureStdout();
	editor->PostMessage(PROJECT_MAKE);
	BuildOutputWindow* output = OutputOf(editor);
	ASSERT_NE(output, nullptr);
	Ended(output);
	inject_close(output);
	Idle(output);
	ASSERT_TRUE(output->Lock());
	EXPECT_TRUE(output->IsHidden());
	output->Unlock();

	// The next build shows it again, emptied first.
	editor->PostMessage(PROJECT_MAKE);
	ASSERT_TRUE(WaitFor([&] {
		if (!output->Lock())
			return false;
		bool shown = !output->IsHidden();
		output->Unlock();
		return shown;
	}));
	std::vector<Row> rows = Ended(output);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(rows.size(), 2u);

	BMessenger messenger(output);
	ASSERT_TRUE(editor->Lock());
	editor->Quit();
	EXPECT_TRUE(WaitFor([&] { return !messenger.IsValid(); }));
}

} // namespace
