#include <PopUpMenu.h>

#include "interface/MenuTracker.h"

BPopUpMenu::BPopUpMenu(const char* name, bool radioMode, bool labelFromMarked, menu_layout layout)
	: BMenu(name, layout), fAutoDestruct(false)
{
	SetRadioMode(radioMode);
	if (labelFromMarked)
		SetLabelFromMarked(true);
}

BPopUpMenu::~BPopUpMenu() {}

BMenuItem*
BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway, bool asynchronous)
{
	return _Go(where, deliversMessage, openAnyway, NULL, asynchronous);
}

BMenuItem*
BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway, BRect clickToOpen,
	bool asynchronous)
{
	return _Go(where, deliversMessage, openAnyway, &clickToOpen, asynchronous);
}

BMenuItem*
BPopUpMenu::_Go(BPoint where, bool deliversMessage, bool openAnyway, BRect* clickToOpen,
	bool asynchronous)
{
	return BPrivate::MenuTracker::RunPopUp(this, where, deliversMessage || asynchronous,
		openAnyway, clickToOpen, asynchronous, asynchronous && fAutoDestruct);
}
