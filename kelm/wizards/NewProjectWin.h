// The new-project dialog: a tree of project stationery to pick from, with Create and Cancel.
#ifndef KELM_NEW_PROJECT_WIN_H
#define KELM_NEW_PROJECT_WIN_H

#include <Window.h>

class NewProjectWin : public BWindow
{
public:
	NewProjectWin();
	virtual ~NewProjectWin();

	virtual void MessageReceived(BMessage* message);
};

#endif // KELM_NEW_PROJECT_WIN_H
