#include "updater/ProgressWindow.h"

#include <Message.h>
#include <StatusBar.h>

#include <stdio.h>

#include "app/Commands.h"
#include "updater/FancyBox.h"

ProgressWindow::ProgressWindow(BRect frame, const char* title, window_type type, uint32 flags,
	uint32 workspace)
	: BWindow(frame, title, type, flags, workspace),
	  fStatusBar(NULL),
	  fBox(new FancyBox()),
	  fTotal(0)
{
	AddChild(fBox);
}

void
ProgressWindow::MessageReceived(BMessage* message)
{
	// Nothing else is for this window, so nothing goes on to the base class.
	if (message->what != PROGRESS_AMOUNT || fTotal == 0 || fStatusBar == NULL)
		return;
	int32 amount = 0;
	message->FindInt32("amount", &amount);
	float max = fStatusBar->MaxValue();
	long percent = max > 0 ? (long)((fStatusBar->CurrentValue() + amount) * 100 / max) : 0;
	char text[32];
	snprintf(text, sizeof(text), "%ld%%", percent);
	fStatusBar->Update(amount, text);
}

bool
ProgressWindow::QuitRequested()
{
	return true;
}
