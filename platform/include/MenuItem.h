// BMenuItem: one entry of a menu (label, message, keyboard shortcut, mark, submenu);
// BSeparatorItem: the line between groups of items.
#ifndef _MENU_ITEM_H
#define _MENU_ITEM_H

#include <Invoker.h>
#include <Rect.h>

class BMenu;
class BMessage;
class BWindow;

namespace BPrivate {
class MenuTracker;
}

class BMenuItem : public BInvoker {
public:
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	// An item that opens `menu`; its label is the menu's name.
	BMenuItem(BMenu* menu, BMessage* message = NULL);
	virtual ~BMenuItem();

	virtual void SetLabel(const char* label);
	virtual void SetEnabled(bool enabled);
	virtual void SetMarked(bool marked);
	virtual void SetTrigger(char trigger);
	// `modifiers` gets B_COMMAND_KEY added: shortcuts always need the command key.
	virtual void SetShortcut(char shortcut, uint32 modifiers);

	const char* Label() const { return fLabel; }
	bool IsEnabled() const;
	bool IsMarked() const { return fMarked; }
	char Trigger() const { return fTrigger; }
	char Shortcut(uint32* modifiers = NULL) const;

	BMenu* Submenu() const { return fSubmenu; }
	BMenu* Menu() const { return fSuper; }
	BRect Frame() const { return fFrame; }
	bool IsSelected() const;

	// Sends the message (with "when", "source" and "index") to the target; without a target,
	// to the window of the menu bar the item is in.
	virtual status_t Invoke(BMessage* message = NULL);

protected:
	virtual void GetContentSize(float* width, float* height);
	virtual void DrawContent();
	virtual void Draw();
	virtual void Highlight(bool on);
	BPoint ContentLocation() const;

private:
	friend class BMenu;
	friend class BMenuBar;
	friend class BPrivate::MenuTracker;
	BWindow* _DefaultTarget() const;

	char* fLabel;
	BMenu* fSubmenu;
	BMenu* fSuper;
	BRect fFrame;
	uint32 fModifiers;
	char fShortcut;
	char fTrigger;
	bool fEnabled;
	bool fMarked;
};

class BSeparatorItem : public BMenuItem {
public:
	BSeparatorItem();
	virtual ~BSeparatorItem();
	virtual void SetEnabled(bool enabled);

protected:
	virtual void GetContentSize(float* width, float* height);
	virtual void Draw();
};

#endif // _MENU_ITEM_H
