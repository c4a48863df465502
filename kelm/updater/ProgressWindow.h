// The small window that shows how far a download has come. The downloader changes it with
// the window locked, and only posts to it otherwise; the user may close it at any time.
#ifndef KELM_PROGRESS_WINDOW_H
#define KELM_PROGRESS_WINDOW_H

#include <Window.h>

class BStatusBar;
class FancyBox;

class ProgressWindow : public BWindow
{
public:
	ProgressWindow(BRect frame, const char* title, window_type type, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	BStatusBar* StatusBar() const { return fStatusBar; }
	void SetStatusBar(BStatusBar* bar) { fStatusBar = bar; }
	FancyBox* Box() const { return fBox; }
	// Body bytes expected; 0 while the size is not known, and progress is ignored.
	int32 Total() const { return fTotal; }
	void SetTotal(int32 total) { fTotal = total; }

private:
	BStatusBar* fStatusBar;
	FancyBox* fBox;
	int32 fTotal;
};

#endif // KELM_PROGRESS_WINDOW_H
