// BListView: a scrollable column of items with single or multiple selection; it sends its
// selection message when the selection changes and its invocation message on a double
// click or Enter.
#ifndef _LIST_VIEW_H
#define _LIST_VIEW_H

#include <Invoker.h>
#include <List.h>
#include <ListItem.h>
#include <View.h>

enum list_view_type {
	B_SINGLE_SELECTION_LIST,
	B_MULTIPLE_SELECTION_LIST
};

class BListView : public BView, public BInvoker {
public:
	BListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	virtual ~BListView();
	BListView(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focus = true);
	virtual void FrameResized(float width, float height);
	virtual void TargetedByScrollView(BScrollView* scrollView);
	virtual void ScrollTo(BPoint where);
	virtual void WindowActivated(bool active);
	virtual void MessageReceived(BMessage* message);

	virtual bool AddItem(BListItem* item);
	virtual bool AddItem(BListItem* item, int32 atIndex);
	virtual bool AddList(BList* newItems);
	virtual bool AddList(BList* newItems, int32 atIndex);
	virtual bool RemoveItem(BListItem* item);
	virtual BListItem* RemoveItem(int32 index);
	virtual bool RemoveItems(int32 index, int32 count);

	virtual void SetSelectionMessage(BMessage* message);
	virtual void SetInvocationMessage(BMessage* message);
	BMessage* SelectionMessage() const { return fSelectionMessage; }
	uint32 SelectionCommand() const;
	BMessage* InvocationMessage() const { return Message(); }
	uint32 InvocationCommand() const { return Command(); }

	virtual void SetListType(list_view_type type);
	list_view_type ListType() const { return fListType; }

	BListItem* ItemAt(int32 index) const;
	int32 IndexOf(BPoint point) const;
	int32 IndexOf(BListItem* item) const;
	BListItem* FirstItem() const;
	BListItem* LastItem() const;
	bool HasItem(BListItem* item) const;
	int32 CountItems() const;
	virtual void MakeEmpty();
	bool IsEmpty() const;
	const BListItem** Items() const;
	void InvalidateItem(int32 index);
	void ScrollToSelection();

	void Select(int32 index, bool extend = false);
	void Select(int32 from, int32 to, bool extend = false);
	bool IsItemSelected(int32 index) const;
	int32 CurrentSelection(int32 index = 0) const;
	virtual status_t Invoke(BMessage* message = NULL);
	void DeselectAll();
	void DeselectExceptFor(int32 index);
	void Deselect(int32 index);
	virtual void SelectionChanged();

	void SortItems(int (*cmp)(const void*, const void*));
	// Calls func for each item in order until it returns true.
	void DoForEach(bool (*func)(BListItem* item));
	void DoForEach(bool (*func)(BListItem* item, void* data), void* data);
	bool SwapItems(int32 a, int32 b);
	bool MoveItem(int32 from, int32 to);
	bool ReplaceItem(int32 index, BListItem* item);
	BRect ItemFrame(int32 index);

protected:
	// Draws one visible row; the outline list adds its latches.
	virtual void DrawListItem(BListItem* item, int32 index, BRect frame);
	// A click at `where` on row `index`; true when it was taken (a latch).
	virtual bool ItemClicked(int32 index, BPoint where);
	virtual bool ArrowKey(char key);
	void FixupScrollBar();
	// Adds the items archived under `field` (with AddItem) and selects those archived selected.
	void _UnarchiveItems(BMessage* archive, const char* field);
	status_t _ArchiveItems(BMessage* into, const char* field, const BList& items) const;

	BList fList;

private:
	struct LayoutCache;

	void _Select(int32 from, int32 to, bool extend, bool notify);
	// Top of every row and, last, the total height; rebuilt after changes.
	const float* _Tops() const;
	void _InvalidateTops();
	void _Notify();
	void _Relayout();

	BMessage* fSelectionMessage;
	list_view_type fListType;
	int32 fAnchor;
	int32 fLastSelected;
	bool fTracking;
	LayoutCache* fCache;
};

#endif // _LIST_VIEW_H
