#include "editor/KelmWindow.h"

#include <stdio.h>

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Invoker.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <SafeSave.h>
#include <Screen.h>
#include <ScrollView.h>
#include <String.h>
#include <StringView.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "editor/KelmTextView.h"
#include "settings/SyntaxHighlightingSetting.h"
#include "toolbar/KelmToolBar.h"

namespace {

// The toolbar's frame is 35 pixels high; hiding it gives the scroll view that room.
const float kToolBarHeight = 35;

// The answer to the question about a save that was cut off ("which" 1: put the old back).
const uint32 kRestoreInterrupted = 'Krsi';

enum Target { kWindow, kTextView, kApplication };

struct MenuEntry
{
	const char* label; // NULL: a separator
	char shortcut;
	uint32 what;
	Target target;
};

const MenuEntry kFileMenu[] = {
    {"New", 'N', FILE_NEW, kApplication},
    {"New Project", 0, FILE_NEW_PROJECT, kApplication},
    {"Open", 'O', FILE_OPEN, kApplication},
    {"Open Project", 0, FILE_OPEN_PROJECT, kApplication},
    {NULL, 0, 0, kWindow},
    {"Save", 'S', FILE_SAVE, kWindow},
    {"Save As", 0, FILE_SAVEAS, kWindow},
    {"Close", 'W', B_QUIT_REQUESTED, kWindow},
    {NULL, 0, 0, kWindow},
    {"Page Setup", 0, FILE_PAGE_SETUP, kTextView},
    {"Print", 'P', FILE_PRINT, kTextView},
    {NULL, 0, 0, kWindow},
    {"Quit", 'Q', B_QUIT_REQUESTED, kApplication},
};

const MenuEntry kEditMenu[] = {
    {"Undo", 'Z', B_UNDO, kTextView},
    {NULL, 0, 0, kWindow},
    {"Cut", 'X', B_CUT, kTextView},
    {"Copy", 'C', B_COPY, kTextView},
    {"Paste", 'V', B_PASTE, kTextView},
    {"Clear Selected", 0, EDIT_CLEAR_SELECTED, kTextView},
    {NULL, 0, 0, kWindow},
    {"Select All", 'A', B_SELECT_ALL, kTextView},
    {NULL, 0, 0, kWindow},
};

const MenuEntry kInsertMenu[] = {
    {"Comment Header", 0, EDIT_COMMENT_HEADER, kTextView},
    {"New Class", 0, EDIT_NEW_CLASS, kTextView},
};

const MenuEntry kSearchMenu[] = {
    {"Find", 'F', SEARCH_FIND, kTextView},
    {"Find Again", 'G', SEARCH_FIND_AGAIN, kTextView},
    {NULL, 0, 0, kWindow},
    {"Replace", '=', SEARCH_REPLACE, kTextView},
    {"Replace Same", 'L', SEARCH_REPLACE_SAME, kTextView},
    {"Replace All", 0, SEARCH_REPLACE_ALL, kTextView},
    {NULL, 0, 0, kWindow},
    {"Go To Line...", ',', SEARCH_GO_TO_LINE, kApplication},
};

const MenuEntry kProjectMenu[] = {
    {"Settings", 'E', PROJECT_SETTINGS, kApplication},
    {"Compile", 'K', PROJECT_COMPILE, kWindow},
    {"Make", 'M', PROJECT_MAKE, kWindow},
};

const MenuEntry kToolsMenu[] = {
    {"Terminal", 'T', TOOLS_TERMINAL, kWindow},
};

const MenuEntry kHelpMenu[] = {
    {"About!", 0, B_ABOUT_REQUESTED, kApplication},
    {"Check for update", 0, HELP_CHECK_UPDATE, kApplication},
};

template <size_t N>
BMenu* MakeMenu(const char* name, const MenuEntry (&entries)[N], BHandler* textView)
{
	BMenu* menu = new BMenu(name, B_ITEMS_IN_COLUMN);
	for (const MenuEntry& entry : entries) {
		if (entry.label == NULL) {
			menu->AddSeparatorItem();
			continue;
		}
		BMenuItem* item = new BMenuItem(entry.label, new BMessage(entry.what), entry.shortcut);
		if (entry.target == kTextView)
			item->SetTarget(textView);
		else if (entry.target == kApplication)
			item->SetTarget(be_app);
		menu->AddItem(item);
	}
	return menu;
}

} // namespace

KelmWindow::KelmWindow(BRect frame, entry_ref* ref, int16 number, BMessage* settings)
    : BWindow(frame, "", B_DOCUMENT_WINDOW, 0), MakeThread(-1), CompileThread(-1), ToolBar(NULL),
      ScrollView(NULL), StatusView(NULL), TextView(NULL), MenuBar(NULL), DocumentRef(NULL),
      DocumentIdentity(), DocumentReadOnly(false), WindowNumber(number), SavePanel(NULL), SavePanelTarget(NULL),
      BuildGate(-1), BuildNumber(0)
{
	MainWindow = this;

	BRect bounds = Bounds();

	Log("KelmWindow constructor");

	MenuBar = new BMenuBar(Bounds(), "main menu", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
	                       B_ITEMS_IN_ROW, true);
	AddChild(MenuBar);
	float M = MenuBar->Bounds().bottom;
	float W = bounds.right, H = bounds.bottom;

	ToolBar = new KelmToolBar(BRect(0, M + 1, 2 * W, M + 36), settings);
	AddChild(ToolBar);

	BRect textFrame(0, M + 36, W - 14, H - 14);

	StatusView = new BStringView(BRect(0, H - 12, 199, H), "KelmStatus", "",
	                             B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, B_WILL_DRAW);
	StatusView->SetViewColor(216, 216, 216, 255);

	BView* line = new BView(BRect(0, H - 13, 199, H - 13), "KelmLine",
	                        B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, B_WILL_DRAW);
	line->SetViewColor(164, 164, 164, 0);

	// A folder is no document: the window stays untitled.
	BDirectory directory;
	if (ref != NULL && directory.SetTo(ref) != B_OK)
		DocumentRef = new entry_ref(*ref);

	TextView = new KelmTextView(textFrame, settings, StatusView, DocumentRef);
	DocumentIdentity = TextView->LoadedIdentity();
	DocumentReadOnly = DocumentRef != NULL && TextView->LoadedReadOnly();
	if (TextView->LoadRefused()) {
		// Nothing of it was loaded, so nothing of it may be saved over.
		delete DocumentRef;
		DocumentRef = NULL;
	}
	TextView->SetSyntaxHighlighting(SyntaxHighlightingOn(settings));
	TextView->SetDocumentName(DocumentRef != NULL ? DocumentRef->name : NULL);

	ScrollView =
	    new BScrollView("ScrollView", TextView, B_FOLLOW_ALL_SIDES, 0, true, true, B_FANCY_BORDER);
	// The status line takes the bottom-left corner.
	if (BScrollBar* bar = ScrollView->ScrollBar(B_HORIZONTAL)) {
		bar->ResizeBy(-200, 0);
		bar->MoveBy(200, 0);
	}

	AddChild(ScrollView);
	AddChild(StatusView);
	AddChild(line);

	BuildMenus();

	AdaptTitle();
	TextView->MakeFocus(true);
	// Centred only now: the screen's size is the first thing that waits for the display.
	BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
	MoveTo((int32)((screen.Width() - bounds.Width()) * 0.5),
	       (int32)((screen.Height() - bounds.Height()) * 0.5));
	Show();

	if (DocumentRef != NULL && TextView->LoadInterrupted()) {
		BString text("A save of \"");
		text << DocumentRef->name
		     << "\" was cut off before it ended, so the file may hold part of the new text. Put "
		        "back the content it had before that save?";
		BAlert* alert = new BAlert("Interrupted", text.String(), "Keep as it is", "Put back",
		                           NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
		alert->SetShortcut(0, B_ESCAPE);
		alert->Go(new BInvoker(new BMessage(kRestoreInterrupted), this));
	}
}

KelmWindow::~KelmWindow()
{
	// Its build output goes with it; a build still running posts to a window that is gone.
	if (BuildOutput.IsValid())
		BuildOutput.SendMessage(BUILD_OUTPUT_CLOSE);
	DeleteSavePanel();
	delete DocumentRef;
}

void KelmWindow::BuildMenus()
{
	MenuBar->AddItem(MakeMenu("File", kFileMenu, TextView));
	MenuBar->FindItem(FILE_SAVE)->SetEnabled(false);

	BMenu* edit = MakeMenu("Edit", kEditMenu, TextView);
	edit->AddItem(MakeMenu("Insert", kInsertMenu, TextView));
	MenuBar->AddItem(edit);

	MenuBar->AddItem(MakeMenu("Search", kSearchMenu, TextView));
	MenuBar->AddItem(MakeMenu("Project", kProjectMenu, TextView));
	MenuBar->AddItem(MakeMenu("Tools", kToolsMenu, TextView));
	MenuBar->AddItem(new BMenu("Debug", B_ITEMS_IN_COLUMN));
	MenuBar->AddItem(new BMenu("Window", B_ITEMS_IN_COLUMN));
	BMenu* view = new BMenu("View", B_ITEMS_IN_COLUMN);
	BMenuItem* highlighting =
	    new BMenuItem("Syntax Highlighting", new BMessage(VIEW_SYNTAX_HIGHLIGHTING));
	highlighting->SetMarked(TextView->SyntaxHighlighting());
	view->AddItem(highlighting);
	MenuBar->AddItem(view);
	MenuBar->AddItem(MakeMenu("Help", kHelpMenu, TextView));
	MenuBar->AddItem(new BMenu("Add-ons", B_ITEMS_IN_COLUMN));
}

void KelmWindow::AdaptTitle()
{
	if (DocumentRef != NULL) {
		BString title(DocumentRef->name);
		if (DocumentReadOnly)
			title << " (read-only)";
		SetTitle(title.String());
		return;
	}
	char title[64];
	snprintf(title, sizeof(title), "%s - %i", "Untitled", WindowNumber);
	SetTitle(title);
}

status_t KelmWindow::SaveText(entry_ref* ref)
{
	// Through a temporary file renamed over the old one, or in place after a backup copy: a
	// failed or short write leaves the file on disk as it was instead of emptied. The
	// document's own file is replaced only while it is still the one loaded or last saved.
	status_t status = B_BAD_VALUE;
	safe_save_identity saved = {};
	if (ref != NULL) {
		const safe_save_identity* expected = ref == DocumentRef ? &DocumentIdentity : NULL;
		status = safe_save_file(ref, TextView->Text(), (size_t)TextView->TextLength(), expected,
		                        &saved);
		if (status == SAFE_SAVE_CHANGED_ON_DISK) {
			BString text("The file \"");
			text << ref->name
			     << "\" was changed on disk since it was opened or last saved. Overwrite it "
			        "with this text?";
			BAlert* alert = new BAlert("ChangedOnDisk", text.String(), "Cancel", "Overwrite",
			                           NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
			alert->SetShortcut(0, B_ESCAPE);
			if (alert->Go() != 1)
				return -1;
			status = safe_save_file(ref, TextView->Text(), (size_t)TextView->TextLength(),
			                        NULL, &saved);
		}
	}
	if (status == B_OK) {
		DocumentIdentity = saved;
		return B_OK;
	}

	BAlert* alert = new BAlert("SaveError", "Unable to save file !", "OK", NULL, NULL,
	                           B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->Go();
	return -1;
}

void KelmWindow::CreateSavePanel()
{
	if (SavePanel != NULL)
		return;
	SavePanelTarget = new BMessenger(this);
	SavePanel = new BFilePanel(B_SAVE_PANEL, SavePanelTarget, NULL, B_FILE_NODE, false, NULL, NULL,
	                           false, true);
}

void KelmWindow::DeleteSavePanel()
{
	if (SavePanel == NULL)
		return;
	delete SavePanel;
	delete SavePanelTarget;
	SavePanel = NULL;
	SavePanelTarget = NULL;
}

void KelmWindow::ShowSavePanel(bool inDocumentFolder)
{
	CreateSavePanel();
	if (inDocumentFolder && DocumentRef != NULL) {
		SavePanel->SetSaveText(DocumentRef->name);
		BEntry entry(DocumentRef);
		BEntry parent;
		entry_ref parentRef;
		if (entry.GetParent(&parent) == B_OK && parent.GetRef(&parentRef) == B_OK)
			SavePanel->SetPanelDirectory(&parentRef);
	} else {
		SavePanel->SetSaveText(Title());
	}
	SavePanel->Show();
}

void KelmWindow::MessageReceived(BMessage* message)
{
	Log("KelmWindow MessageReceived");
	message->PrintToStream();

	switch (message->what) {
		case B_UNDO:
		case B_CUT:
		case B_COPY:
		case B_PASTE:
		case B_SELECT_ALL:
		case EDIT_CLEAR_SELECTED:
		case FILE_PRINT:
		case FILE_PAGE_SETUP:
			TextView->MessageReceived(message);
			break;

		case FILE_NEW:
		case FILE_NEW_PROJECT:
		case FILE_OPEN:
		case EDIT_NEW_CLASS:
			be_app->PostMessage(message);
			break;

		case FILE_CLOSE:
			// As the close box: a changed document is not closed without asking, and the
			// application hears of it, so that it quits after its last window.
			if (WindowNumber > 0) {
				if (QuitRequested())
					Quit();
			} else
				be_app->PostMessage(B_QUIT_REQUESTED);
			break;

		case FILE_SAVE:
			if (DocumentRef == NULL) {
				ShowSavePanel(false);
			} else if (SaveText(DocumentRef) == B_OK) {
				MenuBar->FindItem(FILE_SAVE)->SetEnabled(false);
				TextView->TextSaved();
			}
			break;

		case FILE_SAVEAS:
			printf("FILE_SAVEAS");
			message->PrintToStream();
			ShowSavePanel(true);
			break;

		case B_SAVE_REQUESTED: {
			Log("SAVE_REQUESTED");
			DeleteSavePanel();
			entry_ref directoryRef;
			const char* name = NULL;
			BEntry entry;
			if (message->FindRef("directory", &directoryRef) != B_OK ||
			    message->FindString("name", &name) != B_OK ||
			    entry.SetTo(&directoryRef, true) != B_OK)
				break;
			BPath path;
			if (entry.GetPath(&path) != B_OK || path.Append(name) != B_OK)
				break;
			printf("%s\n", path.Path());
			entry_ref ref;
			if (entry.SetTo(path.Path(), false) != B_OK || entry.GetRef(&ref) != B_OK)
				break;
			if (SaveText(&ref) != B_OK)
				break;
			delete DocumentRef;
			DocumentRef = new entry_ref(ref);
			DocumentReadOnly = false;
			TextView->SetDocumentName(DocumentRef->name);
			TextView->TextSaved();
			MenuBar->FindItem(FILE_SAVE)->SetEnabled(false);
			AdaptTitle();
			break;
		}

		case B_CANCEL:
			DeleteSavePanel();
			break;

		case kRestoreInterrupted: {
			int32 which = 0;
			BPath path;
			if (message->FindInt32("which", &which) != B_OK || which != 1 ||
			    DocumentRef == NULL || path.SetTo(DocumentRef) != B_OK)
				break;
			if (safe_save_recover(path.Path()) != B_OK) {
				printf("Can't put back the content of %s\n", DocumentRef->name);
				break;
			}
			TextView->LoadFile(DocumentRef);
			DocumentIdentity = TextView->LoadedIdentity();
			TextView->TextSaved();
			MenuBar->FindItem(FILE_SAVE)->SetEnabled(false);
			break;
		}

		case TEXT_CHANGED:
			MenuBar->FindItem(FILE_SAVE)->SetEnabled(true);
			break;

		case SETTINGS_CHANGED:
			PostMessage(message, TextView);
			break;

		case EDITOR_GO_TO_PLACE: {
			int32 line = 1, column = 0;
			message->FindInt32("line", &line);
			message->FindInt32("column", &column);
			GoToPlace(line, column);
			break;
		}

		case VIEW_SYNTAX_HIGHLIGHTING: {
			// For this window; the application keeps the choice for the windows to come.
			bool on = !TextView->SyntaxHighlighting();
			TextView->SetSyntaxHighlighting(on);
			if (BMenuItem* item = MenuBar->FindItem(VIEW_SYNTAX_HIGHLIGHTING))
				item->SetMarked(on);
			BMessage chosen(SYNTAX_HIGHLIGHTING_CHOSEN);
			chosen.AddBool(SyntaxHighlightingField, on);
			be_app->PostMessage(&chosen);
			break;
		}

		case PROJECT_COMPILE:
		case PROJECT_MAKE:
		case TOOLS_TERMINAL:
			StartBuild(message->what);
			break;

		case TOOLBAR_HIDE:
			if (ToolBar->IsHidden())
				break;
			if (Lock()) {
				if (ScrollView->Looper()->Lock()) {
					ScrollView->MoveBy(0, -kToolBarHeight);
					ScrollView->ResizeBy(0, kToolBarHeight);
					ScrollView->Looper()->Unlock();
				}
				Unlock();
			}
			ToolBar->Hide();
			TextView->MakeFocus(true);
			break;

		case TOOLBAR_SHOW:
			if (!ToolBar->IsHidden())
				break;
			if (Lock()) {
				if (ScrollView->Looper()->Lock()) {
					ScrollView->MoveBy(0, kToolBarHeight);
					ScrollView->ResizeBy(0, -kToolBarHeight);
					ScrollView->Looper()->Unlock();
				}
				Unlock();
			}
			ToolBar->Show();
			TextView->MakeFocus(true);
			break;

		default:
			BWindow::MessageReceived(message);
			break;
	}
}

bool KelmWindow::QuitRequested()
{
	if (TextView->TextChanged()) {
		BString text("Save changes to the document \"");
		text.Append(Title()).Append("\"?");
		BAlert* alert = new BAlert("SaveAlert", text.String(), "Don't save", "Cancel", "Save",
		                           B_WIDTH_AS_USUAL, B_INFO_ALERT);
		alert->SetShortcut(1, B_ESCAPE);
		int32 answer = alert->Go();
		if (answer == 1)
			return false;
		if (answer == 2) {
			if (DocumentRef == NULL) {
				ShowSavePanel(false);
				return false;
			}
			if (SaveText(DocumentRef) != B_OK)
				return false;
		}
	}
	DeleteSavePanel();
	be_app->PostMessage(WINDOW_CLOSED);
	return true;
}
