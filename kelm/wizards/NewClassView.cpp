#include "wizards/NewClassView.h"

#include <stdio.h>

#include <Button.h>
#include <InterfaceDefs.h>
#include <ScrollView.h>
#include <TextControl.h>
#include <TextView.h>

#include "app/Commands.h"
#include "app/Log.h"
#include "wizards/NewClassField.h"

NewClassView::NewClassView(BRect frame)
    : BView(frame, "class_view", B_FOLLOW_ALL_SIDES, B_WILL_DRAW), fDerivedFrom(NULL), fName(NULL),
      fText(NULL), fScroll(NULL)
{
	Log("NewClassView constructor");
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));

	AddChild(new BButton(BRect(295, 20, 375, 45), "Button1", "Ok", new BMessage(NEW_CLASS_OK),
	                     B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE));
	AddChild(new BButton(BRect(295, 50, 375, 75), NULL, "Cancel", new BMessage(NEW_CLASS_CANCEL),
	                     B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE));

	// The text control takes its natural height from the frame's top.
	fName = new BTextControl(BRect(10, 25, 260, 25), "", "Name:", "", NULL,
	                         B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	fName->SetDivider(60);
	AddChild(fName);

	fDerivedFrom = new NewClassField(BRect(10, 50, 160, 50));
	AddChild(fDerivedFrom);

	BRect bounds = Bounds();
	BRect textFrame(10, 100, bounds.right - 24, bounds.bottom - 10);
	BRect textRect = textFrame.OffsetToCopy(0, 0);
	fText = new BTextView(textFrame, "text_view", textRect, B_FOLLOW_ALL_SIDES,
	                      B_WILL_DRAW | B_PULSE_NEEDED);
	fScroll =
	    new BScrollView("scroll_view", fText, B_FOLLOW_ALL_SIDES, 0, false, true, B_FANCY_BORDER);
	AddChild(fScroll);
	fText->SetDoesUndo(true);
	fText->MakeEditable(false);
}

NewClassView::~NewClassView()
{
	Log("NewClassView destructor");
}

void NewClassView::FocusName()
{
	fName->MakeFocus(true);
}

void NewClassView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case NEW_CLASS_OK:
			// Written as typed: never a format, no line added.
			fputs(fName->Text(), stdout);
			fflush(stdout);
			break;

		default:
			BView::MessageReceived(message);
			break;
	}
}
