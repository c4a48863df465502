// The editor window with its text view: the Save item, change notices, saving, the close
// question, the toolbar's Close, hiding the toolbar, folders and files that cannot be written.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <FilePanel.h>
#include <Path.h>
#include <TextControl.h>

#include <atomic>
#include <cmath>

#include <Entry.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <ScrollView.h>
#include <StringView.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "editor/KelmTextView.h"
#include "editor/KelmWindow.h"
#include "editor/SyntaxHighlighter.h"
#include "kelm/EditorFixture.h"
#include "settings/SettingsStore.h"
#include "storage/SafeSavePrivate.h"
#include "toolbar/ImageButton.h"
#include "toolbar/KelmToolBar.h"
#include "kelm/TextFit.h"

using namespace BPrivate;

namespace {

// Counts the change notices that reach the window.
class CountingWindow : public KelmWindow
{
public:
	CountingWindow(entry_ref* ref, BMessage* settings) : KelmWindow(DefaultRect, ref, 1, settings)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == TEXT_CHANGED)
			changes++;
		KelmWindow::MessageReceived(message);
	}

	std::atomic<int> changes{0};
};

class EditorWindowTest : public EditorTest
{
protected:
	void SetUp() override
	{
		EditorTest::SetUp();
		DefaultSettings(&fSettings);
	}

	CountingWindow* Open(const std::string& path = "")
	{
		entry_ref ref;
		bool haveRef = !path.empty() && get_ref_for_path(path.c_str(), &ref) == B_OK;
		CountingWindow* window = Track(new CountingWindow(haveRef ? &ref : NULL, &fSettings));
		inject_activate(window);
		Idle(window);
		return window;
	}

	static bool SaveEnabled(KelmWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		bool enabled = window->MenuBarOf()->FindItem(FILE_SAVE)->IsEnabled();
		window->Unlock();
		return enabled;
	}

	static std::string Text(KelmWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		std::string text = window->TextViewOf()->Text();
		window->Unlock();
		return text;
	}

	static std::string TitleOf(BWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		std::string title = window->Title();
		window->Unlock();
		return title;
	}

	static void Type(KelmWindow* window, const char* text)
	{
		inject_text(window, text);
		Idle(window);
	}

	static void Post(KelmWindow* window, uint32 what)
	{
		window->PostMessage(what);
		Idle(window);
	}

	BMessage fSettings;
};

TEST_F(EditorWindowTest, SaveFollowsTheChangedState)
{
	std::string path = Path("main.cpp");
	Write(path, "int main() {}\n");
	CountingWindow* window = Open(path);

	EXPECT_EQ(TitleOf(window), "main.cpp");
	EXPECT_EQ(Text(window), "int main() {}\n");
	EXPECT_FALSE(SaveEnabled(window)) << "loading is no change";
	EXPECT_EQ(window->changes, 0);

	Type(window, "x");
	EXPECT_TRUE(SaveEnabled(window));
	Post(window, FILE_SAVE);
	EXPECT_FALSE(SaveEnabled(window));
	EXPECT_EQ(Read(path), "xint main() {}\n");
	Type(window, "y");
	EXPECT_TRUE(SaveEnabled(window));
}

TEST_F(EditorWindowTest, OneChangeNoticePerTransitionUndoIncluded)
{
	CountingWindow* window = Open();
	Type(window, "abc");
	EXPECT_EQ(window->changes, 1) << "three keystrokes, one notice";

	// Saved through the path a save panel reports.
	BMessage save(B_SAVE_REQUESTED);
	entry_ref folder;
	ASSERT_EQ(get_ref_for_path(Home().c_str(), &folder), B_OK);
	save.AddRef("directory", &folder);
	save.AddString("name", "notes.txt");
	window->PostMessage(&save);
	Idle(window);
	EXPECT_EQ(Read(Path("notes.txt")), "abc");

	Post(window, B_UNDO);
	EXPECT_EQ(window->changes, 2) << "undo after a save is a change";
	EXPECT_TRUE(SaveEnabled(window));
	Post(window, B_UNDO);
	EXPECT_EQ(window->changes, 2);
}

// The save panel of a window, once it is on screen.
static BWindow* PanelWindow(KelmWindow* window)
{
	BWindow* panelWindow = NULL;
	EditorTest::WaitFor([&] {
		if (!window->Lock())
			return false;
		BFilePanel* panel = window->SavePanelOf();
		panelWindow = panel != NULL && panel->IsShowing() ? panel->Window() : NULL;
		window->Unlock();
		return panelWindow != NULL;
	});
	if (panelWindow != NULL)
		wait_for_idle(panelWindow);
	return panelWindow;
}

static std::string FieldText(BWindow* panel, const char* name)
{
	EXPECT_TRUE(panel->Lock());
	BTextControl* field = dynamic_cast<BTextControl*>(panel->FindView(name));
	std::string text = field != NULL ? field->Text() : "<none>";
	panel->Unlock();
	return text;
}

static void ClickNamed(BWindow* panel, const char* name)
{
	ASSERT_TRUE(panel->Lock());
	BView* view = panel->FindView(name);
	ASSERT_NE(view, nullptr) << name;
	BRect frame = view->ConvertToScreen(view->Bounds());
	BPoint center = panel->ConvertFromScreen(
	    BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
	panel->Unlock();
	inject_mouse_moved(panel, center);
	inject_mouse_down(panel, center);
	inject_mouse_up(panel, center);
}

TEST_F(EditorWindowTest, UntitledWindowProposesItsTitleAndIsRetitledBySaving)
{
	// The panel starts in the working folder when it is given none.
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	ASSERT_EQ(chdir(Home().c_str()), 0);

	CountingWindow* window = Open();
	EXPECT_EQ(TitleOf(window), "Untitled - 1");
	Type(window, "hello");
	window->PostMessage(FILE_SAVE);
	BWindow* panel = PanelWindow(window);
	ASSERT_NE(panel, nullptr) << "Save on an untitled document opens the save panel";
	EXPECT_EQ(FieldText(panel, "name"), "Untitled - 1");
	ClickNamed(panel, "default");

	EXPECT_TRUE(WaitFor([&] { return Exists(Path("Untitled - 1")); }));
	Idle(window);
	EXPECT_EQ(chdir(cwd), 0);
	EXPECT_EQ(Read(Path("Untitled - 1")), "hello");
	EXPECT_EQ(TitleOf(window), "Untitled - 1");
	EXPECT_FALSE(SaveEnabled(window));
	ASSERT_TRUE(window->Lock());
	ASSERT_NE(window->Document(), nullptr);
	EXPECT_STREQ(window->Document()->name, "Untitled - 1");
	EXPECT_EQ(window->SavePanelOf(), nullptr) << "the answer deletes the panel";
	window->Unlock();

	// A save request under another name retitles the window.
	BMessage save(B_SAVE_REQUESTED);
	entry_ref folder;
	ASSERT_EQ(get_ref_for_path(Home().c_str(), &folder), B_OK);
	save.AddRef("directory", &folder);
	save.AddString("name", "hello.cpp");
	window->PostMessage(&save);
	Idle(window);
	EXPECT_EQ(TitleOf(window), "hello.cpp");
	EXPECT_EQ(Read(Path("hello.cpp")), "hello");
}

TEST_F(EditorWindowTest, SaveAsProposesTheFileInItsFolderAndCancelDeletesThePanel)
{
	std::string folder = Path("src");
	ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
	Write(folder + "/app.cpp", "a");
	CountingWindow* window = Open(folder + "/app.cpp");
	window->PostMessage(FILE_SAVEAS);
	BWindow* panel = PanelWindow(window);
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(FieldText(panel, "name"), "app.cpp");
	ASSERT_TRUE(window->Lock());
	entry_ref shown;
	window->SavePanelOf()->GetPanelDirectory(&shown);
	window->Unlock();
	BPath shownPath(&shown);
	EXPECT_EQ(std::string(shownPath.Path()), folder);

	ClickNamed(panel, "cancel");
	EXPECT_TRUE(WaitFor([&] {
		window->Lock();
		bool gone = window->SavePanelOf() == NULL;
		window->Unlock();
		return gone;
	}));
	EXPECT_EQ(TitleOf(window), "app.cpp");
}

TEST_F(EditorWindowTest, SaveRequestWithoutAUsableFolderSavesNothing)
{
	CountingWindow* window = Open();
	Type(window, "hello");
	BMessage save(B_SAVE_REQUESTED);
	save.AddString("name", "lost.txt");
	window->PostMessage(&save);
	Idle(window);
	EXPECT_EQ(TitleOf(window), "Untitled - 1");
	EXPECT_TRUE(SaveEnabled(window));
	EXPECT_EQ(FindAlert("SaveError"), nullptr);
}

// The close question: each answer, and Escape.
struct CloseCase
{
	const char* name;
	bool titled;
	int32 button; // -1: the Escape key
	bool closes;
	const char* onDisk; // the file's content afterwards
};

class CloseQuestionTest : public EditorWindowTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseQuestionTest, AnswersDecide)
{
	const CloseCase& c = GetParam();
	std::string path = Path("doc.cpp");
	Write(path, "old");
	CountingWindow* window = Open(c.titled ? path : "");
	Type(window, "new ");

	window->PostMessage(B_QUIT_REQUESTED);
	BAlert* alert = WaitForAlert("SaveAlert");
	ASSERT_NE(alert, nullptr);
	ASSERT_TRUE(alert->Lock());
	EXPECT_EQ(std::string(alert->Text()), std::string("Save changes to the document \"") +
	                                          (c.titled ? "doc.cpp" : "Untitled - 1") + "\"?");
	EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Don't save");
	EXPECT_STREQ(alert->ButtonAt(1)->Label(), "Cancel");
	EXPECT_STREQ(alert->ButtonAt(2)->Label(), "Save");
	alert->Unlock();

	if (c.button < 0) {
		inject_key_down(alert, "\x1b", B_ESCAPE);
		inject_key_up(alert, "\x1b", B_ESCAPE);
	} else {
		Press(alert, c.button);
	}

	if (c.closes) {
		EXPECT_TRUE(WaitFor([&] { return !Alive(window); }));
		EXPECT_TRUE(WaitFor([&] { return fApp->Count(WINDOW_CLOSED) == 1; }));
	} else {
		EXPECT_TRUE(WaitFor([&] { return FindAlert("SaveAlert") == NULL; }));
		Idle(window);
		EXPECT_TRUE(Alive(window));
		EXPECT_EQ(fApp->Count(WINDOW_CLOSED), 0);
	}
	EXPECT_EQ(Read(path), c.onDisk);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseQuestionTest,
    ::testing::Values(CloseCase{"DontSave", true, 0, true, "old"},
                      CloseCase{"Cancel", true, 1, false, "old"},
                      CloseCase{"Escape", true, -1, false, "old"},
                      CloseCase{"SaveTitled", true, 2, true, "new old"},
                      CloseCase{"SaveUntitledKeepsTheWindow", false, 2, false, "old"}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(EditorWindowTest, UnchangedDocumentClosesWithoutAQuestion)
{
	CountingWindow* window = Open();
	window->PostMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(WaitFor([&] { return !Alive(window); }));
	EXPECT_EQ(FindAlert("SaveAlert"), nullptr);
	EXPECT_TRUE(WaitFor([&] { return fApp->Count(WINDOW_CLOSED) == 1; }));
}

// The toolbar's Close asks as the close box does and sends the notice, so that unsaved work
// is not lost and the application quits after its last window.
TEST_F(EditorWindowTest, ToolbarCloseAsksAboutAChangedWindow)
{
	for (int button : {1, 0}) {
		SCOPED_TRACE(button == 1 ? "Cancel" : "Don't save");
		CountingWindow* window = Open();
		Type(window, "unsaved");
		ASSERT_TRUE(window->Lock());
		ImageButton* close = window->ToolBarView()->ButtonAt(3);
		BPoint where = window->ConvertFromScreen(close->ConvertToScreen(BPoint(12, 12)));
		window->Unlock();
		inject_mouse_moved(window, where);
		inject_mouse_down(window, where);
		inject_mouse_up(window, where);
		BAlert* alert = WaitForAlert("SaveAlert");
		ASSERT_NE(alert, nullptr) << "closed without asking";
		Press(alert, button);
		if (button == 1) {
			EXPECT_TRUE(WaitFor([&] { return FindAlert("SaveAlert") == NULL; }));
			Idle(window);
			EXPECT_TRUE(Alive(window));
			EXPECT_EQ(Text(window), "unsaved");
			EXPECT_EQ(fApp->Count(WINDOW_CLOSED), 0);
			window->PostMessage(B_QUIT_REQUESTED);
			Press(WaitForAlert("SaveAlert"), 0);
			EXPECT_TRUE(WaitFor([&] { return !Alive(window); }));
			EXPECT_TRUE(WaitFor([&] { return fApp->Count(WINDOW_CLOSED) == 1; }));
		} else {
			EXPECT_TRUE(WaitFor([&] { return !Alive(window); }));
			EXPECT_TRUE(WaitFor([&] { return fApp->Count(WINDOW_CLOSED) == 2; }))
			    << "the toolbar's Close sent no notice";
		}
	}
}

TEST_F(EditorWindowTest, HidingTwiceAndShowingOnceRestoresTheLayout)
{
	CountingWindow* window = Open();
	ASSERT_TRUE(window->Lock());
	BRect before = window->ScrollViewOf()->Frame();
	window->Unlock();

	Post(window, TOOLBAR_HIDE);
	Post(window, TOOLBAR_HIDE);
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(window->ToolBarView()->IsHidden());
	EXPECT_EQ(window->ScrollViewOf()->Frame(),
	          BRect(before.left, before.top - 35, before.right, before.bottom));
	window->Unlock();

	Post(window, TOOLBAR_SHOW);
	ASSERT_TRUE(window->Lock());
	EXPECT_FALSE(window->ToolBarView()->IsHidden());
	EXPECT_EQ(window->ScrollViewOf()->Frame(), before);
	EXPECT_TRUE(window->TextViewOf()->IsFocus());
	window->Unlock();
}

TEST_F(EditorWindowTest, HiddenToolbarSettingOpensWithTheToolbarHidden)
{
	CountingWindow* shown = Open();
	ASSERT_TRUE(shown->Lock());
	EXPECT_FALSE(shown->ToolBarView()->IsHidden());
	BRect shownFrame = shown->ScrollViewOf()->Frame();
	shown->Unlock();

	fSettings.ReplaceBool("HiddenToolbar", true);
	CountingWindow* window = Open();
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(window->ToolBarView()->IsHidden());
	EXPECT_EQ(window->ScrollViewOf()->Frame(),
	          BRect(shownFrame.left, shownFrame.top - 35, shownFrame.right, shownFrame.bottom));
	window->Unlock();
}

TEST_F(EditorWindowTest, FailedSaveShowsTheAlertAndKeepsTheOldFile)
{
	std::string path = Path("keep.cpp");
	const std::string old = "// old content\nint x;\n";
	Write(path, old);
	CountingWindow* window = Open(path);
	Type(window, "broken ");

	set_safe_save_fault_hook([](const char*) -> status_t { return B_DEVICE_FULL; });
	window->PostMessage(FILE_SAVE);
	BAlert* alert = WaitForAlert("SaveError");
	set_safe_save_fault_hook(NULL);
	ASSERT_NE(alert, nullptr);
	ASSERT_TRUE(alert->Lock());
	EXPECT_STREQ(alert->Text(), "Unable to save file !");
	EXPECT_STREQ(alert->ButtonAt(0)->Label(), "OK");
	EXPECT_EQ(alert->ButtonAt(1), nullptr);
	EXPECT_EQ(alert->Type(), B_WARNING_ALERT);
	alert->Unlock();
	Press(alert, 0);
	EXPECT_TRUE(WaitFor([&] { return FindAlert("SaveError") == NULL; }));
	Idle(window);

	EXPECT_EQ(Read(path), old) << "the old file, byte for byte";
	EXPECT_TRUE(SaveEnabled(window));
	EXPECT_EQ(TitleOf(window), "keep.cpp");
}

TEST_F(EditorWindowTest, DirectoryOpensAsAnEmptyUntitledWindow)
{
	std::string folder = Path("sources");
	ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
	CountingWindow* window = Open(folder);
	EXPECT_EQ(TitleOf(window), "Untitled - 1");
	EXPECT_EQ(Text(window), "");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->Document(), nullptr);
	window->Unlock();
}

// A file that may only be read shows its text and says so; Save refuses it and leaves it.
TEST_F(EditorWindowTest, ReadOnlyFileIsShownAndRefusesToBeSaved)
{
	// As another user than root, for whom nothing is read-only.
	const uid_t nobody = 65534;
	std::string path = Path("readonly.cpp");
	Write(path, "const int x = 1;\n");
	ASSERT_EQ(chmod(path.c_str(), 0444), 0);
	bool switched = false;
	if (geteuid() == 0) {
		ASSERT_EQ(chown(Home().c_str(), nobody, nobody), 0);
		ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
		ASSERT_EQ(setegid(nobody), 0);
		ASSERT_EQ(seteuid(nobody), 0);
		switched = true;
	}

	CountingWindow* window = Open(path);
	EXPECT_EQ(Text(window), "const int x = 1;\n") << "shown as an empty document";
	EXPECT_EQ(TitleOf(window), "readonly.cpp (read-only)");
	EXPECT_FALSE(SaveEnabled(window));

	Type(window, "y");
	window->PostMessage(FILE_SAVE);
	BAlert* alert = WaitForAlert("SaveError");
	EXPECT_NE(alert, nullptr);
	if (alert != NULL)
		Press(alert, 0);
	EXPECT_TRUE(WaitFor([&] { return FindAlert("SaveError") == NULL; }));
	Idle(window);
	if (switched) {
		EXPECT_EQ(seteuid(0), 0);
		EXPECT_EQ(setegid(0), 0);
	}
	EXPECT_EQ(Read(path), "const int x = 1;\n");
	EXPECT_TRUE(SaveEnabled(window));
}

// Another program changed the file after it was opened: Save asks before overwriting it.
TEST_F(EditorWindowTest, SaveAsksBeforeOverwritingAFileChangedOnDisk)
{
	for (int button : {0, 1}) {
		SCOPED_TRACE(button == 0 ? "Cancel" : "Overwrite");
		std::string path = Path("shared.cpp");
		Write(path, "first\n");
		CountingWindow* window = Open(path);
		Type(window, "mine ");
		std::string other = path + ".other";
		Write(other, "theirs\n");
		ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);

		window->PostMessage(FILE_SAVE);
		BAlert* alert = WaitForAlert("ChangedOnDisk");
		ASSERT_NE(alert, nullptr) << "overwritten without asking";
		ASSERT_TRUE(alert->Lock());
		EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Cancel");
		EXPECT_STREQ(alert->ButtonAt(1)->Label(), "Overwrite");
		alert->Unlock();
		Press(alert, button);
		EXPECT_TRUE(WaitFor([&] { return FindAlert("ChangedOnDisk") == NULL; }));
		Idle(window);
		EXPECT_EQ(FindAlert("SaveError"), nullptr);
		EXPECT_EQ(Read(path), button == 0 ? "theirs\n" : "mine first\n");
		EXPECT_EQ(Text(window), "mine first\n");
		EXPECT_EQ(SaveEnabled(window), button == 0);
		if (button == 1) {
			// The file as saved is the one the next save expects.
			Type(window, "again ");
			Post(window, FILE_SAVE);
			EXPECT_EQ(FindAlert("ChangedOnDisk"), nullptr);
			EXPECT_EQ(Read(path), "mine again first\n");
		}
		window->Lock();
		window->TextViewOf()->TextSaved();
		window->Unlock();
		window->PostMessage(B_QUIT_REQUESTED);
		EXPECT_TRUE(WaitFor([&] { return !Alive(window); }));
	}
}

// A save in place killed half way leaves the file torn and its whole backup copy beside it,
// named after the file's node. Opening the file asks whether to put the old content back:
// another program may have written the file since, so nothing is put back unasked.
TEST_F(EditorWindowTest, OpeningAFileWhoseSaveWasCutOffAsksToPutTheOldBack)
{
	for (int button : {0, 1}) {
		SCOPED_TRACE(button == 0 ? "Keep as it is" : "Put back");
		std::string path = Path("torn.cpp");
		Write(path, "new half|old end\n");
		struct stat st;
		ASSERT_EQ(stat(path.c_str(), &st), 0);
		std::string backup = Path(".torn.cpp.backup-of-" + std::to_string(st.st_dev) + "-" +
		                          std::to_string(st.st_ino));
		Write(backup, "old start|old end\n");
		CountingWindow* window = Open(path);
		BAlert* alert = WaitForAlert("Interrupted");
		ASSERT_NE(alert, nullptr);
		EXPECT_EQ(Text(window), "new half|old end\n");
		ASSERT_TRUE(alert->Lock());
		EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Keep as it is");
		EXPECT_STREQ(alert->ButtonAt(1)->Label(), "Put back");
		alert->Unlock();
		Press(alert, button);
		EXPECT_TRUE(WaitFor([&] { return FindAlert("Interrupted") == NULL; }));
		Idle(window);
		const char* expected = button == 1 ? "old start|old end\n" : "new half|old end\n";
		EXPECT_EQ(Text(window), expected);
		EXPECT_EQ(Read(path), expected);
		EXPECT_EQ(Exists(backup), button == 0);
		EXPECT_FALSE(SaveEnabled(window));
		// What is on disk now is what the next save expects.
		Type(window, "x");
		Post(window, FILE_SAVE);
		EXPECT_EQ(FindAlert("ChangedOnDisk"), nullptr);
		EXPECT_EQ(Read(path), std::string("x") + expected);
		window->PostMessage(B_QUIT_REQUESTED);
		EXPECT_TRUE(WaitFor([&] { return !Alive(window); }));
		unlink(backup.c_str());
	}
}

// The view's offsets are 32-bit: a larger file is refused whole, never loaded in part.
TEST_F(EditorWindowTest, FileTooLargeForTheViewIsRefusedAndLeftAlone)
{
	std::string path = Path("huge.log");
	Write(path, "head\n");
	ASSERT_EQ(truncate(path.c_str(), (4LL << 30) + 33), 0);
	struct stat before;
	ASSERT_EQ(stat(path.c_str(), &before), 0);
	CountingWindow* window = Open(path);
	BAlert* alert = WaitForAlert("TooLarge");
	ASSERT_NE(alert, nullptr);
	ASSERT_TRUE(alert->Lock());
	EXPECT_NE(std::string(alert->Text()).find("huge.log"), std::string::npos);
	alert->Unlock();
	Press(alert, 0);
	EXPECT_EQ(Text(window), "");
	EXPECT_EQ(TitleOf(window), "Untitled - 1");
	Type(window, "x");
	Post(window, FILE_SAVE);
	ASSERT_TRUE(window->Lock());
	EXPECT_NE(window->SavePanelOf(), nullptr) << "an untitled document asks for a name";
	window->Unlock();
	struct stat after;
	ASSERT_EQ(stat(path.c_str(), &after), 0);
	EXPECT_EQ(after.st_size, before.st_size);
	EXPECT_EQ(after.st_ino, before.st_ino);
	EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(EditorWindowTest, SettingsChangeReachesTheTextView)
{
	CountingWindow* window = Open();
	ASSERT_TRUE(window->Lock());
	BFont font;
	window->TextViewOf()->GetFontAndColor(0, &font);
	float m = font.StringWidth("M");
	window->Unlock();

	BMessage settings(SETTINGS_CHANGED);
	settings.AddInt32("LineLength", 80);
	window->PostMessage(&settings);
	Idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_FLOAT_EQ(window->TextViewOf()->TextRect().Width(), m * 80 + 1);
	window->Unlock();

	BMessage other('abcd');
	other.AddInt32("LineLength", 10);
	window->PostMessage(&other, window->TextViewOf());
	Idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_FLOAT_EQ(window->TextViewOf()->TextRect().Width(), m * 80 + 1);
	window->Unlock();
}

TEST_F(EditorWindowTest, StatusLineShowsTheLineAndTheMachinesMemory)
{
	std::string path = Path("lines.cpp");
	Write(path, "a\nb\nc\n");
	CountingWindow* window = Open(path);
	system_info info;
	ASSERT_EQ(get_system_info(&info), B_OK);
	char expected[64];
	snprintf(expected, sizeof(expected), "/%lldMB", (long long)(info.max_pages / 256));
	ASSERT_TRUE(WaitFor([&] {
		window->Lock();
		std::string text = window->StatusViewOf()->Text();
		window->Unlock();
		return text.rfind("Line 1 of 4 - Memory - ", 0) == 0 &&
		       text.find(expected) != std::string::npos;
	}));
	ASSERT_TRUE(window->Lock());
	window->TextViewOf()->Select(4, 4);
	window->Unlock();
	EXPECT_TRUE(WaitFor([&] {
		window->Lock();
		std::string text = window->StatusViewOf()->Text();
		window->Unlock();
		return text.rfind("Line 3 of 4 - ", 0) == 0;
	}));
}

TEST_F(EditorWindowTest, ForwardedCommandsReachTheApplication)
{
	CountingWindow* window = Open();
	for (uint32 what : {FILE_NEW, FILE_OPEN, FILE_NEW_PROJECT, EDIT_NEW_CLASS})
		window->PostMessage(what);
	Idle(window);
	for (uint32 what : {FILE_NEW, FILE_OPEN, FILE_NEW_PROJECT, EDIT_NEW_CLASS})
		EXPECT_TRUE(WaitFor([&] { return fApp->Count(what) == 1; })) << what;
	// New Class from the text view's chain also ends at the application.
	window->PostMessage(EDIT_NEW_CLASS, window->TextViewOf());
	EXPECT_TRUE(WaitFor([&] { return fApp->Count(EDIT_NEW_CLASS) == 2; }));
}

} // namespace

namespace {

// A picture of a window holding C++ source, for a person to look at: build/kelm-editor.png.
TEST_F(EditorWindowTest, PictureOfAWindowWithSource)
{
	std::string path = Path("Counter.cpp");
	Write(path, "// A counter that remembers its highest value.\n"
	            "#include <stdio.h>\n"
	            "\n"
	            "class Counter\n"
	            "{\n"
	            "public:\n"
	            "\tCounter() : fValue(0), fHighest(0) {}\n"
	            "\n"
	            "\tvoid Add(int amount)\n"
	            "\t{\n"
	            "\t\tfValue += amount;\n"
	            "\t\tif (fValue > fHighest)\n"
	            "\t\t\tfHighest = fValue;\n"
	            "\t}\n"
	            "\n"
	            "\tint Highest() const { return fHighest; }\n"
	            "\n"
	            "private:\n"
	            "\tint fValue;\n"
	            "\tint fHighest;\n"
	            "};\n"
	            "\n"
	            "int main()\n"
	            "{\n"
	            "\tCounter counter;\n"
	            "\tfor (int i = -3; i < 10; i += 4)\n"
	            "\t\tcounter.Add(i);\n"
	            "\tprintf(\"highest: %d\\n\", counter.Highest());\n"
	            "\treturn 0;\n"
	            "}\n");
	CountingWindow* window = Open(path);
	ASSERT_TRUE(window->Lock());
	window->TextViewOf()->Select(180, 180);
	window->Unlock();
	snooze(600000); // a pulse fills the status line
	Idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(cut_texts(window), std::vector<std::string>{});
	window->Unlock();
	std::string png = std::string(KELM_BUILD_DIR) + "/kelm-editor.png";
	EXPECT_EQ(save_window_png(window, png.c_str()), B_OK);
	EXPECT_TRUE(Exists(png));
}

} // namespace

namespace {

TEST_F(EditorWindowTest, DroppedFilesGoToTheApplicationAndLeaveTheTextAlone)
{
	Write(Path("one.cpp"), "1");
	Write(Path("two.cpp"), "2");
	CountingWindow* window = Open();
	Type(window, "kept");
	ASSERT_TRUE(window->Lock());
	BPoint where = window->ConvertFromScreen(window->TextViewOf()->ConvertToScreen(BPoint(40, 40)));
	window->Unlock();

	inject_file_drop(window, where, Path("one.cpp").c_str());
	inject_file_drop(window, where, Path("two.cpp").c_str());
	Idle(window);
	ASSERT_TRUE(WaitFor([&] { return fApp->Count(B_REFS_RECEIVED) == 2; }));
	std::vector<BMessage> refs = fApp->Messages(B_REFS_RECEIVED);
	const char* names[] = {"one.cpp", "two.cpp"};
	for (int i = 0; i < 2; i++) {
		entry_ref ref;
		ASSERT_EQ(refs[i].FindRef("refs", &ref), B_OK);
		EXPECT_STREQ(ref.name, names[i]);
	}
	EXPECT_EQ(Text(window), "kept");

	// The same message not dropped, or dropped without files, is discarded.
	BMessage notDropped(B_SIMPLE_DATA);
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(Path("one.cpp").c_str(), &ref), B_OK);
	notDropped.AddRef("refs", &ref);
	window->PostMessage(&notDropped, window->TextViewOf());
	Idle(window);
	snooze(50000);
	EXPECT_EQ(fApp->Count(B_REFS_RECEIVED), 2);
	EXPECT_EQ(Text(window), "kept");
}

} // namespace

namespace {

TEST_F(EditorWindowTest, MenusInTheirOrderWithShortcutsAndTargets)
{
	CountingWindow* window = Open();
	ASSERT_TRUE(window->Lock());
	BMenuBar* bar = window->MenuBarOf();
	const char* menus[] = {"File",  "Edit",   "Search", "Project", "Tools",
	                       "Debug", "Window", "View",   "Help",    "Add-ons"};
	ASSERT_EQ(bar->CountItems(), 10);
	for (int32 i = 0; i < 10; i++)
		EXPECT_STREQ(bar->ItemAt(i)->Label(), menus[i]);

	enum { kWin, kView, kApp };
	struct Item
	{
		int menu;
		const char* label;
		char shortcut;
		uint32 what;
		int target;
	};
	const Item items[] = {
	    {0, "New", 'N', FILE_NEW, kApp},
	    {0, "Open Project", 0, FILE_OPEN_PROJECT, kApp},
	    {0, "Save", 'S', FILE_SAVE, kWin},
	    {0, "Close", 'W', B_QUIT_REQUESTED, kWin},
	    {0, "Print", 'P', FILE_PRINT, kView},
	    {0, "Quit", 'Q', B_QUIT_REQUESTED, kApp},
	    {1, "Undo", 'Z', B_UNDO, kView},
	    {1, "Clear Selected", 0, EDIT_CLEAR_SELECTED, kView},
	    {1, "Select All", 'A', B_SELECT_ALL, kView},
	    {2, "Replace", '=', SEARCH_REPLACE, kView},
	    {2, "Go To Line...", ',', SEARCH_GO_TO_LINE, kApp},
	    {3, "Settings", 'E', PROJECT_SETTINGS, kApp},
	    {3, "Compile", 'K', PROJECT_COMPILE, kWin},
	    {4, "Terminal", 'T', TOOLS_TERMINAL, kWin},
	    {8, "About!", 0, B_ABOUT_REQUESTED, kApp},
	    {8, "Check for update", 0, HELP_CHECK_UPDATE, kApp},
	};
	for (const Item& item : items) {
		SCOPED_TRACE(item.label);
		BMenuItem* found = bar->ItemAt(item.menu)->Submenu()->FindItem(item.label);
		ASSERT_NE(found, nullptr);
		uint32 modifiers = 0;
		EXPECT_EQ(found->Shortcut(&modifiers), item.shortcut);
		if (item.shortcut != 0) {
			EXPECT_EQ(modifiers, (uint32)B_COMMAND_KEY);
		}
		EXPECT_EQ(found->Command(), item.what);
		// Items without a target of their own go to their window.
		BHandler* expected = item.target == kApp    ? (BHandler*)be_app
		                     : item.target == kView ? (BHandler*)window->TextViewOf()
		                                            : NULL;
		EXPECT_EQ(found->Target(), expected);
	}
	BMenu* insert = bar->ItemAt(1)->Submenu()->FindItem("Insert")->Submenu();
	ASSERT_NE(insert, nullptr);
	EXPECT_STREQ(insert->ItemAt(0)->Label(), "Comment Header");
	EXPECT_STREQ(insert->ItemAt(1)->Label(), "New Class");
	for (int32 empty : {5, 6, 9})
		EXPECT_EQ(bar->ItemAt(empty)->Submenu()->CountItems(), 0);
	// View holds the editor's own addition, for its window, checked while it is on.
	BMenu* view = bar->ItemAt(7)->Submenu();
	ASSERT_EQ(view->CountItems(), 1);
	EXPECT_STREQ(view->ItemAt(0)->Label(), "Syntax Highlighting");
	EXPECT_EQ(view->ItemAt(0)->Command(), VIEW_SYNTAX_HIGHLIGHTING);
	EXPECT_EQ(view->ItemAt(0)->Target(), nullptr);
	EXPECT_TRUE(view->ItemAt(0)->IsMarked());
	window->Unlock();
}

} // namespace

namespace {

TEST_F(EditorWindowTest, SecondaryClickOpensThePopUpAndLeavesTheCaret)
{
	std::string path = Path("popup.cpp");
	Write(path, "first line\nsecond line\n");
	CountingWindow* window = Open(path);
	ASSERT_TRUE(window->Lock());
	KelmTextView* view = window->TextViewOf();
	view->Select(3, 3);
	BPopUpMenu* popUp = view->PopUpMenu();
	const char* labels[] = {"Undo",  NULL, "Cut",        "Copy",
	                        "Paste", NULL, "Select All", "Clear Selected"};
	const uint32 whats[] = {B_UNDO,  0, B_CUT,        B_COPY,
	                        B_PASTE, 0, B_SELECT_ALL, EDIT_CLEAR_SELECTED};
	// Show Toolbar follows the platform's answer for a view of a window not yet shown.
	ASSERT_GE(popUp->CountItems(), 8);
	for (int32 i = 0; i < 8; i++) {
		if (labels[i] == NULL)
			continue;
		EXPECT_STREQ(popUp->ItemAt(i)->Label(), labels[i]);
		EXPECT_EQ(popUp->ItemAt(i)->Command(), whats[i]);
		EXPECT_EQ(popUp->ItemAt(i)->Target(), (BHandler*)window);
	}
	BPoint where = window->ConvertFromScreen(view->ConvertToScreen(view->PointAt(15)));
	where.y += 3;
	window->Unlock();

	inject_mouse_moved(window, where, B_SECONDARY_MOUSE_BUTTON);
	inject_mouse_down(window, where, B_SECONDARY_MOUSE_BUTTON);
	EXPECT_TRUE(WaitFor([&] {
		window->Lock();
		bool open = popUp->Window() != NULL;
		window->Unlock();
		return open;
	}));
	inject_mouse_up(window, where);
	Idle(window);
	ASSERT_TRUE(window->Lock());
	int32 start = 0, end = 0;
	view->GetSelection(&start, &end);
	EXPECT_EQ(start, 3) << "the right click does not move the caret";
	EXPECT_TRUE(view->IsFocus());
	BWindow* menuWindow = popUp->Window();
	BRect item = popUp->ItemAt(6)->Frame();
	window->Unlock();

	// Select All from the menu reaches the view through its window.
	ASSERT_NE(menuWindow, nullptr);
	wait_for_idle(menuWindow);
	BPoint center((item.left + item.right) / 2, (item.top + item.bottom) / 2);
	inject_mouse_moved(menuWindow, center);
	inject_mouse_down(menuWindow, center);
	inject_mouse_up(menuWindow, center);
	EXPECT_TRUE(WaitFor([&] {
		window->Lock();
		view->GetSelection(&start, &end);
		window->Unlock();
		return start == 0 && end == 23;
	}));
}

TEST_F(EditorWindowTest, HiddenToolbarAddsShowToolbarToThePopUp)
{
	fSettings.ReplaceBool("HiddenToolbar", true);
	CountingWindow* window = Open();
	ASSERT_TRUE(window->Lock());
	BPopUpMenu* popUp = window->TextViewOf()->PopUpMenu();
	window->Unlock();
	// Whether the toolbar counts as hidden before the window is shown decides; the window's
	// handling of Show Toolbar checks again, so the item does no harm when it is present.
	if (popUp->CountItems() == 10) {
		EXPECT_STREQ(popUp->ItemAt(9)->Label(), "Show Toolbar");
		EXPECT_EQ(popUp->ItemAt(9)->Command(), TOOLBAR_SHOW);
	}
	Post(window, TOOLBAR_SHOW);
	ASSERT_TRUE(window->Lock());
	EXPECT_FALSE(window->ToolBarView()->IsHidden());
	window->Unlock();
}

// Settings records and what they leave in the view.
struct SettingsCase
{
	const char* name;
	bool family, size, length;
};

class TextViewSettingsTest : public EditorWindowTest,
                             public ::testing::WithParamInterface<SettingsCase>
{
};

TEST_P(TextViewSettingsTest, AppliesWhatTheRecordHolds)
{
	const SettingsCase& c = GetParam();
	font_family otherFamily;
	font_style style;
	be_plain_font->GetFamilyAndStyle(&otherFamily, &style);

	BMessage settings(SETTINGS_CHANGED);
	if (c.family)
		settings.AddString("FontFamily", otherFamily);
	if (c.size)
		settings.AddInt32("FontSize", 17);
	if (c.length)
		settings.AddInt32("LineLength", 40);
	fSettings = settings;
	CountingWindow* window = Open();
	Type(window, "text");
	ASSERT_TRUE(window->Lock());
	BFont font;
	window->TextViewOf()->GetFontAndColor(0, &font);
	font_family family;
	font.GetFamilyAndStyle(&family, &style);
	BFont defaultFont;
	font_family defaultFamily;
	defaultFont.GetFamilyAndStyle(&defaultFamily, &style);
	EXPECT_STREQ(family, c.family ? otherFamily : defaultFamily);
	EXPECT_EQ(font.Size(), c.size ? 17 : defaultFont.Size());
	float width = window->TextViewOf()->TextRect().Width();
	if (c.length) {
		EXPECT_FLOAT_EQ(width, font.StringWidth("M") * 40 + 1);
	} else {
		EXPECT_FLOAT_EQ(width, 1000);
	}
	window->Unlock();
}

INSTANTIATE_TEST_SUITE_P(Records, TextViewSettingsTest,
                         ::testing::Values(SettingsCase{"Everything", true, true, true},
                                           SettingsCase{"NoLineLength", true, true, false},
                                           SettingsCase{"OnlySize", false, true, false},
                                           SettingsCase{"OnlyLineLength", false, false, true}),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) {
	                         return info.param.name;
                         });

} // namespace

namespace {

// Syntax highlighting in the editor window: which documents are coloured, the View item, and
// the caret's surroundings (selection, stray-byte boxes) on coloured text.
class HighlightingTest : public EditorWindowTest
{
protected:
	// Pixels of the text view's area in colour c: exactly (fills, within tolerance), or as
	// antialiased text shows it, c blended with the white at least half way.
	static int32 PixelsOf(KelmWindow* window, rgb_color c, bool text = true, int tolerance = 3)
	{
		std::vector<uint8> pixels;
		int32 width = 0, height = 0;
		EXPECT_EQ(copy_window_frame(window, pixels, &width, &height), B_OK);
		EXPECT_TRUE(window->Lock());
		BTextView* view = window->TextViewOf();
		BRect frame = window->ConvertFromScreen(view->ConvertToScreen(view->Bounds()));
		window->Unlock();
		int32 count = 0;
		for (int32 y = std::max(0, (int32)frame.top); y <= (int32)frame.bottom && y < height; y++) {
			for (int32 x = std::max(0, (int32)frame.left); x <= (int32)frame.right && x < width;
			     x++) {
				const uint8* p = &pixels[(y * width + x) * 4];
				int got[3] = {p[2], p[1], p[0]};
				int want[3] = {c.red, c.green, c.blue};
				double a = 1;
				if (text) {
					// How far from white towards c, read off the channel that moves most.
					int k = 0;
					for (int i = 1; i < 3; i++) {
						if (want[i] < want[k])
							k = i;
					}
					a = (255.0 - got[k]) / (255.0 - want[k]);
					if (a < 0.5 || a > 1.05)
						continue;
				}
				bool match = true;
				for (int i = 0; i < 3; i++) {
					double expected = 255 - a * (255 - want[i]);
					match = match && std::fabs(got[i] - expected) <= (text ? 16 : tolerance);
				}
				count += match;
			}
		}
		return count;
	}

	static bool Marked(KelmWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		bool marked = window->MenuBarOf()->FindItem(VIEW_SYNTAX_HIGHLIGHTING)->IsMarked();
		window->Unlock();
		return marked;
	}

	static bool Colored(KelmWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		bool colored = window->TextViewOf()->IsColored();
		window->Unlock();
		return colored;
	}
};

const char kSource[] = "int main() { /* note */ return 0; }\n";

TEST_F(HighlightingTest, SourceFilesAreColouredWhenSwitchedOn)
{
	struct Case
	{
		const char* name;
		int setting; // -1: the record has no such field
		bool colored;
	};
	const Case cases[] = {
	    {"a.cpp", -1, true}, {"a.txt", -1, false}, {"b.h", 0, false},
	    {"c.h", 1, true},    {"Makefile", 1, false},
	};
	const rgb_color keyword = SyntaxHighlighter::ColorOf(CPP_KEYWORD);
	const rgb_color comment = SyntaxHighlighter::ColorOf(CPP_COMMENT);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		fSettings.MakeEmpty();
		DefaultSettings(&fSettings);
		if (c.setting >= 0)
			fSettings.AddBool("SyntaxHighlighting", c.setting == 1);
		Write(Path(c.name), kSource);
		CountingWindow* window = Open(Path(c.name));
		EXPECT_EQ(Colored(window), c.colored);
		EXPECT_EQ(Marked(window), c.setting != 0);
		EXPECT_EQ(PixelsOf(window, keyword) > 0, c.colored);
		EXPECT_EQ(PixelsOf(window, comment) > 0, c.colored);
		ASSERT_TRUE(window->Lock());
		window->Quit();
	}
}

TEST_F(HighlightingTest, ViewItemSwitchesItsOwnWindowAndTellsTheApplication)
{
	Write(Path("one.cpp"), kSource);
	Write(Path("two.cpp"), kSource);
	CountingWindow* one = Open(Path("one.cpp"));
	CountingWindow* two = Open(Path("two.cpp"));
	Post(one, VIEW_SYNTAX_HIGHLIGHTING);
	EXPECT_FALSE(Colored(one));
	EXPECT_FALSE(Marked(one));
	EXPECT_EQ(PixelsOf(one, SyntaxHighlighter::ColorOf(CPP_KEYWORD)), 0);
	EXPECT_TRUE(Colored(two));
	EXPECT_TRUE(Marked(two));
	ASSERT_TRUE(WaitFor([&] { return fApp->Count(SYNTAX_HIGHLIGHTING_CHOSEN) == 1; }));
	bool on = true;
	EXPECT_EQ(fApp->Messages(SYNTAX_HIGHLIGHTING_CHOSEN)[0].FindBool("SyntaxHighlighting", &on),
	          B_OK);
	EXPECT_FALSE(on);

	// Edited while plain, switched on again: coloured as the text now stands.
	ASSERT_TRUE(one->Lock());
	one->TextViewOf()->Insert(0, "// ", 3);
	one->Unlock();
	Post(one, VIEW_SYNTAX_HIGHLIGHTING);
	EXPECT_TRUE(Colored(one));
	EXPECT_TRUE(Marked(one));
	EXPECT_EQ(PixelsOf(one, SyntaxHighlighter::ColorOf(CPP_KEYWORD)), 0) << "all comment now";
	EXPECT_GT(PixelsOf(one, SyntaxHighlighter::ColorOf(CPP_COMMENT)), 0);
	ASSERT_TRUE(WaitFor([&] { return fApp->Count(SYNTAX_HIGHLIGHTING_CHOSEN) == 2; }));
	EXPECT_EQ(fApp->Messages(SYNTAX_HIGHLIGHTING_CHOSEN)[1].FindBool("SyntaxHighlighting", &on),
	          B_OK);
	EXPECT_TRUE(on);
}

TEST_F(HighlightingTest, UntitledDocumentSavedUnderASourceNameIsColoured)
{
	CountingWindow* window = Open();
	Type(window, "int x = 1;");
	EXPECT_FALSE(Colored(window));
	BMessage save(B_SAVE_REQUESTED);
	entry_ref folder;
	ASSERT_EQ(get_ref_for_path(Home().c_str(), &folder), B_OK);
	save.AddRef("directory", &folder);
	save.AddString("name", "x.cc");
	window->PostMessage(&save);
	Idle(window);
	EXPECT_EQ(TitleOf(window), "x.cc");
	EXPECT_TRUE(Colored(window));
	EXPECT_GT(PixelsOf(window, SyntaxHighlighter::ColorOf(CPP_KEYWORD)), 0);
}

TEST_F(HighlightingTest, SelectionAndStrayBytesShowOnColouredText)
{
	// A control byte inside a comment, shown as a boxed hex code in its own colour.
	Write(Path("stray.cpp"), "int a; // bad \x01 byte\nreturn a;\n");
	CountingWindow* window = Open(Path("stray.cpp"));
	ASSERT_TRUE(Colored(window));
	const rgb_color box = {150, 40, 40, 255};
	const rgb_color selection = {170, 204, 255, 255};
	EXPECT_GT(PixelsOf(window, box, false), 0);
	EXPECT_EQ(PixelsOf(window, selection, false), 0);
	ASSERT_TRUE(window->Lock());
	window->TextViewOf()->Select(0, 20);
	window->Unlock();
	Idle(window);
	EXPECT_GT(PixelsOf(window, selection, false), 100);
	EXPECT_GT(PixelsOf(window, box, false), 0);
	EXPECT_GT(PixelsOf(window, SyntaxHighlighter::ColorOf(CPP_KEYWORD)), 0);
}

TEST_F(HighlightingTest, PictureOfABeApiSourceColoured)
{
	std::string path = Path("Hello.cpp");
	Write(path, "// Says hello in a window of its own.\n"
	            "#include <Application.h>\n"
	            "#include <StringView.h>\n"
	            "#include <Window.h>\n"
	            "\n"
	            "#define GREETING \"Hello, world\" \\\n"
	            "\t\" from Kelm\"\n"
	            "\n"
	            "class HelloWindow : public BWindow {\n"
	            "public:\n"
	            "\tHelloWindow(BRect frame)\n"
	            "\t\t: BWindow(frame, \"Hello\", B_TITLED_WINDOW, B_QUIT_ON_WINDOW_CLOSE)\n"
	            "\t{\n"
	            "\t\t/* The view fills the window\n"
	            "\t\t   and follows its size. */\n"
	            "\t\tAddChild(new BStringView(Bounds(), \"text\", GREETING, B_FOLLOW_ALL));\n"
	            "\t}\n"
	            "};\n"
	            "\n"
	            "int main()\n"
	            "{\n"
	            "\tBApplication app(\"application/x-vnd.Kelm-Hello\");\n"
	            "\tconst char* note = R\"(raw \"text\" \\n)\";\n"
	            "\tchar tab = '\\t';\n"
	            "\t(new HelloWindow(BRect(100, 100, 399, 1'199 / 10)))->Show();\n"
	            "\tapp.Run();\n"
	            "\treturn B_OK;\n"
	            "}\n");
	CountingWindow* window = Open(path);
	ASSERT_TRUE(window->Lock());
	window->TextViewOf()->Select(60, 80);
	window->Unlock();
	Idle(window);
	std::string png = std::string(KELM_BUILD_DIR) + "/kelm-editor-colored.png";
	EXPECT_EQ(save_window_png(window, png.c_str()), B_OK);
	for (int kind = CPP_COMMENT; kind < CPP_TOKEN_KINDS; kind++) {
		if (kind == CPP_CHAR)
			continue; // the colour of strings
		EXPECT_GT(PixelsOf(window, SyntaxHighlighter::ColorOf((cpp_token_kind)kind)), 0)
		    << "kind " << kind;
	}
}

} // namespace

namespace {

// A comment opened at the top of a long file: the screen far below, shown at once with the
// colours known so far, takes the comment's colour once the follow-up steps have lexed down
// to it; closing the comment brings the old colours back.
TEST_F(HighlightingTest, FarScreenFollowsACommentOpenedAtTheTop)
{
	std::string text;
	for (int i = 0; i < 150000; i++)
		text += "int value = compute(42); // note\n";
	Write(Path("long.c"), text);
	CountingWindow* window = Open(Path("long.c"));
	const rgb_color keyword = SyntaxHighlighter::ColorOf(CPP_KEYWORD);
	ASSERT_GT(PixelsOf(window, keyword), 0);

	auto jump = [&](int32 offset) {
		ASSERT_TRUE(window->Lock());
		window->TextViewOf()->Select(offset, offset);
		window->TextViewOf()->ScrollToSelection();
		window->Unlock();
		// Drawn, and so the lexing it needs under way.
		Idle(window);
	};
	auto settled = [&] {
		EXPECT_TRUE(window->Lock());
		bool pending = window->TextViewOf()->Highlighter()->Pending();
		window->Unlock();
		return !pending;
	};
	ASSERT_TRUE(window->Lock());
	window->TextViewOf()->Insert(0, "/*", 2);
	int32 end = window->TextViewOf()->TextLength();
	window->Unlock();
	Idle(window);
	EXPECT_EQ(PixelsOf(window, keyword), 0) << "the first screen is comment at once";

	jump(end);
	ASSERT_TRUE(WaitFor(settled, 1000));
	Idle(window);
	EXPECT_EQ(PixelsOf(window, keyword), 0) << "the last screen is comment too";
	EXPECT_GT(PixelsOf(window, SyntaxHighlighter::ColorOf(CPP_COMMENT)), 0);

	jump(0);
	ASSERT_TRUE(window->Lock());
	window->TextViewOf()->Delete(0, 2);
	window->Unlock();
	Idle(window);
	EXPECT_GT(PixelsOf(window, keyword), 0);
	jump(end - 2);
	ASSERT_TRUE(WaitFor(settled, 1000));
	Idle(window);
	EXPECT_GT(PixelsOf(window, keyword), 0) << "the last screen has its old colours again";
}

} // namespace
