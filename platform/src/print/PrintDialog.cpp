#include "print/PrintDialog.h"

#include <Button.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Screen.h>
#include <StringView.h>
#include <TextControl.h>

#include "app/LooperAccess.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace BPrivate {

struct PrintDialogWait
{
	sem_id sem = -1;
	status_t result = B_CANCELED;
	PrintSettings settings;
};

static std::atomic<PrintDialog*> sCurrent{nullptr};

PrintDialog::PrintDialog(BRect frame, const char* title, const PrintSettings& settings)
    : BWindow(frame, title, B_TITLED_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE | B_ASYNCHRONOUS_CONTROLS),
      fSettings(settings), fWait(NULL), fProblem(NULL), fOK(NULL)
{
	// Centred on the screen, a little above the middle, as dialogs are.
	BRect screen = BScreen(this).Frame();
	MoveTo(floorf((screen.Width() - frame.Width()) / 2),
	       floorf((screen.Height() - frame.Height()) / 3));
}

PrintDialog::~PrintDialog()
{
	PrintDialog* self = this;
	sCurrent.compare_exchange_strong(self, nullptr);
	// Someone still waiting learns that nothing was confirmed.
	if (fWait != NULL && fWait->sem >= 0)
		release_sem(fWait->sem);
}

PrintDialog* PrintDialog::Current()
{
	return sCurrent.load();
}

BView* PrintDialog::BuildFrame(const char* okLabel)
{
	BRect bounds = Bounds();
	BView* background = new BView(bounds, "background", B_FOLLOW_ALL, B_WILL_DRAW);
	background->SetViewUIColor(B_PANEL_BACKGROUND_COLOR);
	AddChild(background);

	BButton* cancel = new BButton(BRect(0, 0, 79, 24), "cancel", "Cancel",
	                              new BMessage(kMsgDialogCancel), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	fOK = new BButton(BRect(0, 0, 79, 24), "ok", okLabel, new BMessage(kMsgDialogOK),
	                  B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	float width, height;
	fOK->GetPreferredSize(&width, &height);
	width = std::max(width, 80.0f);
	fOK->ResizeTo(width, height);
	fOK->MoveTo(bounds.right - 12 - width, bounds.bottom - 12 - height);
	cancel->GetPreferredSize(&width, &height);
	width = std::max(width, 80.0f);
	cancel->ResizeTo(width, height);
	cancel->MoveTo(fOK->Frame().left - 10 - width, bounds.bottom - 12 - height);
	background->AddChild(cancel);
	background->AddChild(fOK);
	fOK->MakeDefault(true);

	fProblem = new BStringView(BRect(12, bounds.bottom - 12 - height, cancel->Frame().left - 10,
	                                 bounds.bottom - 12 - height + 16),
	                           "problem", "", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
	fProblem->SetHighUIColor(B_FAILURE_COLOR);
	background->AddChild(fProblem);
	return background;
}

BTextControl* PrintDialog::AddNumberField(BView* parent, BRect frame, const char* name,
                                          const char* label, float value, int32 decimals)
{
	char text[32];
	snprintf(text, sizeof(text), "%.*f", (int)decimals, value);
	BTextControl* field = new BTextControl(frame, name, label, text, NULL);
	field->SetModificationMessage(new BMessage(kMsgDialogChanged));
	parent->AddChild(field);
	return field;
}

bool PrintDialog::ReadNumber(BTextControl* field, float* value)
{
	const char* text = field->Text();
	char* end = NULL;
	double number = strtod(text, &end);
	if (end == text)
		return false;
	while (*end == ' ' || *end == '%')
		end++;
	if (*end != 0 || !std::isfinite(number))
		return false;
	*value = (float)number;
	return true;
}

void PrintDialog::ShowProblem(const char* text)
{
	if (fProblem != NULL)
		fProblem->SetText(text ? text : "");
}

status_t PrintDialog::Go(PrintSettings* settings)
{
	PrintDialogWait* wait = new PrintDialogWait();
	wait->sem = create_sem(0, "print dialog");
	if (wait->sem < 0) {
		delete wait;
		Quit();
		return B_NO_MORE_SEMS;
	}
	fWait = wait;
	sCurrent = this;
	// Waited for on the caller's thread: a looper that calls us keeps working meanwhile.
	BLooper* caller = BLooper::LooperForThread(find_thread(NULL));
	Show();
	if (caller != NULL && caller->IsLocked() && caller->LockingThread() == find_thread(NULL)) {
		for (;;) {
			if (acquire_sem_etc(wait->sem, 1, B_RELATIVE_TIMEOUT, 0) == B_OK)
				break;
			if (LooperAccess::DispatchOne(caller, 20000) == B_INTERRUPTED) {
				acquire_sem(wait->sem);
				break;
			}
		}
	} else {
		acquire_sem(wait->sem);
	}
	status_t result = wait->result;
	if (result == B_OK && settings != NULL)
		*settings = wait->settings;
	delete_sem(wait->sem);
	delete wait;
	return result;
}

void PrintDialog::_Finish(status_t result)
{
	PrintDialogWait* wait = fWait;
	fWait = NULL;
	PrintDialog* self = this;
	sCurrent.compare_exchange_strong(self, nullptr);
	if (wait != NULL) {
		wait->result = result;
		wait->settings = fSettings;
		release_sem(wait->sem);
	}
	Quit();
}

void PrintDialog::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgDialogOK: {
			const char* problem = Collect();
			if (problem == NULL)
				problem = fSettings.Problem();
			if (problem != NULL) {
				ShowProblem(problem);
				return;
			}
			_Finish(B_OK);
			return;
		}
		case kMsgDialogCancel:
			_Finish(B_CANCELED);
			return;
		case kMsgDialogChanged:
			ShowProblem(NULL);
			Changed();
			return;
	}
	BWindow::MessageReceived(message);
}

void PrintDialog::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_KEY_DOWN) {
		const char* bytes = NULL;
		if (message->FindString("bytes", &bytes) == B_OK && bytes != NULL && bytes[0] == B_ESCAPE &&
		    bytes[1] == 0) {
			PostMessage(kMsgDialogCancel);
			return;
		}
	}
	BWindow::DispatchMessage(message, handler);
}

bool PrintDialog::QuitRequested()
{
	// The close box cancels; _Finish() quits the window itself.
	PostMessage(kMsgDialogCancel);
	return false;
}

} // namespace BPrivate
