// The controls of the new-class dialog; Ok is addressed here.
#ifndef KELM_NEW_CLASS_VIEW_H
#define KELM_NEW_CLASS_VIEW_H

#include <View.h>

class BScrollView;
class BTextControl;
class BTextView;
class NewClassField;

class NewClassView : public BView
{
public:
	NewClassView(BRect frame);
	virtual ~NewClassView();

	virtual void MessageReceived(BMessage* message);

	// Gives the Name field the keyboard focus; the view must be in a window.
	void FocusName();

private:
	NewClassField* fDerivedFrom;
	BTextControl* fName;
	BTextView* fText;
	BScrollView* fScroll;
};

#endif // KELM_NEW_CLASS_VIEW_H
