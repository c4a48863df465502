// The file panel on the headless backend: what the user does in it and what reaches the
// target, with which fields.
#include "FilePanelTest.h"

#include <Alert.h>
#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <Directory.h>
#include <Entry.h>
#include <ListView.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Path.h>
#include <StringView.h>
#include <TextControl.h>

#include "storage/FolderListing.h"
#include "storage/NewFolderWindow.h"
#include "storage/PlaceItem.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include "support/WaitFor.h"

using namespace BPrivate;

namespace {

std::vector<std::string>
ref_paths(const BMessage& message, const char* field = "refs")
{
	std::vector<std::string> paths;
	entry_ref ref;
	for (int32 i = 0; message.FindRef(field, i, &ref) == B_OK; i++)
		paths.push_back(BPath(&ref).Path());
	return paths;
}

class CountingPanel : public BFilePanel {
public:
	CountingPanel(BMessenger* target) : BFilePanel(B_OPEN_PANEL, target) {}
	void WasHidden() override { hidden++; }
	void SelectionChanged() override { selections++; }
	int hidden = 0;
	int selections = 0;
};

} // namespace

TEST_F(FilePanelTest, ListsFoldersFirstThenNamesInNaturalOrderAndHiddenOnRequest)
{
	NewPanel(B_OPEN_PANEL);
	fPanel->Show();
	Idle();
	EXPECT_TRUE(fPanel->IsShowing());
	EXPECT_EQ(RowNames(), (std::vector<std::string>{"Docs", "sub", "a2.txt", "a10.txt", "b.txt"}));

	Key("h", B_CONTROL_KEY);
	EXPECT_EQ(RowNames(), (std::vector<std::string>{"Docs", "sub", ".secret", "a2.txt", "a10.txt",
		"b.txt"}));
	EXPECT_EQ(HiddenBox()->Value(), B_CONTROL_ON) << "the check box follows the shortcut";

	ClickView(HiddenBox());
	EXPECT_EQ(RowNames().size(), 5u) << "the check box hides them again";
}

TEST_F(FilePanelTest, ColumnTitlesSortAndReverseWithFoldersKeptFirst)
{
	NewPanel(B_OPEN_PANEL);
	fPanel->Show();
	Idle();
	ClickRow("a2.txt");
	BView* header = fWindow->FindView("header");
	ASSERT_NE(header, nullptr);
	auto clickTitle = [&](float fromRight) {
		ASSERT_TRUE(fWindow->Lock());
		BPoint where = fWindow->ConvertFromScreen(header->ConvertToScreen(
			BPoint(header->Bounds().right - fromRight, header->Bounds().Height() / 2)));
		fWindow->Unlock();
		inject_mouse_moved(fWindow, where);
		inject_mouse_down(fWindow, where);
		inject_mouse_up(fWindow, where);
		Idle();
	};
	// Sizes are 5, 6 and 7 bytes: b.txt, a2.txt, a10.txt.
	clickTitle(170);
	EXPECT_EQ(RowNames(), (std::vector<std::string>{"Docs", "sub", "b.txt", "a2.txt", "a10.txt"}));
	clickTitle(170);
	EXPECT_EQ(RowNames(), (std::vector<std::string>{"sub", "Docs", "a10.txt", "a2.txt", "b.txt"}))
		<< "reversed, folders still first";
	ASSERT_TRUE(fWindow->Lock());
	std::vector<int32> rows = List()->Selection();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(List()->RowAt(rows[0]).name, "a2.txt") << "the selection follows its entry";
	fWindow->Unlock();
	// The order stays for the next folder.
	ClickRow("sub", 2);
	ClickView(Button("parent"));
	EXPECT_EQ(RowNames(), (std::vector<std::string>{"sub", "Docs", "a10.txt", "a2.txt", "b.txt"}));
}

TEST(FolderListingTest, NaturalCaseInsensitiveOrder)
{
	struct {
		const char* a;
		const char* b;
	} before[] = {
		{"file2", "file10"},
		{"abc", "ABD"},
		{"Zeta", "zz"},
		{"a", "ab"},
		{"x9y", "x10a"},
		{"img007", "img8"},
	};
	for (const auto& c : before) {
		EXPECT_LT(FolderListing::NaturalCompare(c.a, c.b), 0) << c.a << " < " << c.b;
		EXPECT_GT(FolderListing::NaturalCompare(c.b, c.a), 0) << c.b << " > " << c.a;
	}
	EXPECT_NE(FolderListing::NaturalCompare("abc", "ABC"), 0) << "a fixed order for case pairs";
	EXPECT_EQ(FolderListing::NaturalCompare("same", "same"), 0);
}

TEST_F(FilePanelTest, DoubleClickChoosesOneFileThenTheHiddenPanelSendsCancel)
{
	NewPanel(B_OPEN_PANEL);
	fPanel->Show();
	Idle();
	ClickRow("b.txt", 2);

	BMessage refs;
	ASSERT_TRUE(fRecorder->WaitFor(B_REFS_RECEIVED, &refs));
	EXPECT_EQ(ref_paths(refs), std::vector<std::string>{fRoot + "/b.txt"});
	BMessage cancel;
	ASSERT_TRUE(fRecorder->WaitFor(B_CANCEL, &cancel)) << "hidden after the choice";
	void* source = NULL;
	EXPECT_EQ(cancel.FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, fPanel);
	EXPECT_FALSE(fPanel->IsShowing());
	EXPECT_TRUE(fWindow->IsHidden());
}

TEST_F(FilePanelTest, SeveralFilesByShiftAndControlClickAndTheOpenButton)
{
	NewPanel(B_OPEN_PANEL);
	fPanel->Show();
	Idle();
	ClickRow("a2.txt");
	ClickRow("b.txt", 1, B_SHIFT_KEY);
	ClickRow("a10.txt", 1, B_CONTROL_KEY);
	ClickRow("Docs", 1, B_CONTROL_KEY);

	fPanel->Rewind();
	entry_ref ref;
	std::vector<std::string> selected;
	while (fPanel->GetNextSelectedRef(&ref) == B_OK)
		selected.push_back(PathOf(ref));
	EXPECT_EQ(selected, (std::vector<std::string>{fRoot + "/a2.txt", fRoot + "/b.txt"}))
		<< "a folder is not a file this panel may report";

	ClickView(Button("default"));
	BMessage refs;
	ASSERT_TRUE(fRecorder->WaitFor(B_REFS_RECEIVED, &refs));
	EXPECT_EQ(ref_paths(refs), (std::vector<std::string>{fRoot + "/a2.txt", fRoot + "/b.txt"}));
}

TEST_F(FilePanelTest, SingleSelectionPanelKeepsOneRow)
{
	NewPanel(B_OPEN_PANEL, 0, false);
	fPanel->Show();
	Idle();
	ClickRow("a2.txt");
	ClickRow("b.txt", 1, B_SHIFT_KEY);
	ASSERT_TRUE(fWindow->Lock());
	std::vector<int32> rows = List()->Selection();
	fWindow->Unlock();
	ASSERT_EQ(rows.size(), 1u);
}

TEST_F(FilePanelTest, FoldersOpenByEnterAndBackspaceGoesBackWithTheFolderSelected)
{
	NewPanel(B_OPEN_PANEL);
	fPanel->Show();
	Idle();
	// Type-ahead then Enter: into "sub".
	Type("su");
	Key("\n");
	EXPECT_EQ(RowNames(), std::vector<std::string>{"inner.c"});
	entry_ref dir;
	fPanel->GetPanelDirectory(&dir);
	EXPECT_EQ(PathOf(dir), fRoot + "/sub");

	Key("\b");
	EXPECT_EQ(RowNames().size(), 5u);
	ASSERT_TRUE(fWindow->Lock());
	std::vector<int32> rows = List()->Selection();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(List()->RowAt(rows[0]).name, "sub");
	fWindow->Unlock();

	// Arrows move the selection; Enter on a file chooses it.
	Key("\x1f");
	Key("\n");
	BMessage refs;
	ASSERT_TRUE(fRecorder->WaitFor(B_REFS_RECEIVED, &refs));
	EXPECT_EQ(ref_paths(refs), std::vector<std::string>{fRoot + "/a2.txt"});
}

TEST_F(FilePanelTest, EntriesMadeWhileShowingAppearAndWhatTheUserDidStays)
{
	NewPanel(B_SAVE_PANEL);
	fPanel->Show();
	Idle();
	ClickRow("b.txt");
	NameField()->MakeFocus(true);
	Key("\x04"); // End
	Type("-2");
	Make("new.txt");
	rmdir((fRoot + "/Docs").c_str());
	std::vector<std::string> expected{"sub", "a2.txt", "a10.txt", "b.txt", "new.txt"};
	wait_for([&] { return RowNames() == expected; });
	EXPECT_EQ(RowNames(), expected);
	ASSERT_TRUE(fWindow->Lock());
	std::vector<int32> rows = List()->Selection();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(List()->RowAt(rows[0]).name, "b.txt");
	EXPECT_STREQ(NameField()->Text(), "b.txt-2");
	fWindow->Unlock();
}

TEST_F(FilePanelTest, ParentButtonAndPathMenuShowTheAncestors)
{
	NewPanel(B_OPEN_PANEL);
	fPanel->SetPanelDirectory((fRoot + "/sub").c_str());
	fPanel->Show();
	Idle();
	ASSERT_TRUE(fWindow->Lock());
	BMenuField* field = dynamic_cast<BMenuField*>(fWindow->FindView("path"));
	ASSERT_NE(field, nullptr);
	BMenu* menu = field->Menu();
	EXPECT_STREQ(menu->ItemAt(0)->Label(), (fRoot + "/sub").c_str());
	EXPECT_STREQ(menu->ItemAt(1)->Label(), fRoot.c_str());
	EXPECT_STREQ(menu->ItemAt(menu->CountItems() - 1)->Label(), "/");
	// Choosing an ancestor goes there.
	menu->ItemAt(1)->Invoke();
	fWindow->Unlock();
	Idle();
	EXPECT_EQ(RowNames().size(), 5u);

	ClickView(Button("parent"));
	entry_ref dir;
	fPanel->GetPanelDirectory(&dir);
	EXPECT_EQ(PathOf(dir), fRoot.substr(0, fRoot.rfind('/')));
}

TEST_F(FilePanelTest, TypedLocationOpensAFolderOrChoosesAFile)
{
	NewPanel(B_OPEN_PANEL);
	fPanel->Show();
	Idle();
	Key("l", B_CONTROL_KEY);
	Type("sub");
	Key("\n");
	EXPECT_EQ(RowNames(), std::vector<std::string>{"inner.c"});
	EXPECT_STREQ(NameField()->Text(), "");

	Type("../b.txt");
	Key("\n");
	BMessage refs;
	ASSERT_TRUE(fRecorder->WaitFor(B_REFS_RECEIVED, &refs));
	EXPECT_EQ(ref_paths(refs), std::vector<std::string>{fRoot + "/b.txt"});
}

TEST_F(FilePanelTest, TypedLocationThatDoesNotExistSaysSoAndStays)
{
	NewPanel(B_OPEN_PANEL);
	fPanel->Show();
	Idle();
	Key("l", B_CONTROL_KEY);
	Type("missing.txt");
	Key("\n");
	ASSERT_TRUE(fWindow->Lock());
	BStringView* status = dynamic_cast<BStringView*>(fWindow->FindView("status"));
	EXPECT_NE(std::string(status->Text()).find("does not exist"), std::string::npos);
	fWindow->Unlock();
	EXPECT_TRUE(fPanel->IsShowing());
	EXPECT_TRUE(fRecorder->Messages(B_REFS_RECEIVED).empty());
}

TEST_F(FilePanelTest, SaveWithATypedNameIntoAChosenFolder)
{
	NewPanel(B_SAVE_PANEL, B_FILE_NODE, false);
	fPanel->SetSaveText("Untitled - 1");
	fPanel->Show();
	Idle();
	EXPECT_STREQ(NameField()->Text(), "Untitled - 1");
	ClickRow("sub", 2);
	EXPECT_EQ(RowNames(), std::vector<std::string>{"inner.c"});
	EXPECT_STREQ(NameField()->Text(), "Untitled - 1") << "opening a folder keeps the name";

	ClickView(Button("default"));
	BMessage save;
	ASSERT_TRUE(fRecorder->WaitFor(B_SAVE_REQUESTED, &save));
	EXPECT_EQ(ref_paths(save, "directory"), std::vector<std::string>{fRoot + "/sub"});
	const char* name = NULL;
	ASSERT_EQ(save.FindString("name", &name), B_OK);
	EXPECT_STREQ(name, "Untitled - 1");
	EXPECT_TRUE(fRecorder->WaitFor(B_CANCEL));
	EXPECT_FALSE(fPanel->IsShowing());
}

TEST_F(FilePanelTest, SaveWithATypedPathGoesIntoItsFolder)
{
	struct {
		const char* typed;
		const char* folder;
		const char* name;
	} cases[] = {
		{"sub/new.c", "/sub", "new.c"},
		{"Docs/../notes", "", "notes"},
	};
	size_t saved = 0;
	for (const auto& c : cases) {
		delete fPanel;
		fPanel = NULL;
		NewPanel(B_SAVE_PANEL);
		fPanel->Show();
		Idle();
		NameField()->MakeFocus(true);
		Type(c.typed);
		Key("\n");
		BMessage save;
		ASSERT_TRUE(fRecorder->WaitFor(B_SAVE_REQUESTED, ++saved, &save)) << c.typed;
		EXPECT_EQ(ref_paths(save, "directory"), std::vector<std::string>{fRoot + c.folder});
		EXPECT_STREQ(save.GetString("name", ""), c.name);
	}
}

TEST_F(FilePanelTest, ReplacingAnExistingFileOnlyAfterConfirming)
{
	NewPanel(B_SAVE_PANEL);
	fPanel->SetSaveText("b.txt");
	fPanel->Show();
	Idle();
	Key("\n");
	BAlert* alert = WaitForAlert();
	ASSERT_NE(alert, nullptr);
	EXPECT_NE(std::string(alert->Text()).find("b.txt"), std::string::npos);
	// Escape is "Cancel": nothing is reported and the panel stays.
	inject_key_down(alert, "\x1b");
	inject_key_up(alert, "\x1b");
	usleep(300000);
	Idle();
	EXPECT_TRUE(fRecorder->Messages(B_SAVE_REQUESTED).empty());
	EXPECT_TRUE(fPanel->IsShowing());

	Key("\n");
	alert = WaitForAlert();
	ASSERT_NE(alert, nullptr);
	BButton* replace = alert->ButtonAt(1);
	ASSERT_NE(replace, nullptr);
	EXPECT_STREQ(replace->Label(), "Replace");
	ASSERT_TRUE(alert->Lock());
	BRect frame = replace->ConvertToScreen(replace->Bounds());
	BPoint where = alert->ConvertFromScreen(
		BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
	alert->Unlock();
	inject_mouse_moved(alert, where);
	inject_mouse_down(alert, where);
	inject_mouse_up(alert, where);

	BMessage save;
	ASSERT_TRUE(fRecorder->WaitFor(B_SAVE_REQUESTED, &save));
	EXPECT_EQ(ref_paths(save, "directory"), std::vector<std::string>{fRoot});
	EXPECT_STREQ(save.GetString("name", ""), "b.txt");
}

TEST_F(FilePanelTest, CancellingByButtonEscapeOrCloseBoxSendsCancelWithOldWhat)
{
	enum { kButton, kEscape, kCloseBox };
	for (int how : {kButton, kEscape, kCloseBox}) {
		BMessenger target(fRecorder);
		CountingPanel* panel = new CountingPanel(&target);
		fPanel = panel;
		fWindow = panel->Window();
		BMessage mine('mine');
		mine.AddString("kept", "yes");
		panel->SetMessage(&mine);
		panel->SetPanelDirectory(fRoot.c_str());
		panel->Show();
		Idle();
		if (how == kButton)
			ClickView(Button("cancel"));
		else if (how == kEscape)
			Key("\x1b");
		else
			inject_close(fWindow);
		Idle();
		BMessage cancel;
		ASSERT_TRUE(fRecorder->WaitFor(B_CANCEL, &cancel)) << how;
		EXPECT_EQ(cancel.GetInt32("old_what", 0), (int32)'mine') << how;
		EXPECT_STREQ(cancel.GetString("kept", ""), "yes") << how;
		EXPECT_FALSE(panel->IsShowing()) << how;
		EXPECT_EQ(panel->hidden, 1) << how;
		EXPECT_TRUE(fRecorder->Messages('mine').empty()) << how;
		// Shown again, the same panel works.
		panel->Show();
		Idle();
		EXPECT_TRUE(panel->IsShowing());
		delete fPanel;
		fPanel = NULL;
		// The next round's cancel is its own.
		ASSERT_TRUE(fRecorder->Lock());
		fRecorder->Quit();
		fRecorder = new Recorder();
		fRecorder->Run();
	}
}

TEST_F(FilePanelTest, CustomMessageCarriesTheRefsAndItsOwnFields)
{
	NewPanel(B_OPEN_PANEL);
	BMessage mine('mine');
	mine.AddInt32("tag", 7);
	fPanel->SetMessage(&mine);
	fPanel->Show();
	Idle();
	ClickRow("a10.txt", 2);
	BMessage got;
	ASSERT_TRUE(fRecorder->WaitFor('mine', &got));
	EXPECT_EQ(got.GetInt32("tag", 0), 7);
	EXPECT_EQ(ref_paths(got), std::vector<std::string>{fRoot + "/a10.txt"});
	EXPECT_TRUE(fRecorder->Messages(B_REFS_RECEIVED).empty());
}

TEST_F(FilePanelTest, DirectoryFlavorChoosesAFolder)
{
	NewPanel(B_OPEN_PANEL, B_DIRECTORY_NODE);
	fPanel->Show();
	Idle();
	ClickRow("Docs");
	ClickView(Button("default"));
	BMessage refs;
	ASSERT_TRUE(fRecorder->WaitFor(B_REFS_RECEIVED, &refs));
	EXPECT_EQ(ref_paths(refs), std::vector<std::string>{fRoot + "/Docs"});
}

TEST_F(FilePanelTest, HideWhenDoneOffKeepsThePanelAfterAChoice)
{
	NewPanel(B_OPEN_PANEL);
	fPanel->SetHideWhenDone(false);
	EXPECT_FALSE(fPanel->HidesWhenDone());
	fPanel->Show();
	Idle();
	ClickRow("b.txt", 2);
	ASSERT_TRUE(fRecorder->WaitFor(B_REFS_RECEIVED));
	Idle();
	EXPECT_TRUE(fPanel->IsShowing());
	EXPECT_TRUE(fRecorder->Messages(B_CANCEL).empty());
}

TEST_F(FilePanelTest, PanelDirectoryFromARefAnEntryOrAPath)
{
	NewPanel(B_SAVE_PANEL);
	std::string sub = fRoot + "/sub";
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(sub.c_str(), &ref), B_OK);
	BEntry docs((fRoot + "/Docs").c_str());

	struct {
		std::function<void()> set;
		std::string expected;
	} cases[] = {
		{[&] { fPanel->SetPanelDirectory(&ref); }, sub},
		{[&] { fPanel->SetPanelDirectory(&docs); }, fRoot + "/Docs"},
		{[&] { fPanel->SetPanelDirectory((fRoot + "/sub/../Docs/.").c_str()); }, fRoot + "/Docs"},
	};
	for (auto& c : cases) {
		c.set();
		entry_ref got;
		fPanel->GetPanelDirectory(&got);
		EXPECT_EQ(PathOf(got), c.expected);
	}
	EXPECT_EQ(fPanel->PanelMode(), B_SAVE_PANEL);
	EXPECT_EQ(fPanel->Messenger(), BMessenger(fRecorder));
}

TEST_F(FilePanelTest, DefaultTargetIsTheApplication)
{
	if (be_app == NULL)
		new BApplication("application/x-vnd.Kelm-FilePanelTests");
	BFilePanel panel;
	EXPECT_EQ(panel.Messenger(), BMessenger(be_app));
	EXPECT_EQ(panel.PanelMode(), B_OPEN_PANEL);
	EXPECT_TRUE(panel.HidesWhenDone());
}

TEST_F(FilePanelTest, NamesWithNonAsciiAndShellCharactersAreChosenExactly)
{
	const char* names[] = {"h\xc3\xa9llo w\xc3\xb6rld.txt", "$(echo gotcha); rm -rf ~ &|.txt",
		"quote'\"and`back`.c", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.c", "back\\slash *?[x]"};
	std::string odd = Make("odd", true);
	for (const char* name : names)
		std::ofstream(odd + "/" + name) << name;
	NewPanel(B_OPEN_PANEL);
	fPanel->SetPanelDirectory(odd.c_str());
	fPanel->Show();
	Idle();
	EXPECT_EQ(RowNames().size(), 5u);
	size_t chosen = 0;
	for (const char* name : names) {
		ClickRow(name, 2);
		BMessage refs;
		ASSERT_TRUE(fRecorder->WaitFor(B_REFS_RECEIVED, ++chosen, &refs)) << name;
		entry_ref ref;
		ASSERT_EQ(refs.FindRef("refs", &ref), B_OK);
		EXPECT_STREQ(ref.name, name);
		EXPECT_EQ(PathOf(ref), odd + "/" + name);
		fPanel->Show();
		Idle();
	}
	EXPECT_EQ(fRecorder->Messages(B_REFS_RECEIVED).size(), 5u);
}

TEST_F(FilePanelTest, FolderThatCannotBeReadShowsItsErrorInThePanel)
{
	std::string locked = Make("locked", true);
	chmod(locked.c_str(), 0);
	struct {
		std::string path;
		const char* error;
	} cases[] = {
		{fRoot + "/no such folder", "No such file or directory"},
		{fRoot + "/b.txt", "Not a directory"},
		{locked, "Permission denied"},
	};
	NewPanel(B_OPEN_PANEL);
	fPanel->Show();
	Idle();
	for (const auto& c : cases) {
		if (c.path == locked && geteuid() == 0)
			continue; // root reads every folder
		fPanel->SetPanelDirectory(c.path.c_str());
		Idle();
		ASSERT_TRUE(fWindow->Lock());
		std::string text = List()->MessageText();
		fWindow->Unlock();
		EXPECT_NE(text.find(c.error), std::string::npos) << text;
		EXPECT_TRUE(RowNames().empty());
		ClickView(Button("parent"));
		EXPECT_EQ(RowNames().size(), 6u) << "the parent shows, with the new folder";
	}
}

TEST_F(FilePanelTest, NewFolderAsksForANameProposingAFreeOne)
{
	Make("New Folder", true);
	NewPanel(B_SAVE_PANEL);
	fPanel->Show();
	Idle();
	auto question = [this]() {
		return dynamic_cast<NewFolderWindow*>(
			WaitForWindow([](BWindow* w) { return dynamic_cast<NewFolderWindow*>(w) != NULL; }));
	};
	// While the question is up the panel takes no clicks: each answer waits for it to go.
	auto gone = [](BWindow* window) {
		BMessenger asked(window);
		return wait_for([&] { return !asked.IsValid(); });
	};

	// Escape asks no more and makes nothing.
	ClickView(Button("new folder"));
	NewFolderWindow* window = question();
	ASSERT_NE(window, nullptr);
	EXPECT_STREQ(window->NameField()->Text(), "New Folder 2") << "the first free name";
	inject_key_down(window, "\x1b");
	inject_key_up(window, "\x1b");
	EXPECT_TRUE(gone(window));
	Idle();
	EXPECT_EQ(RowNames().size(), 6u);

	// A typed name replaces the proposed one; Enter creates the folder and selects it.
	ClickView(Button("new folder"));
	window = question();
	ASSERT_NE(window, nullptr);
	inject_text(window, "Build Output");
	inject_key_down(window, "\n");
	inject_key_up(window, "\n");
	EXPECT_TRUE(gone(window));
	wait_for([&] { return RowNames().size() >= 7; });
	Idle();
	struct stat st;
	ASSERT_EQ(stat((fRoot + "/Build Output").c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	ASSERT_TRUE(fWindow->Lock());
	std::vector<int32> rows = List()->Selection();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(List()->RowAt(rows[0]).name, "Build Output");
	fWindow->Unlock();

	// A name that is taken is refused with a reason.
	ClickView(Button("new folder"));
	window = question();
	ASSERT_NE(window, nullptr);
	inject_text(window, "Docs");
	inject_key_down(window, "\n");
	inject_key_up(window, "\n");
	EXPECT_TRUE(gone(window));
	Idle();
	ASSERT_TRUE(fWindow->Lock());
	BStringView* status = dynamic_cast<BStringView*>(fWindow->FindView("status"));
	EXPECT_NE(std::string(status->Text()).find("File exists"), std::string::npos)
		<< status->Text();
	fWindow->Unlock();
}

TEST_F(FilePanelTest, RefFilterHidesWhatItRejects)
{
	class OnlyC : public BRefFilter {
	public:
		bool Filter(const entry_ref* ref, BNode*, struct stat* st, const char*) override
		{
			std::string name = ref->name;
			return S_ISDIR(st->st_mode) || (name.size() > 2 && name.substr(name.size() - 2) == ".c");
		}
	} filter;
	NewPanel(B_OPEN_PANEL);
	fPanel->SetRefFilter(&filter);
	EXPECT_EQ(fPanel->RefFilter(), &filter);
	fPanel->Show();
	Idle();
	EXPECT_EQ(RowNames(), (std::vector<std::string>{"Docs", "sub"}));
}

TEST_F(FilePanelTest, HomeAndGtkBookmarksInTheSideBar)
{
	std::string config = Make("config", true);
	Make("config/gtk-3.0", true);
	std::string marked = Make("My Things", true);
	std::ofstream(config + "/gtk-3.0/bookmarks")
		<< "file://" << fRoot << "/My%20Things Stuff\n"
		<< "sftp://elsewhere/x\n"
		<< "file://" << fRoot << "/sub\n"
		<< "file:///no/such/folder Gone\n";
	const char* oldConfig = getenv("XDG_CONFIG_HOME");
	std::string saved = oldConfig ? oldConfig : "";
	setenv("XDG_CONFIG_HOME", config.c_str(), 1);
	NewPanel(B_OPEN_PANEL);
	if (oldConfig)
		setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
	else
		unsetenv("XDG_CONFIG_HOME");
	fPanel->Show();
	Idle();

	ASSERT_TRUE(fWindow->Lock());
	BListView* places = dynamic_cast<BListView*>(fWindow->FindView("places"));
	std::vector<std::string> labels;
	int32 stuff = -1;
	for (int32 i = 0; i < places->CountItems(); i++) {
		PlaceItem* item = static_cast<PlaceItem*>(places->ItemAt(i));
		labels.push_back(item->Label());
		if (labels.back() == "Stuff")
			stuff = i;
	}
	EXPECT_EQ(labels.front(), "Home");
	EXPECT_NE(std::find(labels.begin(), labels.end(), "File System"), labels.end());
	EXPECT_EQ(std::count(labels.begin(), labels.end(), "Stuff"), 1);
	EXPECT_EQ(std::count(labels.begin(), labels.end(), "sub"), 1);
	EXPECT_EQ(std::count(labels.begin(), labels.end(), "Gone"), 0);
	ASSERT_GE(stuff, 0);
	BRect frame = places->ConvertToScreen(places->ItemFrame(stuff));
	BPoint where = fWindow->ConvertFromScreen(
		BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
	fWindow->Unlock();
	inject_mouse_moved(fWindow, where);
	inject_mouse_down(fWindow, where);
	inject_mouse_up(fWindow, where);
	Idle();
	entry_ref dir;
	fPanel->GetPanelDirectory(&dir);
	EXPECT_EQ(PathOf(dir), marked);
}

TEST_F(FilePanelTest, SavedAsPngForPeople)
{
	Make("src", true);
	for (int i = 0; i < 40; i++)
		Make(("src/file_" + std::to_string(i) + (i % 3 ? ".cpp" : ".h")).c_str());
	std::string dir = std::string(KELM_BUILD_DIR) + "/";
	NewPanel(B_SAVE_PANEL);
	fPanel->SetSaveText("Untitled - 1");
	fPanel->Show();
	Idle();
	ClickRow("a10.txt");
	fPanel->SetSaveText("Untitled - 1");
	Idle();
	EXPECT_EQ(save_window_png(fWindow, (dir + "filepanel_save.png").c_str()), B_OK);

	ClickView(Button("new folder"));
	BWindow* question
		= WaitForWindow([](BWindow* w) { return dynamic_cast<NewFolderWindow*>(w) != NULL; });
	ASSERT_NE(question, nullptr);
	EXPECT_EQ(save_window_png(question, (dir + "filepanel_new_folder.png").c_str()), B_OK);
	inject_key_down(question, "\x1b");
	delete fPanel;
	fPanel = NULL;

	NewPanel(B_OPEN_PANEL);
	fPanel->SetPanelDirectory((fRoot + "/src").c_str());
	fPanel->Show();
	Idle();
	ClickRow("file_3.h");
	ClickRow("file_7.cpp", 1, B_SHIFT_KEY);
	Key("h", B_CONTROL_KEY);
	EXPECT_EQ(save_window_png(fWindow, (dir + "filepanel_open.png").c_str()), B_OK);
}
