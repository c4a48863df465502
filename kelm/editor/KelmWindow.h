// The editor window. For now the window frame with its document identity, title, centring and
// close notice; menus, toolbar and text view come with the editor.
#ifndef KELM_KELM_WINDOW_H
#define KELM_KELM_WINDOW_H

#include <Entry.h>
#include <Window.h>

class KelmWindow : public BWindow
{
public:
	KelmWindow(BRect frame, entry_ref* ref, int16 number, BMessage* settings);
	virtual ~KelmWindow();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	void AdaptTitle();

private:
	entry_ref* DocumentRef;
	int16 WindowNumber;
};

#endif // KELM_KELM_WINDOW_H
