// The new-class dialog: a class name and the platform class to derive it from.
#ifndef KELM_NEW_CLASS_WND_H
#define KELM_NEW_CLASS_WND_H

#include <Window.h>

class NewClassWnd : public BWindow
{
public:
	NewClassWnd();
	virtual ~NewClassWnd();

	virtual void MessageReceived(BMessage* message);
};

#endif // KELM_NEW_CLASS_WND_H
