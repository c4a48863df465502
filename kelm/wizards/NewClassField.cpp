#include "wizards/NewClassField.h"

#include <initializer_list>

#include <Menu.h>
#include <MenuItem.h>
#include <PopUpMenu.h>

#include "app/Log.h"

namespace {

struct Kit
{
	const char* name;
	std::initializer_list<const char*> classes;
};

const Kit kKits[] = {
    {"Application Kit",
     {"BApplication", "BClipboard", "BHandler", "BInvoker", "BLooper", "BMessage", "BMessageFilter",
      "BMessageQueue", "BMessageRunner", "BMessenger", "BPropertyInfo", "BRoster"}},
    {"Game Kit",
     {"BDirectWindow", "BFileGameSound", "BGameSound", "BPushGameSound", "BSimpleGameSound",
      "BStreamingGameSound", "BWindowScreen"}},
};

BPopUpMenu* NewPopUp()
{
	return new BPopUpMenu("", true, true, B_ITEMS_IN_COLUMN);
}

} // namespace

NewClassField::NewClassField(BRect frame)
    : BMenuField(frame, "Derived_From", "Derived From", NewPopUp(),
                 (uint32)(B_FOLLOW_LEFT | B_FOLLOW_TOP), (uint32)(B_WILL_DRAW | B_NAVIGABLE)),
      fPopUp(static_cast<BPopUpMenu*>(Menu()))
{
	Log("NewClassField constructor");

	for (const Kit& kit : kKits) {
		BMenu* submenu = new BMenu(kit.name, B_ITEMS_IN_COLUMN);
		// No target: the paste command goes where the platform sends untargeted menu
		// commands, the focus view.
		for (const char* name : kit.classes)
			submenu->AddItem(new BMenuItem(name, new BMessage(B_PASTE)));
		fPopUp->AddItem(submenu);
	}
}

NewClassField::~NewClassField()
{
	Log("NewClassField destructor");
}

void NewClassField::MessageReceived(BMessage* message)
{
	BMenuField::MessageReceived(message);
}
