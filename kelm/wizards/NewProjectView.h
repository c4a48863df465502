// The contents of the new-project dialog. It keeps no pointers to its children: the window
// finds them by name when it needs them.
#ifndef KELM_NEW_PROJECT_VIEW_H
#define KELM_NEW_PROJECT_VIEW_H

#include <View.h>

class NewProjectView : public BView
{
public:
	NewProjectView(BRect frame);
	virtual ~NewProjectView();
};

#endif // KELM_NEW_PROJECT_VIEW_H
