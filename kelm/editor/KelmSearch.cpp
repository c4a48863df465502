#include "editor/KelmSearch.h"

#include <stdio.h>

#include <Box.h>
#include <Button.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <StringView.h>
#include <TextControl.h>
#include <View.h>

#include "app/Commands.h"
#include "app/Globals.h"

namespace {

BButton* MakeButton(BView* parent, const char* label, uint32 what, float* width, float* height)
{
	BButton* button = new BButton(BRect(0, 0, 0, 0), "", label, new BMessage(what),
	                              B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	parent->AddChild(button);
	float w = 0, h = 0;
	button->GetPreferredSize(&w, &h);
	if (w > *width)
		*width = w;
	*height = h;
	return button;
}

} // namespace

KelmSearch::KelmSearch(BRect frame, const char* heading, const char* text, BHandler* target,
                       bool findOnly)
    : BWindow(BRect(frame.left + 16, frame.top + 16, frame.left + 16, frame.top + 16), "Search",
              B_FLOATING_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE),
      FindControl(NULL), ReplaceControl(NULL), SearchButton(NULL), ReplaceButton(NULL),
      ReplaceAllButton(NULL), CancelButton(NULL), Target(target), FindOnly(findOnly)
{
	printf("KelmSearch constructor\n");
	if (heading == NULL)
		heading = "";
	if (text == NULL)
		text = "";

	BView* background = new BView(Bounds(), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	background->SetViewColor(216, 216, 216, 255);
	AddChild(background);

	background->AddChild(new BStringView(BRect(10, 10, 260, 24), "", heading,
	                                     B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW));
	background->AddChild(new BBox(BRect(10, 35, 260, 36), NULL, B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                              B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER));

	FindControl = new BTextControl(BRect(10, 47, 260, 61), "", "Find:", text, NULL,
	                               B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	FindControl->SetDivider(70);
	FindControl->SetModificationMessage(new BMessage(FIELD_FONT_OR_FIND_CHANGED));
	background->AddChild(FindControl);

	if (!FindOnly) {
		ReplaceControl = new BTextControl(BRect(10, 72, 260, 86), "", "Replace with:", "", NULL,
		                                  B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
		ReplaceControl->SetDivider(70);
		background->AddChild(ReplaceControl);
	}
	FindControl->MakeFocus(true);

	float width = 0, height = 0;
	if (FindOnly) {
		SearchButton = MakeButton(background, "Search", SEARCH_DO_FIND, &width, &height);
	} else {
		ReplaceButton =
		    MakeButton(background, "Replace", DIALOG_REVERT_OR_REPLACE, &width, &height);
		ReplaceAllButton =
		    MakeButton(background, "Replace All", SEARCH_DO_REPLACE_ALL, &width, &height);
	}
	CancelButton = MakeButton(background, "Cancel", DIALOG_CANCEL, &width, &height);

	bool haveText = text[0] != '\0';
	BButton* action = FindOnly ? SearchButton : ReplaceButton;
	action->SetEnabled(haveText);
	if (ReplaceAllButton != NULL)
		ReplaceAllButton->SetEnabled(haveText);

	float x = FindControl->Frame().right + 20;
	float y = 10;
	BButton* buttons[] = {SearchButton, ReplaceButton, ReplaceAllButton, CancelButton};
	for (BButton* button : buttons) {
		if (button == NULL)
			continue;
		button->MoveTo(x, y);
		button->ResizeTo(width, height);
		y += height + 5;
	}

	SetDefaultButton(haveText ? action : CancelButton);

	BRect all = CancelButton->Frame() | FindControl->Frame();
	// The replacement field too, so that short buttons never leave it outside the window.
	if (ReplaceControl != NULL)
		all = all | ReplaceControl->Frame();
	all.PrintToStream();
	printf("W=%.2f H=%.2f\n", all.Width(), all.Height());
	ResizeTo(all.right + 10, all.bottom + 10);

	Show();
}

KelmSearch::~KelmSearch() {}

void KelmSearch::MessageReceived(BMessage* message)
{
	printf("KelmSearch MessageReceived\n");
	message->PrintToStream();

	switch (message->what) {
		case FIELD_FONT_OR_FIND_CHANGED:
			// Once typed into, the actions stay enabled even if the field is emptied again.
			if (FindOnly) {
				SearchButton->SetEnabled(true);
				SetDefaultButton(SearchButton);
			} else {
				ReplaceButton->SetEnabled(true);
				ReplaceAllButton->SetEnabled(true);
				SetDefaultButton(ReplaceButton);
			}
			break;

		case SEARCH_DO_FIND:
			printf("Search\n");
			ExtractToMsg(new BMessage(SEARCH_DO_FIND));
			break;

		case DIALOG_REVERT_OR_REPLACE:
			printf("Replace\n");
			ExtractToMsg(new BMessage(DIALOG_REVERT_OR_REPLACE));
			break;

		case SEARCH_DO_REPLACE_ALL:
			printf("ReplaceAll\n");
			ExtractToMsg(new BMessage(SEARCH_DO_REPLACE_ALL));
			break;

		case DIALOG_CANCEL:
			printf("Cancel\n");
			Quit();
			break;

		default:
			BWindow::MessageReceived(message);
			break;
	}
}

void KelmSearch::ExtractToMsg(BMessage* message)
{
	message->AddString(FindText, FindControl->Text());
	if (!FindOnly)
		message->AddString(ReplaceText, ReplaceControl->Text());
	if (Target.SendMessage(message) != B_OK)
		printf("KelmSearch: the text view is gone, request not OK\n");
	delete message;
	PostMessage(DIALOG_CANCEL);
}

void KelmSearch::DispatchMessage(BMessage* message, BHandler* handler)
{
	int8 byte = 0;
	if (message->what == B_KEY_DOWN && message->FindInt8("byte", &byte) == B_OK &&
	    byte == B_ESCAPE) {
		message->MakeEmpty();
		message->what = DIALOG_CANCEL;
		BWindow::DispatchMessage(message, this);
		return;
	}
	BWindow::DispatchMessage(message, handler);
}
