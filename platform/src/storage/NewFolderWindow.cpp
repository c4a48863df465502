#include "storage/NewFolderWindow.h"

#include <Button.h>
#include <Message.h>
#include <StringView.h>
#include <TextControl.h>

#include "interface/ControlLook.h"

namespace BPrivate {

enum {
	kMsgCreate = 'nfCR',
	kMsgCancelFolder = 'nfCN',
	kMsgEdited = 'nfED'
};

NewFolderWindow::NewFolderWindow(BRect panelFrame, const char* proposed, BMessenger reply,
	uint32 message)
	: BWindow(BRect(0, 0, 359, 109), "New Folder", B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
		  B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE | B_ASYNCHRONOUS_CONTROLS),
	  fReply(reply),
	  fWhat(message)
{
	BView* back = new BView(Bounds(), "background", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	back->SetViewColor(ControlLook::Panel());
	AddChild(back);
	back->AddChild(new BStringView(BRect(12, 10, 347, 28), "prompt", "Name of the new folder:"));
	// Enter reaches the default button; the field itself sends nothing.
	fName = new BTextControl(BRect(12, 34, 347, 58), "name", NULL, proposed, NULL);
	fName->SetDivider(0);
	fName->SetModificationMessage(new BMessage(kMsgEdited));
	back->AddChild(fName);
	BButton* create = new BButton(BRect(257, 74, 347, 98), "create", "Create",
		new BMessage(kMsgCreate));
	back->AddChild(new BButton(BRect(157, 74, 247, 98), "cancel", "Cancel",
		new BMessage(kMsgCancelFolder)));
	back->AddChild(create);
	SetDefaultButton(create);
	fName->MakeFocus(true);
	fName->Select(0, fName->TextLength());
	// Over the panel, a little below its top.
	MoveTo(panelFrame.left + (panelFrame.Width() - Bounds().Width()) / 2, panelFrame.top + 80);
}

void
NewFolderWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_KEY_DOWN) {
		const char* bytes = NULL;
		if (message->FindString("bytes", &bytes) == B_OK && bytes && bytes[0] == B_ESCAPE
			&& bytes[1] == 0) {
			Quit();
			return;
		}
	}
	BWindow::DispatchMessage(message, handler);
}

void
NewFolderWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgCreate: {
			if (fName->TextLength() == 0)
				break;
			BMessage reply(fWhat);
			reply.AddString("name", fName->Text());
			fReply.SendMessage(&reply);
			Quit();
			break;
		}
		case kMsgCancelFolder:
			Quit();
			break;
		case kMsgEdited:
			if (BButton* create = dynamic_cast<BButton*>(FindView("create")))
				create->SetEnabled(fName->TextLength() > 0);
			break;
		default:
			BWindow::MessageReceived(message);
	}
}

} // namespace BPrivate
