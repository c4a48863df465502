// BPopUpMenu: a menu that opens where it is asked to, by a menu field or by Go().
#ifndef _POP_UP_MENU_H
#define _POP_UP_MENU_H

#include <Menu.h>

class BPopUpMenu : public BMenu {
public:
	BPopUpMenu(const char* name, bool radioMode = true, bool labelFromMarked = true,
		menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual ~BPopUpMenu();

	// Opens the menu with its left top at `where` (screen) and tracks it. Synchronous: returns
	// the chosen item (NULL when none), and invokes it too if `deliversMessage`. Asynchronous:
	// returns NULL at once; the chosen item is invoked when the user picks it.
	BMenuItem* Go(BPoint where, bool deliversMessage = false, bool openAnyway = false,
		bool asynchronous = false);
	BMenuItem* Go(BPoint where, bool deliversMessage, bool openAnyway, BRect clickToOpen,
		bool asynchronous = false);

	// An asynchronous Go() deletes the menu when it closes.
	void SetAsyncAutoDestruct(bool state) { fAutoDestruct = state; }
	bool AsyncAutoDestruct() const { return fAutoDestruct; }

private:
	BMenuItem* _Go(BPoint where, bool deliversMessage, bool openAnyway, BRect* clickToOpen,
		bool asynchronous);

	bool fAutoDestruct;
};

#endif // _POP_UP_MENU_H
