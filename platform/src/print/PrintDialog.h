// What the page-setup and print windows share: a modal window that edits a copy of the job's
// settings and is waited for on the caller's thread, which keeps its own window working.
#ifndef _PRINT_DIALOG_H
#define _PRINT_DIALOG_H

#include <OS.h>
#include <Window.h>

#include "print/PrintSettings.h"

class BButton;
class BStringView;
class BTextControl;

namespace BPrivate {

enum { kMsgDialogOK = 'pdOK', kMsgDialogCancel = 'pdCN', kMsgDialogChanged = 'pdCH' };

struct PrintDialogWait;

class PrintDialog : public BWindow
{
public:
	PrintDialog(BRect frame, const char* title, const PrintSettings& settings);
	virtual ~PrintDialog();

	// Shows the window and returns once it is closed: B_OK with *settings filled in when
	// the user confirmed, B_CANCELED otherwise. The window is gone afterwards.
	status_t Go(PrintSettings* settings);

	void MessageReceived(BMessage* message) override;
	void DispatchMessage(BMessage* message, BHandler* handler) override;
	bool QuitRequested() override;

	// The print dialog on screen (the last one shown), for tests; NULL when none is.
	static PrintDialog* Current();

protected:
	// Reads the controls into fSettings; an explanation when they make no sense.
	virtual const char* Collect() = 0;
	// The controls changed: follow them (previews, enabled states).
	virtual void Changed() {}

	// Panel background, the error line and the two buttons along the bottom; returns the
	// background view to add controls to.
	BView* BuildFrame(const char* okLabel);
	void ShowProblem(const char* text);
	BTextControl* AddNumberField(BView* parent, BRect frame, const char* name, const char* label,
	                             float value, int32 decimals);
	static bool ReadNumber(BTextControl* field, float* value);

	PrintSettings fSettings;

private:
	void _Finish(status_t result);

	PrintDialogWait* fWait;
	BStringView* fProblem;
	BButton* fOK;
};

} // namespace BPrivate

#endif // _PRINT_DIALOG_H
