#include <FilePanel.h>

#include <Autolock.h>
#include <Directory.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>

#include "storage/FilePanelWindow.h"

#include <unistd.h>

using BPrivate::FilePanelWindow;

namespace {

// Locks the panel's window if it still exists (the application may have quit it).
class PanelLock {
public:
	explicit PanelLock(FilePanelWindow* window)
		: fWindow(window), fLocked(false)
	{
		if (fWindow != NULL) {
			BMessenger messenger(fWindow);
			fLocked = messenger.LockTarget();
		}
	}
	~PanelLock()
	{
		if (fLocked)
			fWindow->Unlock();
	}
	bool IsLocked() const { return fLocked; }

private:
	FilePanelWindow* fWindow;
	bool fLocked;
};

} // namespace

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
	uint32 nodeFlavors, bool allowMultipleSelection, BMessage* message, BRefFilter* filter,
	bool modal, bool hideWhenDone)
	: fWindow(NULL), fMode(mode), fSelectionIndex(0)
{
	fWindow = new FilePanelWindow(this, mode, modal);
	PanelLock lock(fWindow);
	if (target)
		fWindow->SetTarget(*target);
	fWindow->SetNodeFlavors(nodeFlavors);
	fWindow->SetMultipleSelection(allowMultipleSelection);
	fWindow->SetMessage(message);
	fWindow->SetRefFilter(filter);
	fWindow->SetHideWhenDone(hideWhenDone);
	if (directory)
		SetPanelDirectory(directory);
}

BFilePanel::~BFilePanel()
{
	BMessenger messenger(fWindow);
	if (messenger.LockTarget()) {
		fWindow->PanelDeleted();
		// Quit() gives the lock up with the window.
		fWindow->Quit();
	}
}

void
BFilePanel::Show()
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->ShowPanel();
}

void
BFilePanel::Hide()
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->HidePanel(false);
}

bool
BFilePanel::IsShowing() const
{
	PanelLock lock(fWindow);
	return lock.IsLocked() && fWindow->IsShowingPanel();
}

void BFilePanel::SelectionChanged() {}
void BFilePanel::WasHidden() {}

void
BFilePanel::SendMessage(const BMessenger* target, BMessage* message)
{
	if (target && message)
		target->SendMessage(message);
}

BWindow*
BFilePanel::Window() const
{
	return fWindow;
}

BMessenger
BFilePanel::Messenger() const
{
	PanelLock lock(fWindow);
	return lock.IsLocked() ? fWindow->Target() : BMessenger();
}

BRefFilter*
BFilePanel::RefFilter() const
{
	PanelLock lock(fWindow);
	return lock.IsLocked() ? fWindow->RefFilter() : NULL;
}

file_panel_mode
BFilePanel::PanelMode() const
{
	return fMode;
}

void
BFilePanel::SetTarget(BMessenger target)
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->SetTarget(target);
}

void
BFilePanel::SetMessage(BMessage* message)
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->SetMessage(message);
}

void
BFilePanel::SetRefFilter(BRefFilter* filter)
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->SetRefFilter(filter);
}

void
BFilePanel::SetSaveText(const char* text)
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->SetSaveText(text);
}

void
BFilePanel::SetButtonLabel(file_panel_button button, const char* label)
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->SetButtonLabel(button, label);
}

void
BFilePanel::SetNodeFlavors(uint32 flavors)
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->SetNodeFlavors(flavors);
}

void
BFilePanel::SetPanelDirectory(const BEntry* entry)
{
	BPath path;
	if (entry && entry->GetPath(&path) == B_OK)
		SetPanelDirectory(path.Path());
}

void
BFilePanel::SetPanelDirectory(const BDirectory* directory)
{
	if (directory && directory->Path())
		SetPanelDirectory(directory->Path());
}

void
BFilePanel::SetPanelDirectory(const entry_ref* ref)
{
	BEntry entry(ref);
	SetPanelDirectory(&entry);
}

void
BFilePanel::SetPanelDirectory(const char* path)
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->SetDirectory(path);
}

void
BFilePanel::GetPanelDirectory(entry_ref* ref) const
{
	if (ref == NULL)
		return;
	PanelLock lock(fWindow);
	if (!lock.IsLocked())
		return;
	std::string folder = fWindow->Directory();
	if (folder.empty()) {
		char cwd[B_PATH_NAME_LENGTH];
		if (getcwd(cwd, sizeof(cwd)))
			folder = cwd;
	}
	get_ref_for_path(folder.c_str(), ref);
}

void
BFilePanel::SetHideWhenDone(bool hideWhenDone)
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->SetHideWhenDone(hideWhenDone);
}

bool
BFilePanel::HidesWhenDone() const
{
	PanelLock lock(fWindow);
	return lock.IsLocked() && fWindow->HidesWhenDone();
}

void
BFilePanel::Refresh()
{
	PanelLock lock(fWindow);
	if (lock.IsLocked())
		fWindow->Refresh();
}

void
BFilePanel::Rewind()
{
	fSelectionIndex = 0;
}

status_t
BFilePanel::GetNextSelectedRef(entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	PanelLock lock(fWindow);
	if (!lock.IsLocked())
		return B_ENTRY_NOT_FOUND;
	std::vector<entry_ref> refs = fWindow->SelectedRefs();
	if (fSelectionIndex < 0 || fSelectionIndex >= (int32)refs.size())
		return B_ENTRY_NOT_FOUND;
	*ref = refs[fSelectionIndex++];
	return B_OK;
}
