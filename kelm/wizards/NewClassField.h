// The "Derived From" menu field: platform base classes grouped by kit.
#ifndef KELM_NEW_CLASS_FIELD_H
#define KELM_NEW_CLASS_FIELD_H

#include <MenuField.h>

class BPopUpMenu;

class NewClassField : public BMenuField
{
public:
	NewClassField(BRect frame);
	virtual ~NewClassField();

	virtual void MessageReceived(BMessage* message);

private:
	BPopUpMenu* fPopUp; // owned by the menu field
};

#endif // KELM_NEW_CLASS_FIELD_H
