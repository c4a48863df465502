#include "storage/FilePanelWindow.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <Directory.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <ListView.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <ScrollView.h>
#include <StringView.h>
#include <TextControl.h>

#include "interface/ControlLook.h"
#include "storage/FileListHeader.h"
#include "storage/NewFolderWindow.h"
#include "storage/PlaceItem.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace BPrivate {

enum {
	kMsgDefault = 'fpOK',
	kMsgCancel = 'fpCN',
	kMsgParent = 'fpPA',
	kMsgGoTo = 'fpGO',
	kMsgPlace = 'fpPL',
	kMsgHidden = 'fpHI',
	kMsgNameChanged = 'fpNC',
	kMsgNewFolder = 'fpNF',
	kMsgReplace = 'fpRP',
	kMsgCreateFolder = 'fpCF'
};

static const float kWidth = 679;
static const float kHeight = 459;
static const float kPlacesWidth = 150;

static std::string
home_folder()
{
	BPath path;
	if (find_directory(B_USER_DIRECTORY, &path) == B_OK)
		return path.Path();
	const char* home = getenv("HOME");
	return home && home[0] == '/' ? home : "/";
}

// Removes ".", ".." and doubled slashes without following links.
static std::string
normalize_path(const std::string& path)
{
	std::vector<std::string> parts;
	size_t start = 0;
	while (start <= path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string::npos)
			end = path.size();
		std::string part = path.substr(start, end - start);
		if (part == "..") {
			if (!parts.empty())
				parts.pop_back();
		} else if (!part.empty() && part != ".") {
			parts.push_back(part);
		}
		start = end + 1;
	}
	std::string result;
	for (const std::string& part : parts)
		result += "/" + part;
	return result.empty() ? "/" : result;
}

static std::string
join_path(const std::string& folder, const std::string& name)
{
	return folder == "/" ? "/" + name : folder + "/" + name;
}

static std::string
parent_of(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos || slash == 0)
		return "/";
	return path.substr(0, slash);
}

static std::string
leaf_of(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

static bool
is_folder(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "file:///home/me/My%20Things" -> "/home/me/My Things"; anything but a local file is "".
static std::string
path_from_uri(const std::string& uri)
{
	const char* prefix = "file://";
	if (uri.compare(0, strlen(prefix), prefix) != 0)
		return "";
	std::string path;
	for (size_t i = strlen(prefix); i < uri.size(); i++) {
		char c = uri[i];
		if (c == '%' && i + 2 < uri.size() && isxdigit((unsigned char)uri[i + 1])
			&& isxdigit((unsigned char)uri[i + 2])) {
			path += (char)strtol(uri.substr(i + 1, 2).c_str(), NULL, 16);
			i += 2;
		} else {
			path += c;
		}
	}
	return path.empty() || path[0] != '/' ? "" : path;
}

FilePanelWindow::FilePanelWindow(BFilePanel* panel, file_panel_mode mode, bool modal)
	: BWindow(BRect(0, 0, kWidth, kHeight), mode == B_SAVE_PANEL ? "Save File" : "Open File",
		  B_TITLED_WINDOW_LOOK, modal ? B_MODAL_APP_WINDOW_FEEL : B_NORMAL_WINDOW_FEEL,
		  B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS),
	  fPanel(panel),
	  fMode(mode),
	  fTargetSet(false),
	  fMessage(NULL),
	  fFilter(NULL),
	  fFlavors(B_FILE_NODE),
	  fHideWhenDone(true),
	  fShowing(false),
	  fSyncingPlaces(false),
	  fList(NULL),
	  fPlaces(NULL),
	  fNewFolderButton(NULL)
{
	SetSizeLimits(460, 100000, 300, 100000);
	SetPulseRate(1000000);
	_BuildViews();
	_LoadPlaces();
	CenterOnScreen();
}

FilePanelWindow::~FilePanelWindow()
{
	// A list view leaves its items to their owner.
	std::vector<BListItem*> items;
	for (int32 i = 0; i < fPlaces->CountItems(); i++)
		items.push_back(fPlaces->ItemAt(i));
	fPlaces->MakeEmpty();
	for (BListItem* item : items)
		delete item;
	delete fMessage;
}

void
FilePanelWindow::Quit()
{
	// An open replace question would answer a window that is gone.
	BLooper* alert = NULL;
	fAlert.Target(&alert);
	if (alert != NULL && fAlert.LockTarget())
		alert->Quit();
	BWindow::Quit();
}

void
FilePanelWindow::_BuildViews()
{
	BView* back = new BView(Bounds(), "background", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	back->SetViewColor(ControlLook::Panel());
	AddChild(back);
	BRect bounds = Bounds();
	bool save = fMode == B_SAVE_PANEL;

	// Top row: parent folder, path menu, new folder.
	fParentButton = new BButton(BRect(10, 9, 44, 33), "parent", "\xe2\x86\x91",
		new BMessage(kMsgParent));
	back->AddChild(fParentButton);
	float pathRight = bounds.right - 10;
	if (save) {
		fNewFolderButton = new BButton(BRect(bounds.right - 120, 9, bounds.right - 10, 33),
			"new folder", "New Folder", new BMessage(kMsgNewFolder), B_FOLLOW_RIGHT | B_FOLLOW_TOP);
		back->AddChild(fNewFolderButton);
		pathRight = bounds.right - 130;
	}
	fPathMenu = new BPopUpMenu("path");
	fPathField = new BMenuField(BRect(52, 10, pathRight, 33), "path", (const char*)NULL, fPathMenu,
		(uint32)(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP), (uint32)(B_WILL_DRAW | B_NAVIGABLE));
	fPathField->SetDivider(0);
	back->AddChild(fPathField);

	// Bottom rows, from the bottom up.
	float buttonTop = bounds.bottom - 34;
	fDefaultButton = new BButton(BRect(bounds.right - 100, buttonTop, bounds.right - 10,
		buttonTop + 24), "default", save ? "Save" : "Open", new BMessage(kMsgDefault),
		B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	fCancelButton = new BButton(BRect(bounds.right - 200, buttonTop, bounds.right - 110,
		buttonTop + 24), "cancel", "Cancel", new BMessage(kMsgCancel),
		B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	back->AddChild(fCancelButton);
	back->AddChild(fDefaultButton);
	SetDefaultButton(fDefaultButton);

	fHiddenBox = new BCheckBox(BRect(10, buttonTop + 3, 170, buttonTop + 22), "hidden",
		"Show hidden files", new BMessage(kMsgHidden), B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
	back->AddChild(fHiddenBox);
	fStatus = new BStringView(BRect(176, buttonTop + 3, bounds.right - 210, buttonTop + 22),
		"status", "", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
	fStatus->SetHighColor(160, 40, 32);
	back->AddChild(fStatus);

	float fieldTop = buttonTop - 34;
	fNameField = new BTextControl(BRect(10, fieldTop, bounds.right - 10, fieldTop + 24),
		save ? "name" : "location", save ? "Name:" : "Location:", "", NULL,
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
	fNameField->SetDivider(save ? 48 : 66);
	fNameField->SetModificationMessage(new BMessage(kMsgNameChanged));
	back->AddChild(fNameField);

	// The side bar and the list between.
	float bodyTop = 44;
	float bodyBottom = fieldTop - 10;
	fPlaces = new BListView(BRect(11, bodyTop + 1, 10 + kPlacesWidth - 1, bodyBottom - 1),
		"places", B_SINGLE_SELECTION_LIST, B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM);
	fPlaces->SetSelectionMessage(new BMessage(kMsgPlace));
	back->AddChild(new BScrollView("places scroll", fPlaces, B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM,
		0, false, false, B_FANCY_BORDER));
	fPlaces->SetViewColor(246, 246, 248);
	fPlaces->SetLowColor(246, 246, 248);

	float listLeft = 10 + kPlacesWidth + 8;
	float headerHeight = 22;
	BRect listFrame(listLeft + 1, bodyTop + headerHeight + 1,
		bounds.right - 11 - B_V_SCROLL_BAR_WIDTH, bodyBottom - 1);
	fList = new FileListView(listFrame, "list", this);
	BScrollView* scroll = new BScrollView("list scroll", fList, B_FOLLOW_ALL_SIDES, 0, false,
		true, B_FANCY_BORDER);
	// The header sits inside the scroll view's border, above the list.
	scroll->MoveTo(listLeft, bodyTop);
	scroll->ResizeTo(bounds.right - 10 - listLeft, bodyBottom - bodyTop);
	back->AddChild(scroll);
	fList->MoveTo(1, headerHeight + 1);
	fList->ResizeTo(scroll->Bounds().Width() - 2 - B_V_SCROLL_BAR_WIDTH,
		scroll->Bounds().Height() - headerHeight - 2);
	if (BScrollBar* bar = scroll->ScrollBar(B_VERTICAL)) {
		bar->MoveTo(scroll->Bounds().right - B_V_SCROLL_BAR_WIDTH, headerHeight + 1);
		bar->ResizeTo(B_V_SCROLL_BAR_WIDTH - 1, scroll->Bounds().Height() - headerHeight - 2);
		bar->SetResizingMode(B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM);
	}
	FileListHeader* header = new FileListHeader(BRect(1, 1, scroll->Bounds().Width() - 1,
		headerHeight), fList);
	scroll->AddChild(header);

	fParentButton->SetTarget(this);
	fPathMenu->SetTargetForItems(this);
	fHiddenBox->SetTarget(this);
	fNameField->SetTarget(this);
	fCancelButton->SetTarget(this);
	fDefaultButton->SetTarget(this);
	fPlaces->SetTarget(this);
	if (fNewFolderButton)
		fNewFolderButton->SetTarget(this);
}

void
FilePanelWindow::_LoadPlaces()
{
	std::string home = home_folder();
	fPlaces->AddItem(new PlaceItem("Home", home.c_str(), kIconHome));
	// The usual folders of a desktop user, where they exist.
	static const char* kFolders[] = {"Desktop", "Documents", "Downloads", "Music", "Pictures",
		"Videos"};
	for (const char* name : kFolders) {
		std::string path = join_path(home, name);
		if (is_folder(path)) {
			fPlaces->AddItem(new PlaceItem(name, path.c_str(),
				strcmp(name, "Desktop") == 0 ? kIconDesktop : kIconBookmark));
		}
	}
	fPlaces->AddItem(new PlaceItem("File System", "/", kIconDisk));

	BPath config;
	if (find_directory(B_USER_SETTINGS_DIRECTORY, &config) != B_OK)
		return;
	std::ifstream bookmarks(join_path(config.Path(), "gtk-3.0/bookmarks"));
	std::string line;
	while (std::getline(bookmarks, line)) {
		size_t space = line.find(' ');
		std::string path = path_from_uri(line.substr(0, space));
		if (path.empty() || !is_folder(path))
			continue;
		std::string label = space == std::string::npos ? "" : line.substr(space + 1);
		if (label.empty())
			label = leaf_of(normalize_path(path));
		if (label.empty())
			label = path;
		fPlaces->AddItem(new PlaceItem(label.c_str(), normalize_path(path).c_str(),
			kIconBookmark));
	}
}

// #pragma mark - showing

void
FilePanelWindow::ShowPanel()
{
	if (fShowing) {
		Activate();
		return;
	}
	fShowing = true;
	if (fDirectory.empty()) {
		char cwd[B_PATH_NAME_LENGTH];
		_Navigate(getcwd(cwd, sizeof(cwd)) ? cwd : home_folder().c_str());
	} else {
		Refresh();
	}
	_SetStatus("");
	if (fMode == B_SAVE_PANEL) {
		fNameField->MakeFocus(true);
		fNameField->Select(0, fNameField->TextLength());
	} else {
		fList->MakeFocus(true);
	}
	if (IsHidden())
		Show();
	Activate();
}

void
FilePanelWindow::HidePanel(bool byUser)
{
	if (!fShowing)
		return;
	fShowing = false;
	if (!IsHidden())
		Hide();
	BMessage cancel(B_CANCEL);
	if (fMessage) {
		cancel = *fMessage;
		cancel.what = B_CANCEL;
	}
	cancel.RemoveName("old_what");
	uint32 oldWhat = fMode == B_SAVE_PANEL ? (uint32)B_SAVE_REQUESTED : (uint32)B_REFS_RECEIVED;
	if (fMessage)
		oldWhat = fMessage->what;
	cancel.AddInt32("old_what", (int32)oldWhat);
	cancel.AddPointer("source", fPanel);
	_Send(&cancel);
	if (byUser && fPanel)
		fPanel->WasHidden();
}

// #pragma mark - settings

void
FilePanelWindow::SetTarget(BMessenger target)
{
	fTarget = target;
	fTargetSet = target.IsValid();
}

BMessenger
FilePanelWindow::Target() const
{
	return fTargetSet ? fTarget : be_app_messenger;
}

void
FilePanelWindow::SetMessage(const BMessage* message)
{
	delete fMessage;
	fMessage = message ? new BMessage(*message) : NULL;
}

void
FilePanelWindow::SetRefFilter(BRefFilter* filter)
{
	fFilter = filter;
	if (!fDirectory.empty())
		Refresh();
}

void
FilePanelWindow::SetSaveText(const char* text)
{
	if (fMode != B_SAVE_PANEL)
		return;
	fNameField->SetText(text ? text : "");
	fNameField->Select(0, fNameField->TextLength());
	_UpdateButtons();
}

void
FilePanelWindow::SetButtonLabel(file_panel_button button, const char* label)
{
	BButton* which = button == B_CANCEL_BUTTON ? fCancelButton : fDefaultButton;
	which->SetLabel(label ? label : "");
}

void
FilePanelWindow::SetMultipleSelection(bool multiple)
{
	fList->SetMultipleSelection(multiple && fMode == B_OPEN_PANEL);
}

void
FilePanelWindow::SetDirectory(const char* path)
{
	if (path == NULL || path[0] == 0)
		return;
	std::string absolute = path[0] == '/' ? path : ResolvePath(path);
	_Navigate(normalize_path(absolute));
}

void
FilePanelWindow::Refresh()
{
	if (fDirectory.empty())
		return;
	// What was selected, the cursor and the scrolling stay; nobody is told of a change.
	std::vector<std::string> selected;
	for (int32 row : fList->Selection())
		selected.push_back(fList->RowAt(row).name);
	std::string cursor = fList->CursorRow() >= 0 ? fList->RowAt(fList->CursorRow()).name : "";
	BPoint scroll = fList->Bounds().LeftTop();
	_Read(fDirectory);
	fList->RestoreSelection(selected, cursor.c_str());
	fList->ScrollTo(scroll);
	_UpdateButtons();
}

// #pragma mark - navigation

std::string
FilePanelWindow::ResolvePath(const char* typed) const
{
	std::string text = typed ? typed : "";
	if (text == "~" || text.compare(0, 2, "~/") == 0)
		text = home_folder() + text.substr(1);
	else if (text.empty() || text[0] != '/')
		text = join_path(fDirectory.empty() ? home_folder() : fDirectory, text);
	return normalize_path(text);
}

void
FilePanelWindow::_Navigate(const std::string& path, const char* selectName)
{
	_Read(path);
	if (selectName) {
		int32 row = fList->RowOf(selectName);
		if (row >= 0) {
			fList->Select(row);
			fList->ScrollToRow(row);
		}
	}
	fParentButton->SetEnabled(path != "/");
	_UpdatePathMenu();
	_UpdatePlaces();
	_UpdateButtons();
	_SetStatus("");
}

void
FilePanelWindow::_Read(const std::string& path)
{
	fDirectory = path;
	FolderListing* listing = new FolderListing();
	status_t status = listing->Read(path.c_str());
	if (status == B_OK && fFilter)
		listing->ApplyFilter(fFilter);
	fList->SetListing(listing);
	if (status != B_OK) {
		BString text;
		text.SetToFormat("Cannot show \xe2\x80\x9c%s\xe2\x80\x9d: %s.", path.c_str(),
			strerror(status == B_PERMISSION_DENIED ? EACCES
				: status == B_ENTRY_NOT_FOUND ? ENOENT
				: status == B_NOT_A_DIRECTORY ? ENOTDIR : EIO));
		fList->SetMessageText(text.String());
	} else {
		fList->SetMessageText("");
	}
	fList->SetShowHidden(fHiddenBox->Value() == B_CONTROL_ON);
}

void
FilePanelWindow::_UpdatePathMenu()
{
	while (BMenuItem* item = fPathMenu->RemoveItem((int32)0))
		delete item;
	std::string path = fDirectory;
	for (;;) {
		BMessage* message = new BMessage(kMsgGoTo);
		message->AddString("path", path.c_str());
		BMenuItem* item = new BMenuItem(path.c_str(), message);
		item->SetTarget(this);
		fPathMenu->AddItem(item);
		if (path == "/")
			break;
		path = parent_of(path);
	}
	if (BMenuItem* first = fPathMenu->ItemAt(0))
		first->SetMarked(true);
}

void
FilePanelWindow::_UpdatePlaces()
{
	fSyncingPlaces = true;
	int32 match = -1;
	for (int32 i = 0; i < fPlaces->CountItems(); i++) {
		PlaceItem* item = static_cast<PlaceItem*>(fPlaces->ItemAt(i));
		if (fDirectory == item->Path()) {
			match = i;
			break;
		}
	}
	if (match >= 0)
		fPlaces->Select(match);
	else
		fPlaces->DeselectAll();
	fSyncingPlaces = false;
}

void
FilePanelWindow::ListParentRequested()
{
	if (fDirectory == "/" || fDirectory.empty())
		return;
	std::string child = leaf_of(fDirectory);
	_Navigate(parent_of(fDirectory), child.c_str());
}

// #pragma mark - choosing

bool
FilePanelWindow::_Choosable(const FolderEntry& entry) const
{
	if (entry.link && (fFlavors & B_SYMLINK_NODE))
		return true;
	if (entry.broken)
		return false;
	return entry.folder ? (fFlavors & B_DIRECTORY_NODE) != 0 : (fFlavors & B_FILE_NODE) != 0;
}

std::vector<entry_ref>
FilePanelWindow::SelectedRefs() const
{
	std::vector<entry_ref> refs;
	for (int32 row : fList->Selection()) {
		const FolderEntry& entry = fList->RowAt(row);
		entry_ref ref;
		if (_Choosable(entry)
			&& get_ref_for_path(join_path(fDirectory, entry.name).c_str(), &ref) == B_OK)
			refs.push_back(ref);
	}
	return refs;
}

void
FilePanelWindow::ListSelectionChanged()
{
	std::vector<int32> rows = fList->Selection();
	if (fMode == B_SAVE_PANEL && rows.size() == 1 && !fList->RowAt(rows[0]).folder)
		fNameField->SetText(fList->RowAt(rows[0]).name.c_str());
	_UpdateButtons();
	if (fPanel)
		fPanel->SelectionChanged();
}

void
FilePanelWindow::ListInvoked(int32 row)
{
	const FolderEntry& entry = fList->RowAt(row);
	if (entry.folder) {
		_Navigate(join_path(fDirectory, entry.name));
		return;
	}
	if (fMode == B_SAVE_PANEL) {
		fNameField->SetText(entry.name.c_str());
		_Save(entry.name.c_str());
		return;
	}
	std::vector<entry_ref> refs = SelectedRefs();
	if (refs.empty())
		_SetStatus("This kind of item cannot be opened here.");
	else
		_Open(refs);
}

void
FilePanelWindow::_Choose()
{
	const char* typed = fNameField->Text();
	if (fMode == B_SAVE_PANEL) {
		// A folder chosen in the list opens rather than saving over it.
		std::vector<int32> rows = fList->Selection();
		if (fList->IsFocus() && rows.size() == 1 && fList->RowAt(rows[0]).folder) {
			ListInvoked(rows[0]);
			return;
		}
		_Save(typed);
		return;
	}
	if (typed && typed[0]) {
		_ChooseLocation(typed);
		return;
	}
	std::vector<int32> rows = fList->Selection();
	if (rows.empty()) {
		entry_ref ref;
		if ((fFlavors & B_DIRECTORY_NODE) && get_ref_for_path(fDirectory.c_str(), &ref) == B_OK)
			_Open(std::vector<entry_ref>(1, ref));
		return;
	}
	if (rows.size() == 1 && fList->RowAt(rows[0]).folder && !(fFlavors & B_DIRECTORY_NODE)) {
		ListInvoked(rows[0]);
		return;
	}
	std::vector<entry_ref> refs = SelectedRefs();
	if (refs.empty())
		_SetStatus("This kind of item cannot be opened here.");
	else
		_Open(refs);
}

void
FilePanelWindow::_ChooseLocation(const char* typed)
{
	std::string path = ResolvePath(typed);
	struct stat st;
	if (stat(path.c_str(), &st) != 0) {
		BString text;
		text.SetToFormat("\xe2\x80\x9c%s\xe2\x80\x9d does not exist.", path.c_str());
		_SetStatus(text.String());
		return;
	}
	bool chooseFolder = (fFlavors & B_DIRECTORY_NODE) != 0 && typed[strlen(typed) - 1] != '/';
	if (S_ISDIR(st.st_mode) && !chooseFolder) {
		fNameField->SetText("");
		_Navigate(path);
		return;
	}
	if (!S_ISDIR(st.st_mode) && !(fFlavors & B_FILE_NODE)) {
		_SetStatus("Choose a folder.");
		return;
	}
	entry_ref ref;
	if (get_ref_for_path(path.c_str(), &ref) != B_OK) {
		_SetStatus("That item cannot be opened.");
		return;
	}
	fNameField->SetText("");
	_Open(std::vector<entry_ref>(1, ref));
}

void
FilePanelWindow::_Open(const std::vector<entry_ref>& refs)
{
	BMessage message(B_REFS_RECEIVED);
	if (fMessage)
		message = *fMessage;
	for (const entry_ref& ref : refs)
		message.AddRef("refs", &ref);
	_Send(&message);
	_Done();
}

void
FilePanelWindow::_Save(const char* typed)
{
	std::string text = typed ? typed : "";
	if (text.empty()) {
		_SetStatus("Type a name to save under.");
		return;
	}
	std::string folder = fDirectory;
	std::string name = text;
	if (text.find('/') != std::string::npos || text[0] == '~') {
		std::string path = ResolvePath(text.c_str());
		if (is_folder(path)) {
			fNameField->SetText("");
			_Navigate(path);
			return;
		}
		folder = parent_of(path);
		name = leaf_of(path);
		if (!is_folder(folder)) {
			BString message;
			message.SetToFormat("The folder \xe2\x80\x9c%s\xe2\x80\x9d does not exist.",
				folder.c_str());
			_SetStatus(message.String());
			return;
		}
	}
	if (name == "." || name == ".." || name.empty()) {
		_SetStatus("That name cannot be used for a file.");
		return;
	}
	std::string path = join_path(folder, name);
	struct stat st;
	if (lstat(path.c_str(), &st) == 0) {
		if (is_folder(path)) {
			fNameField->SetText("");
			_Navigate(path);
			return;
		}
		_AskReplace(folder, name);
		return;
	}
	_SendSave(folder, name);
}

void
FilePanelWindow::_AskReplace(const std::string& folder, const std::string& name)
{
	BString text;
	text.SetToFormat("A file named \xe2\x80\x9c%s\xe2\x80\x9d already exists in "
		"\xe2\x80\x9c%s\xe2\x80\x9d.\n\nDo you want to replace it?", name.c_str(),
		leaf_of(folder).empty() ? "/" : leaf_of(folder).c_str());
	BAlert* alert = new BAlert("Replace", text.String(), "Cancel", "Replace", NULL,
		B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	BMessage* answer = new BMessage(kMsgReplace);
	answer->AddString("folder", folder.c_str());
	answer->AddString("name", name.c_str());
	fAlert = BMessenger(alert);
	alert->Go(new BInvoker(answer, BMessenger(this)));
}

void
FilePanelWindow::_SendSave(const std::string& folder, const std::string& name)
{
	entry_ref directory;
	if (get_ref_for_path(folder.c_str(), &directory) != B_OK) {
		_SetStatus("That folder cannot be saved into.");
		return;
	}
	BMessage message(B_SAVE_REQUESTED);
	if (fMessage)
		message = *fMessage;
	message.RemoveName("directory");
	message.RemoveName("name");
	message.AddRef("directory", &directory);
	message.AddString("name", name.c_str());
	_Send(&message);
	_Done();
}

void
FilePanelWindow::_NewFolder()
{
	std::string name = "New Folder";
	for (int i = 2; access(join_path(fDirectory, name).c_str(), F_OK) == 0 && i < 1000; i++) {
		BString numbered;
		numbered.SetToFormat("New Folder %d", i);
		name = numbered.String();
	}
	BWindow* question = new NewFolderWindow(Frame(), name.c_str(), BMessenger(this),
		kMsgCreateFolder);
	fAlert = BMessenger(question);
	question->Show();
}

void
FilePanelWindow::_CreateFolder(const char* name)
{
	std::string leaf = name ? name : "";
	if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string::npos) {
		_SetStatus("That name cannot be used for a folder.");
		return;
	}
	if (mkdir(join_path(fDirectory, leaf).c_str(), 0777) != 0) {
		BString text;
		text.SetToFormat("Cannot make \xe2\x80\x9c%s\xe2\x80\x9d: %s.", leaf.c_str(),
			strerror(errno));
		_SetStatus(text.String());
		return;
	}
	_Navigate(fDirectory, leaf.c_str());
}

void
FilePanelWindow::_Done()
{
	if (fHideWhenDone)
		HidePanel(true);
}

void
FilePanelWindow::_Send(BMessage* message)
{
	BMessenger target = Target();
	if (fPanel)
		fPanel->SendMessage(&target, message);
	else
		target.SendMessage(message);
}

void
FilePanelWindow::_SetStatus(const char* text)
{
	fStatus->SetText(text);
}

void
FilePanelWindow::_UpdateButtons()
{
	bool enabled;
	if (fMode == B_SAVE_PANEL)
		enabled = fNameField->TextLength() > 0;
	else
		enabled = fNameField->TextLength() > 0 || !fList->Selection().empty()
			|| (fFlavors & B_DIRECTORY_NODE);
	fDefaultButton->SetEnabled(enabled);
}

// #pragma mark - messages

void
FilePanelWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_QUIT_REQUESTED) {
		// The close box cancels; the panel object stays for the next Show().
		HidePanel(true);
		return;
	}
	if (message->what == B_KEY_DOWN) {
		const char* bytes = NULL;
		int32 modifiers = 0, raw = 0;
		message->FindString("bytes", &bytes);
		message->FindInt32("modifiers", &modifiers);
		message->FindInt32("raw_char", &raw);
		bool shortcut = (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) != 0;
		if (bytes && bytes[0] == B_ESCAPE && bytes[1] == 0) {
			HidePanel(true);
			return;
		}
		if (shortcut && (raw == 'h' || raw == 'H')) {
			fHiddenBox->SetValue(fHiddenBox->Value() == B_CONTROL_ON ? B_CONTROL_OFF
				: B_CONTROL_ON);
			fList->SetShowHidden(fHiddenBox->Value() == B_CONTROL_ON);
			return;
		}
		if (shortcut && (raw == 'l' || raw == 'L')) {
			fNameField->MakeFocus(true);
			fNameField->Select(0, fNameField->TextLength());
			return;
		}
		if ((modifiers & B_COMMAND_KEY) && bytes && bytes[0] == B_UP_ARROW) {
			ListParentRequested();
			return;
		}
	}
	BWindow::DispatchMessage(message, handler);
}

void
FilePanelWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgDefault:
			_Choose();
			break;
		case kMsgCancel:
			HidePanel(true);
			break;
		case kMsgParent:
			ListParentRequested();
			break;
		case kMsgGoTo: {
			const char* path = NULL;
			if (message->FindString("path", &path) == B_OK)
				_Navigate(path);
			break;
		}
		case kMsgPlace: {
			if (fSyncingPlaces)
				break;
			PlaceItem* item
				= static_cast<PlaceItem*>(fPlaces->ItemAt(fPlaces->CurrentSelection()));
			if (item && fDirectory != item->Path())
				_Navigate(item->Path());
			break;
		}
		case kMsgHidden:
			fList->SetShowHidden(fHiddenBox->Value() == B_CONTROL_ON);
			break;
		case kMsgNameChanged:
			_SetStatus("");
			_UpdateButtons();
			break;
		case kMsgNewFolder:
			_NewFolder();
			break;
		case kMsgCreateFolder: {
			fAlert = BMessenger();
			const char* name = NULL;
			if (message->FindString("name", &name) == B_OK)
				_CreateFolder(name);
			break;
		}
		case kMsgReplace: {
			fAlert = BMessenger();
			int32 which = -1;
			const char* folder = NULL;
			const char* name = NULL;
			if (message->FindInt32("which", &which) == B_OK && which == 1
				&& message->FindString("folder", &folder) == B_OK
				&& message->FindString("name", &name) == B_OK)
				_SendSave(folder, name);
			break;
		}
		default:
			BWindow::MessageReceived(message);
	}
}

} // namespace BPrivate
