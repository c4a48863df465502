// BMenu: a list of items, shown in a column (a menu that opens in its own window) or a row
// (a menu bar); items can open submenus.
#ifndef _MENU_H
#define _MENU_H

#include <List.h>
#include <View.h>

class BMenuItem;
class BMessenger;

namespace BPrivate {
class MenuTracker;
class MenuWindow;
}

enum menu_layout {
	B_ITEMS_IN_ROW = 0,
	B_ITEMS_IN_COLUMN,
	B_ITEMS_IN_MATRIX
};

class BMenu : public BView {
public:
	BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	BMenu(const char* name, float width, float height);
	virtual ~BMenu();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MessageReceived(BMessage* message);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);

	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	bool AddItem(BMenuItem* item, BRect frame);
	bool AddItem(BMenu* menu);
	bool AddItem(BMenu* menu, int32 index);
	bool AddList(BList* list, int32 index);
	bool AddSeparatorItem();
	bool RemoveItem(BMenuItem* item);
	BMenuItem* RemoveItem(int32 index);
	bool RemoveItems(int32 index, int32 count, bool deleteItems = false);
	bool RemoveItem(BMenu* menu);

	BMenuItem* ItemAt(int32 index) const;
	BMenu* SubmenuAt(int32 index) const;
	int32 CountItems() const;
	int32 IndexOf(BMenuItem* item) const;
	int32 IndexOf(BMenu* menu) const;
	// Searched through submenus too.
	BMenuItem* FindItem(uint32 command) const;
	BMenuItem* FindItem(const char* label) const;

	virtual status_t SetTargetForItems(BHandler* target);
	virtual status_t SetTargetForItems(BMessenger messenger);
	virtual void SetEnabled(bool enabled);
	// One marked item at a time; marking one unmarks the others.
	virtual void SetRadioMode(bool on);
	virtual void SetTriggersEnabled(bool enabled);
	virtual void SetMaxContentWidth(float maxWidth);
	// The item that opens this menu shows the marked item's label.
	void SetLabelFromMarked(bool on);
	bool IsLabelFromMarked();
	bool IsEnabled() const;
	bool IsRadioMode() const { return fRadioMode; }
	bool AreTriggersEnabled() const { return fTriggers; }
	float MaxContentWidth() const { return fMaxContentWidth; }

	BMenuItem* FindMarked();
	int32 FindMarkedIndex();

	BMenu* Supermenu() const { return fSuper; }
	BMenuItem* Superitem() const { return fSuperitem; }

	menu_layout Layout() const { return fLayout; }

protected:
	BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout,
		bool resizeToFit);
	// Computes the items' frames; the size the menu wants follows.
	void InvalidateLayout();
	BMenuItem* _ItemAt(BPoint where) const;
	void _Relayout();
	bool _ResizeToFit() const { return fResizeToFit; }

private:
	friend class BMenuItem;
	friend class BMenuField;
	friend class BPrivate::MenuTracker;
	friend class BPrivate::MenuWindow;

	void _Init();
	void _ItemMarked(BMenuItem* item);
	void _SetSelected(int32 index);
	int32 Selected() const { return fSelected; }
	BRect _ItemsBounds() const;

	BList fItems;
	BMenu* fSuper;
	BMenuItem* fSuperitem;
	menu_layout fLayout;
	float fMaxContentWidth;
	float fPreferredWidth;
	float fPreferredHeight;
	int32 fSelected;
	bool fEnabled;
	bool fRadioMode;
	bool fTriggers;
	bool fLabelFromMarked;
	bool fResizeToFit;
	bool fLayoutValid;
	bool fMatrixSize;
	bool fFieldBar; // the box of a menu field: its one item covers it
};

#endif // _MENU_H
