#include "wizards/NewClassWnd.h"

#include <Button.h>
#include <Screen.h>

#include "app/Commands.h"
#include "app/Log.h"
#include "wizards/NewClassView.h"

NewClassWnd::NewClassWnd()
    : BWindow(BRect(0, 0, 390, 360), "New Class", B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE)
{
	Log("NewClassWnd constructor");

	BRect screen = BScreen().Frame();
	BRect bounds = Bounds();
	MoveTo((int32)((screen.Width() - bounds.Width()) * 0.5),
	       (int32)((screen.Height() - bounds.Height()) * 0.5));

	NewClassView* view = new NewClassView(Bounds());
	AddChild(view);
	// A handler can be targeted, and a view focused, only once it is in a window. Ok goes to
	// the view; Cancel keeps the window its control gave it.
	if (BButton* ok = dynamic_cast<BButton*>(view->FindView("Button1")))
		ok->SetTarget(view);
	view->FocusName();
}

NewClassWnd::~NewClassWnd()
{
	Log("NewClassWnd destructor");
}

void NewClassWnd::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case NEW_CLASS_CANCEL:
			Quit();
			break;

		default:
			BWindow::MessageReceived(message);
			break;
	}
}
