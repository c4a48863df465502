// The file panel's question for a new folder's name: a name field proposing a free name,
// Cancel and Create. Create reports the name to the panel, which makes the folder.
#ifndef _BPRIVATE_NEW_FOLDER_WINDOW_H
#define _BPRIVATE_NEW_FOLDER_WINDOW_H

#include <Messenger.h>
#include <Window.h>

class BTextControl;

namespace BPrivate {

class NewFolderWindow : public BWindow {
public:
	// `reply` gets a copy of `message` with "name" added.
	NewFolderWindow(BRect panelFrame, const char* proposed, BMessenger reply, uint32 message);

	virtual void MessageReceived(BMessage* message);
	virtual void DispatchMessage(BMessage* message, BHandler* handler);

	BTextControl* NameField() const { return fName; }

private:
	BTextControl* fName;
	BMessenger fReply;
	uint32 fWhat;
};

} // namespace BPrivate

#endif
