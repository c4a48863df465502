#include <OutlineListView.h>

#include <Window.h>

#include "interface/ControlLook.h"

#include <math.h>

namespace {
const float kIndent = 16;
}

BOutlineListView::BOutlineListView(BRect frame, const char* name, list_view_type type,
	uint32 resizingMode, uint32 flags)
	: BListView(frame, name, type, resizingMode, flags)
{
}

BOutlineListView::~BOutlineListView() {}

BOutlineListView::BOutlineListView(BMessage* archive)
	: BListView(archive)
{
	// Items the plain list took from the archive become top of the tree, in their order.
	fFullList.AddList(&fList);
	_Rebuild();
	_UnarchiveItems(archive, "_l_full_items");
}

BArchivable*
BOutlineListView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BOutlineListView"))
		return NULL;
	return new BOutlineListView(archive);
}

status_t
BOutlineListView::Archive(BMessage* into, bool deep) const
{
	// The whole tree, collapsed parts too, rather than the visible rows.
	status_t status = BListView::Archive(into, deep);
	if (status == B_OK && deep) {
		into->RemoveName("_l_items");
		status = _ArchiveItems(into, "_l_full_items", fFullList);
	}
	return status;
}

int32
BOutlineListView::_SubtreeEnd(int32 fullIndex) const
{
	BListItem* item = FullListItemAt(fullIndex);
	if (item == NULL)
		return fullIndex;
	int32 end = fullIndex + 1;
	while (end < fFullList.CountItems() && FullListItemAt(end)->OutlineLevel() > item->OutlineLevel())
		end++;
	return end;
}

void
BOutlineListView::_Rebuild()
{
	// The visible list: every item whose ancestors are all expanded.
	BListItem* focusItem = NULL;
	int32 selected = CurrentSelection();
	if (selected >= 0)
		focusItem = ItemAt(selected);
	(void)focusItem;
	fList.MakeEmpty();
	int32 count = fFullList.CountItems();
	uint32 hideBelow = 0xffffffff; // items deeper than this are hidden
	for (int32 i = 0; i < count; i++) {
		BListItem* item = FullListItemAt(i);
		BListItem* next = FullListItemAt(i + 1);
		item->fHasSubitems = next && next->OutlineLevel() > item->OutlineLevel();
		if (item->OutlineLevel() > hideBelow)
			continue;
		hideBelow = 0xffffffff;
		fList.AddItem(item);
		BFont font;
		GetFont(&font);
		item->Update(this, &font);
		if (item->fHasSubitems && !item->IsExpanded())
			hideBelow = item->OutlineLevel();
	}
	FixupScrollBar();
	Invalidate();
}

bool
BOutlineListView::AddItem(BListItem* item)
{
	return AddItem(item, fFullList.CountItems());
}

bool
BOutlineListView::AddItem(BListItem* item, int32 fullListIndex)
{
	if (item == NULL || !fFullList.AddItem(item, fullListIndex))
		return false;
	_Rebuild();
	return true;
}

bool
BOutlineListView::AddUnder(BListItem* item, BListItem* superitem)
{
	int32 index = FullListIndexOf(superitem);
	if (item == NULL || index < 0)
		return false;
	item->SetOutlineLevel(superitem->OutlineLevel() + 1);
	if (!fFullList.AddItem(item, index + 1))
		return false;
	_Rebuild();
	return true;
}

bool
BOutlineListView::AddList(BList* newItems)
{
	return AddList(newItems, fFullList.CountItems());
}

bool
BOutlineListView::AddList(BList* newItems, int32 fullListIndex)
{
	if (newItems == NULL)
		return false;
	for (int32 i = 0; i < newItems->CountItems(); i++) {
		if (!fFullList.AddItem(newItems->ItemAt(i), fullListIndex + i))
			return false;
	}
	_Rebuild();
	return true;
}

bool
BOutlineListView::RemoveItem(BListItem* item)
{
	int32 index = FullListIndexOf(item);
	return index >= 0 && RemoveItem(index) != NULL;
}

BListItem*
BOutlineListView::RemoveItem(int32 fullListIndex)
{
	BListItem* item = FullListItemAt(fullListIndex);
	if (item == NULL)
		return NULL;
	int32 end = _SubtreeEnd(fullListIndex);
	bool hadSelection = false;
	for (int32 i = fullListIndex; i < end; i++) {
		BListItem* removed = FullListItemAt(i);
		hadSelection |= removed->IsSelected();
		removed->Deselect();
		// What was under it goes with it; the caller owns only the item it named.
		if (i > fullListIndex)
			delete removed;
	}
	fFullList.RemoveItems(fullListIndex, end - fullListIndex);
	_Rebuild();
	if (hadSelection)
		SelectionChanged();
	return item;
}

bool
BOutlineListView::RemoveItems(int32 fullListIndex, int32 count)
{
	if (fullListIndex < 0 || count < 0 || fullListIndex + count > fFullList.CountItems())
		return false;
	fFullList.RemoveItems(fullListIndex, count);
	_Rebuild();
	return true;
}

void
BOutlineListView::MakeEmpty()
{
	fFullList.MakeEmpty();
	BListView::MakeEmpty();
}

BListItem*
BOutlineListView::FullListItemAt(int32 fullListIndex) const
{
	return (BListItem*)fFullList.ItemAt(fullListIndex);
}

int32
BOutlineListView::FullListIndexOf(BListItem* item) const
{
	return fFullList.IndexOf(item);
}

int32
BOutlineListView::FullListIndexOf(BPoint point) const
{
	BListItem* item = ItemAt(IndexOf(point));
	return item ? FullListIndexOf(item) : -1;
}

BListItem*
BOutlineListView::FullListFirstItem() const
{
	return (BListItem*)fFullList.FirstItem();
}

BListItem*
BOutlineListView::FullListLastItem() const
{
	return (BListItem*)fFullList.LastItem();
}

bool
BOutlineListView::FullListHasItem(BListItem* item) const
{
	return fFullList.HasItem(item);
}

int32
BOutlineListView::FullListCountItems() const
{
	return fFullList.CountItems();
}

int32
BOutlineListView::FullListCurrentSelection(int32 index) const
{
	for (int32 i = 0; i < fFullList.CountItems(); i++) {
		if (FullListItemAt(i)->IsSelected()) {
			if (index == 0)
				return i;
			index--;
		}
	}
	return -1;
}

bool
BOutlineListView::FullListIsEmpty() const
{
	return fFullList.IsEmpty();
}

void
BOutlineListView::Expand(BListItem* item)
{
	if (item == NULL || item->IsExpanded())
		return;
	item->SetExpanded(true);
	_Rebuild();
}

void
BOutlineListView::Collapse(BListItem* item)
{
	if (item == NULL || !item->IsExpanded())
		return;
	item->SetExpanded(false);
	// A selection that disappears moves to the collapsed item.
	int32 index = FullListIndexOf(item);
	bool hidSelection = false;
	for (int32 i = index + 1; i < _SubtreeEnd(index); i++) {
		if (FullListItemAt(i)->IsSelected()) {
			FullListItemAt(i)->Deselect();
			hidSelection = true;
		}
	}
	_Rebuild();
	if (hidSelection)
		Select(IndexOf(item), ListType() == B_MULTIPLE_SELECTION_LIST);
}

bool
BOutlineListView::IsExpanded(int32 fullListIndex)
{
	BListItem* item = FullListItemAt(fullListIndex);
	return item && item->IsExpanded();
}

BListItem*
BOutlineListView::Superitem(const BListItem* item)
{
	int32 index = fFullList.IndexOf(item);
	if (index < 0 || item->OutlineLevel() == 0)
		return NULL;
	for (int32 i = index - 1; i >= 0; i--) {
		if (FullListItemAt(i)->OutlineLevel() < item->OutlineLevel())
			return FullListItemAt(i);
	}
	return NULL;
}

int32
BOutlineListView::CountItemsUnder(BListItem* item, bool oneLevelOnly) const
{
	int32 index = item ? FullListIndexOf(item) : -1;
	int32 start = index + 1;
	int32 end = item ? _SubtreeEnd(index) : fFullList.CountItems();
	uint32 level = item ? item->OutlineLevel() + 1 : 0;
	int32 count = 0;
	for (int32 i = start; i < end; i++) {
		if (!oneLevelOnly || FullListItemAt(i)->OutlineLevel() == level)
			count++;
	}
	return count;
}

BListItem*
BOutlineListView::ItemUnderAt(BListItem* underItem, bool oneLevelOnly, int32 index) const
{
	int32 at = underItem ? FullListIndexOf(underItem) : -1;
	int32 end = underItem ? _SubtreeEnd(at) : fFullList.CountItems();
	uint32 level = underItem ? underItem->OutlineLevel() + 1 : 0;
	for (int32 i = at + 1; i < end; i++) {
		if (oneLevelOnly && FullListItemAt(i)->OutlineLevel() != level)
			continue;
		if (index-- == 0)
			return FullListItemAt(i);
	}
	return NULL;
}

BListItem*
BOutlineListView::EachItemUnder(BListItem* underItem, bool oneLevelOnly,
	BListItem* (*eachFunc)(BListItem*, void*), void* arg)
{
	int32 count = CountItemsUnder(underItem, oneLevelOnly);
	for (int32 i = 0; i < count; i++) {
		BListItem* item = ItemUnderAt(underItem, oneLevelOnly, i);
		if (BListItem* result = eachFunc(item, arg))
			return result;
	}
	return NULL;
}

BRect
BOutlineListView::_LatchFrame(BListItem* item, BRect frame) const
{
	float left = frame.left + item->OutlineLevel() * kIndent + 2;
	float mid = floorf((frame.top + frame.bottom) / 2);
	return BRect(left, mid - 5, left + 10, mid + 5);
}

void
BOutlineListView::DrawListItem(BListItem* item, int32, BRect frame)
{
	// The row's own area starts after its indentation and latch.
	BRect content = frame;
	content.left += item->OutlineLevel() * kIndent + kIndent;
	if (!item->IsSelected()) {
		SetHighColor(LowColor());
		FillRect(BRect(frame.left, frame.top, content.left - 1, frame.bottom));
	} else {
		bool focused = IsFocus() && Window() && Window()->IsActive();
		BPrivate::ControlLook::DrawListSelection(this, frame, focused);
	}
	if (item->fHasSubitems)
		BPrivate::ControlLook::DrawLatch(this, _LatchFrame(item, frame), item->IsExpanded());
	item->DrawItem(this, content, false);
}

bool
BOutlineListView::ItemClicked(int32 index, BPoint where)
{
	BListItem* item = ItemAt(index);
	if (item == NULL || !item->fHasSubitems)
		return false;
	BRect latch = _LatchFrame(item, ItemFrame(index)).InsetByCopy(-3, -3);
	if (!latch.Contains(where))
		return false;
	if (item->IsExpanded())
		Collapse(item);
	else
		Expand(item);
	return true;
}

bool
BOutlineListView::ArrowKey(char key)
{
	int32 index = CurrentSelection();
	BListItem* item = ItemAt(index);
	if (item == NULL)
		return false;
	if (key == B_RIGHT_ARROW) {
		if (item->fHasSubitems && !item->IsExpanded())
			Expand(item);
		return true;
	}
	if (item->fHasSubitems && item->IsExpanded()) {
		Collapse(item);
	} else if (BListItem* parent = Superitem(item)) {
		Select(IndexOf(parent));
		ScrollToSelection();
	}
	return true;
}

void
BOutlineListView::KeyDown(const char* bytes, int32 numBytes)
{
	BListView::KeyDown(bytes, numBytes);
}
