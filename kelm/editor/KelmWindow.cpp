#include "editor/KelmWindow.h"

#include <stdio.h>

#include <Application.h>
#include <Directory.h>
#include <Message.h>
#include <Screen.h>

#include "app/Commands.h"
#include "app/Globals.h"

KelmWindow::KelmWindow(BRect frame, entry_ref* ref, int16 number, BMessage*)
    : BWindow(frame, "", B_DOCUMENT_WINDOW, 0), DocumentRef(NULL), WindowNumber(number)
{
	MainWindow = this;

	BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
	BRect bounds = Bounds();
	MoveTo((int32)((screen.Width() - bounds.Width()) * 0.5),
	       (int32)((screen.Height() - bounds.Height()) * 0.5));

	Log("KelmWindow constructor");

	// A folder is no document: the window stays untitled.
	BDirectory directory;
	if (ref != NULL && directory.SetTo(ref) != B_OK)
		DocumentRef = new entry_ref(*ref);

	AdaptTitle();
	Show();
}

KelmWindow::~KelmWindow()
{
	delete DocumentRef;
}

void KelmWindow::AdaptTitle()
{
	if (DocumentRef != NULL) {
		SetTitle(DocumentRef->name);
		return;
	}
	char title[64];
	snprintf(title, sizeof(title), "%s - %i", "Untitled", WindowNumber);
	SetTitle(title);
}

void KelmWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case FILE_NEW:
		case FILE_NEW_PROJECT:
		case FILE_OPEN:
		case EDIT_NEW_CLASS:
			be_app->PostMessage(message);
			break;

		case FILE_CLOSE:
			if (WindowNumber > 0)
				Quit();
			else
				be_app->PostMessage(B_QUIT_REQUESTED);
			break;

		default:
			BWindow::MessageReceived(message);
			break;
	}
}

bool KelmWindow::QuitRequested()
{
	be_app->PostMessage(WINDOW_CLOSED);
	return true;
}
