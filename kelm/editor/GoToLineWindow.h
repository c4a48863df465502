// The single go-to-line window of the application: a line number typed into its field moves
// the caret of the main editor window's text view to that line. It hides instead of closing.
#ifndef KELM_GO_TO_LINE_WINDOW_H
#define KELM_GO_TO_LINE_WINDOW_H

#include <Window.h>

class GoToLineWindow : public BWindow
{
public:
	GoToLineWindow(BRect frame);
	virtual ~GoToLineWindow();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

private:
	void GoToLine(const char* text);
	void HideOnce();
};

#endif // KELM_GO_TO_LINE_WINDOW_H
