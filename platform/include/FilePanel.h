// BFilePanel: the open and save panel, a window that lets the user choose files to open or a
// folder and a name to save under, and reports the choice to a target; BRefFilter decides which
// entries the panel shows.
#ifndef _FILE_PANEL_H
#define _FILE_PANEL_H

#include <Entry.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

#include <sys/stat.h>

class BDirectory;
class BEntry;
class BMessage;
class BMessenger;
class BNode;
class BWindow;

namespace BPrivate {
class FilePanelWindow;
}

enum file_panel_mode {
	B_OPEN_PANEL,
	B_SAVE_PANEL
};

enum file_panel_button {
	B_CANCEL_BUTTON,
	B_DEFAULT_BUTTON
};

class BRefFilter {
public:
	virtual ~BRefFilter() {}
	// Called for each entry the panel reads; false hides the entry. `stat` describes the entry
	// itself (a symbolic link is not followed); `mimeType` is its file type, or "" if none.
	virtual bool Filter(const entry_ref* ref, BNode* node, struct stat* stat,
		const char* mimeType) = 0;
};

class BFilePanel {
public:
	// `nodeFlavors` combines B_FILE_NODE, B_DIRECTORY_NODE and B_SYMLINK_NODE: what an open
	// panel may report (0 means files). A NULL target is be_app; a NULL directory is the
	// current working directory. The message, if any, is copied.
	BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = NULL,
		const entry_ref* directory = NULL, uint32 nodeFlavors = 0,
		bool allowMultipleSelection = true, BMessage* message = NULL, BRefFilter* filter = NULL,
		bool modal = false, bool hideWhenDone = true);
	virtual ~BFilePanel();

	void Show();
	void Hide();
	bool IsShowing() const;

	// Hooks: the selection changed; the user hid the panel (a choice or a cancel); every
	// report to the target goes through SendMessage().
	virtual void SelectionChanged();
	virtual void WasHidden();
	virtual void SendMessage(const BMessenger* target, BMessage* message);

	BWindow* Window() const;
	BMessenger Messenger() const;
	BRefFilter* RefFilter() const;
	file_panel_mode PanelMode() const;

	void SetTarget(BMessenger target);
	void SetMessage(BMessage* message);
	void SetRefFilter(BRefFilter* filter);
	void SetSaveText(const char* text);
	void SetButtonLabel(file_panel_button button, const char* label);
	void SetNodeFlavors(uint32 flavors);

	void SetPanelDirectory(const BEntry* entry);
	void SetPanelDirectory(const BDirectory* directory);
	void SetPanelDirectory(const entry_ref* ref);
	void SetPanelDirectory(const char* path);
	void GetPanelDirectory(entry_ref* ref) const;

	void SetHideWhenDone(bool hideWhenDone);
	bool HidesWhenDone() const;

	// Reads the panel's folder again.
	void Refresh();
	// The entries selected in the list, one per call; B_ENTRY_NOT_FOUND after the last.
	void Rewind();
	status_t GetNextSelectedRef(entry_ref* ref);

private:
	BFilePanel(const BFilePanel&);
	BFilePanel& operator=(const BFilePanel&);

	BPrivate::FilePanelWindow* fWindow;
	file_panel_mode fMode;
	int32 fSelectionIndex;
};

#endif // _FILE_PANEL_H
