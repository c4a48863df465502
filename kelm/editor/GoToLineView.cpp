#include "editor/GoToLineView.h"

#include <Message.h>
#include <TextControl.h>

#include "app/Commands.h"

GoToLineView::GoToLineView(BRect frame) : BView(frame, "find", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
{
	SetViewColor(216, 216, 216, 255);
	AddChild(new BTextControl(BRect(10, 5, 150, 80), "textcontrol", "Go To Line No.", "",
	                          new BMessage(GOTO_LINE_OK), B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                          B_WILL_DRAW | B_NAVIGABLE));
}

GoToLineView::~GoToLineView() {}

void GoToLineView::AttachedToWindow() {}
