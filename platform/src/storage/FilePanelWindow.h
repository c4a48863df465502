// The window of a BFilePanel: places, the folder's entries, the path, the name or location
// field and the buttons; it reports the user's choice to the panel's target.
#ifndef _BPRIVATE_FILE_PANEL_WINDOW_H
#define _BPRIVATE_FILE_PANEL_WINDOW_H

#include <FilePanel.h>
#include <Messenger.h>
#include <String.h>
#include <Window.h>

#include "storage/FileListView.h"

#include <string>
#include <vector>

class BButton;
class BCheckBox;
class BListView;
class BMenuField;
class BPopUpMenu;
class BStringView;
class BTextControl;

namespace BPrivate {

class FilePanelWindow : public BWindow, public FileListView::Listener {
public:
	FilePanelWindow(BFilePanel* panel, file_panel_mode mode, bool modal);
	virtual ~FilePanelWindow();

	virtual void MessageReceived(BMessage* message);
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void Quit();

	// Everything below is called with the window locked.
	void PanelDeleted() { fPanel = NULL; }
	file_panel_mode Mode() const { return fMode; }
	void ShowPanel();
	// `byUser`: a choice or a cancel, which the panel's WasHidden() hook hears of.
	void HidePanel(bool byUser);
	bool IsShowingPanel() const { return fShowing; }

	void SetTarget(BMessenger target);
	BMessenger Target() const;
	void SetMessage(const BMessage* message);
	void SetRefFilter(BRefFilter* filter);
	BRefFilter* RefFilter() const { return fFilter; }
	void SetSaveText(const char* text);
	void SetButtonLabel(file_panel_button button, const char* label);
	void SetNodeFlavors(uint32 flavors) { fFlavors = flavors ? flavors : (uint32)B_FILE_NODE; }
	void SetMultipleSelection(bool multiple);
	void SetHideWhenDone(bool hide) { fHideWhenDone = hide; }
	bool HidesWhenDone() const { return fHideWhenDone; }

	// Shows the folder at `path` (absolute); an unreadable one shows its error in the list.
	void SetDirectory(const char* path);
	const std::string& Directory() const { return fDirectory; }
	void Refresh();
	// The selected entries that this panel may report.
	std::vector<entry_ref> SelectedRefs() const;

	// FileListView::Listener
	virtual void ListSelectionChanged();
	virtual void ListInvoked(int32 row);
	virtual void ListParentRequested();
	virtual void ListFolderChanged() { Refresh(); }

	// A typed path: "~" is the home folder, a relative path starts at the shown folder.
	std::string ResolvePath(const char* typed) const;

private:
	void _BuildViews();
	void _LoadPlaces();
	void _Navigate(const std::string& path, const char* selectName = NULL);
	// Reads `path` into the list, or shows why it cannot.
	void _Read(const std::string& path);
	void _UpdatePathMenu();
	void _UpdatePlaces();
	void _UpdateButtons();
	void _SetStatus(const char* text);
	bool _Choosable(const FolderEntry& entry) const;

	void _Choose();
	void _ChooseLocation(const char* typed);
	void _Open(const std::vector<entry_ref>& refs);
	void _Save(const char* typed);
	void _AskReplace(const std::string& folder, const std::string& name);
	void _SendSave(const std::string& folder, const std::string& name);
	void _NewFolder();
	void _CreateFolder(const char* name);
	void _Done();
	void _Send(BMessage* message);

	BFilePanel* fPanel;
	file_panel_mode fMode;
	BMessenger fTarget;
	bool fTargetSet;
	BMessage* fMessage;
	BRefFilter* fFilter;
	uint32 fFlavors;
	bool fHideWhenDone;
	bool fShowing;
	bool fSyncingPlaces;
	std::string fDirectory;
	BMessenger fAlert; // the replace or new folder question while one is open

	FileListView* fList;
	BListView* fPlaces;
	BButton* fParentButton;
	BMenuField* fPathField;
	BPopUpMenu* fPathMenu;
	BTextControl* fNameField; // the name (save) or location (open) field
	BCheckBox* fHiddenBox;
	BStringView* fStatus;
	BButton* fNewFolderButton;
	BButton* fCancelButton;
	BButton* fDefaultButton;
};

} // namespace BPrivate

#endif
