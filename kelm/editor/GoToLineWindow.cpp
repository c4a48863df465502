#include "editor/GoToLineWindow.h"

#include <stdio.h>
#include <stdlib.h>

#include <Application.h>
#include <Cursor.h>
#include <Message.h>
#include <TextControl.h>
#include <TextView.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "editor/GoToLineView.h"
#include "editor/KelmWindow.h"

GoToLineWindow::GoToLineWindow(BRect frame)
    : BWindow(frame, "Go to line...", B_FLOATING_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE)
{
	Log("GoToLineWindow constructor");
	AddChild(new GoToLineView(Bounds()));
	if (BTextControl* field = dynamic_cast<BTextControl*>(FindView("textcontrol")))
		field->TextView()->MakeFocus(true);
	if (be_app != NULL)
		be_app->SetCursor(B_HAND_CURSOR);
	SetPulseRate(150000);
}

GoToLineWindow::~GoToLineWindow() {}

void GoToLineWindow::HideOnce()
{
	// Hiding nests: a second Hide would take two Shows to undo.
	if (!IsHidden())
		Hide();
}

void GoToLineWindow::GoToLine(const char* text)
{
	// As "%ld" reads it: blanks, a sign, digits, anything after them ignored; strtol instead
	// of sscanf so that a huge number saturates rather than being undefined.
	char* end = NULL;
	long line = strtol(text, &end, 10);
	if (end == text)
		return;

	KelmWindow* main = MainWindow;
	if (main == NULL || !main->Lock()) {
		HideOnce();
		return;
	}
	BTextView* view = dynamic_cast<BTextView*>(main->FindView("KelmView"));
	if (view == NULL) {
		main->Unlock();
		HideOnce();
		return;
	}

	// Line n starts after the (n - 1)th newline; the view's line index knows where, so a
	// big text is not walked.
	int32 length = view->TextLength();
	int32 target = -1;
	if (length > 0 && line <= 1)
		target = 0;
	else if (line >= 2 && line <= view->CountParagraphs())
		target = view->ParagraphStart((int32)line - 1);
	if (target >= 0) {
		view->Select(target, target);
		view->ScrollToSelection();
	}
	main->Unlock();
	HideOnce();
}

void GoToLineWindow::MessageReceived(BMessage* message)
{
	Log("GoToLineWindow MessageReceived");
	message->PrintToStream();

	switch (message->what) {
		case GOTO_LINE_OK: {
			// Our own field, whatever "source" claims: the pointer is not dereferenced
			// unless it is that field.
			BTextControl* field = dynamic_cast<BTextControl*>(FindView("textcontrol"));
			void* source = NULL;
			if (message->FindPointer("source", &source) == B_OK && source != field)
				break;
			if (field != NULL)
				GoToLine(field->Text());
			break;
		}

		default:
			BWindow::MessageReceived(message);
			break;
	}
}

bool GoToLineWindow::QuitRequested()
{
	// The close box and posted requests come as a message: hide and stay. The application
	// asks directly when it quits, and then the window goes.
	if (CurrentMessage() != NULL) {
		HideOnce();
		return false;
	}
	return true;
}
