// BOutlineListView: a list of items in a tree; items under a collapsed item are hidden.
// The list view's indexes count the visible items; the "FullList" calls count them all.
#ifndef _OUTLINE_LIST_VIEW_H
#define _OUTLINE_LIST_VIEW_H

#include <ListView.h>

class BOutlineListView : public BListView {
public:
	BOutlineListView(BRect frame, const char* name,
		list_view_type type = B_SINGLE_SELECTION_LIST,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	virtual ~BOutlineListView();
	BOutlineListView(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void KeyDown(const char* bytes, int32 numBytes);

	// Appends at the top level (or at a full-list index).
	virtual bool AddItem(BListItem* item);
	virtual bool AddItem(BListItem* item, int32 fullListIndex);
	// Inserts `item` directly below `superitem`, above the children added before it.
	virtual bool AddUnder(BListItem* item, BListItem* superitem);
	virtual bool AddList(BList* newItems);
	virtual bool AddList(BList* newItems, int32 fullListIndex);
	// Removes the item with everything under it.
	virtual bool RemoveItem(BListItem* item);
	virtual BListItem* RemoveItem(int32 fullListIndex);
	virtual bool RemoveItems(int32 fullListIndex, int32 count);
	virtual void MakeEmpty();

	BListItem* FullListItemAt(int32 fullListIndex) const;
	int32 FullListIndexOf(BListItem* item) const;
	int32 FullListIndexOf(BPoint point) const;
	BListItem* FullListFirstItem() const;
	BListItem* FullListLastItem() const;
	bool FullListHasItem(BListItem* item) const;
	int32 FullListCountItems() const;
	int32 FullListCurrentSelection(int32 index = 0) const;
	bool FullListIsEmpty() const;

	void Expand(BListItem* item);
	void Collapse(BListItem* item);
	bool IsExpanded(int32 fullListIndex);

	BListItem* Superitem(const BListItem* item);
	int32 CountItemsUnder(BListItem* item, bool oneLevelOnly) const;
	BListItem* ItemUnderAt(BListItem* underItem, bool oneLevelOnly, int32 index) const;
	BListItem* EachItemUnder(BListItem* underItem, bool oneLevelOnly,
		BListItem* (*eachFunc)(BListItem* item, void* arg), void* arg);

protected:
	virtual void DrawListItem(BListItem* item, int32 index, BRect frame);
	virtual bool ItemClicked(int32 index, BPoint where);
	virtual bool ArrowKey(char key);

private:
	int32 _SubtreeEnd(int32 fullIndex) const;
	void _Rebuild();
	BRect _LatchFrame(BListItem* item, BRect frame) const;

	BList fFullList;
};

#endif // _OUTLINE_LIST_VIEW_H
