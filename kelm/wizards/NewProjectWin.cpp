#include "wizards/NewProjectWin.h"

#include <Message.h>
#include <Screen.h>

#include "app/Commands.h"
#include "app/Log.h"
#include "wizards/NewProjectView.h"

NewProjectWin::NewProjectWin()
    : BWindow(BRect(0, 0, 290, 260), "New Project", B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE)
{
	Log("NewProjectWin constructor");

	BRect screen = BScreen().Frame();
	BRect bounds = Bounds();
	MoveTo((int32)((screen.Width() - bounds.Width()) * 0.5),
	       (int32)((screen.Height() - bounds.Height()) * 0.5));

	NewProjectView* view = new NewProjectView(Bounds());
	AddChild(view);
	// The focus can only be given once the list is in a window.
	if (BView* list = view->FindView("project_list"))
		list->MakeFocus(true);
}

NewProjectWin::~NewProjectWin()
{
	Log("NewProjectWin destructor");
}

void NewProjectWin::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case NEW_PROJECT_CANCEL:
			Quit();
			break;

		default:
			// Create included: no project is made from the choice yet.
			BWindow::MessageReceived(message);
			break;
	}
}
