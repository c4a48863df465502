// BPrintJob: one printing session. Views draw onto PDF pages that go to a CUPS printer or
// into a PDF file; the page-setup and print dialogs fill in the job's settings.
#ifndef _PRINT_JOB_H
#define _PRINT_JOB_H

#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

class BMessage;
class BView;

namespace BPrivate {
struct PrintJobData;
}

class BPrintJob
{
public:
	enum { B_BW_PRINTER = 0, B_COLOR_PRINTER };

	explicit BPrintJob(const char* jobName);
	virtual ~BPrintJob();

	// Modal dialogs on the calling thread; B_OK when confirmed, B_CANCELED when the user
	// closed them without confirming, another error when they could not be shown.
	status_t ConfigPage();
	status_t ConfigJob();

	// Opens the job's spool file. A job without settings uses the defaults.
	status_t BeginJob();
	// Sends the spooled pages to the printer (or writes the PDF file) and ends the job.
	status_t CommitJob();
	// Ends the job without printing; the spool file is removed.
	void CancelJob();
	bool CanContinue();

	// Draws the `rect` part of `view` (view coordinates; the view and its children, as on
	// screen, clipped to `rect`) with its left top at `where` (points from the printable
	// area's left top). The view must be attached to a window locked by the caller.
	virtual void DrawView(BView* view, BRect rect, BPoint where);
	// Ends the current page; the next drawing goes onto a new one.
	void SpoolPage();

	// A new copy of the settings, owned by the caller.
	BMessage* Settings();
	// Takes ownership of `archive`; NULL goes back to the defaults.
	void SetSettings(BMessage* archive);
	bool IsSettingsMessageValid(BMessage* archive) const;

	// In points (72 per inch; divided by the scale when it is not 100%), paper coordinates.
	BRect PaperRect();
	BRect PrintableRect();
	void GetResolution(int32* xdpi, int32* ydpi);
	int32 FirstPage();
	// INT32_MAX when all pages are to be printed.
	int32 LastPage();
	int32 PrinterType(void* type = NULL) const;

	// The error that stopped the job, B_OK while it can go on.
	status_t Status() const;

private:
	BPrintJob(const BPrintJob&) = delete;
	BPrintJob& operator=(const BPrintJob&) = delete;

	BPrivate::PrintJobData* fData;
};

#endif // _PRINT_JOB_H
