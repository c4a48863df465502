#include <ListView.h>

#include <AppDefs.h>
#include <Message.h>
#include <OS.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <Window.h>

#include "interface/ArchiveFields.h"
#include "interface/ControlLook.h"

#include <math.h>

#include <algorithm>
#include <vector>

struct BListView::LayoutCache {
	std::vector<float> tops;
	bool valid = false;
};

BListView::BListView(BRect frame, const char* name, list_view_type type, uint32 resizingMode,
	uint32 flags)
	: BView(frame, name, resizingMode, flags | B_WILL_DRAW), BInvoker(NULL, NULL, NULL),
	  fSelectionMessage(NULL), fListType(type), fAnchor(-1), fLastSelected(-1), fTracking(false),
	  fCache(new LayoutCache())
{
	SetViewUIColor(B_LIST_BACKGROUND_COLOR);
	SetLowUIColor(B_LIST_BACKGROUND_COLOR);
}

BListView::~BListView()
{
	delete fSelectionMessage;
	delete fCache;
}

BListView::BListView(BMessage* archive)
	: BView(archive), BInvoker(BPrivate::ArchiveMessage(archive, "_msg"), NULL, NULL),
	  fSelectionMessage(BPrivate::ArchiveMessage(archive, "_2nd_msg")),
	  fListType(BPrivate::ArchiveInt32(archive, "_lv_type", B_SINGLE_SELECTION_LIST)
			  == B_MULTIPLE_SELECTION_LIST ? B_MULTIPLE_SELECTION_LIST
										   : B_SINGLE_SELECTION_LIST),
	  fAnchor(-1), fLastSelected(-1), fTracking(false), fCache(new LayoutCache())
{
	SetFlags(Flags() | B_WILL_DRAW);
	SetLowUIColor(B_LIST_BACKGROUND_COLOR);
	_UnarchiveItems(archive, "_l_items");
}

BArchivable*
BListView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BListView"))
		return NULL;
	return new BListView(archive);
}

status_t
BListView::Archive(BMessage* into, bool deep) const
{
	status_t status = BView::Archive(into, deep);
	if (status == B_OK)
		status = into->AddInt32("_lv_type", fListType);
	if (status == B_OK && Message() != NULL)
		status = into->AddMessage("_msg", Message());
	if (status == B_OK && fSelectionMessage != NULL)
		status = into->AddMessage("_2nd_msg", fSelectionMessage);
	if (status == B_OK && deep)
		status = _ArchiveItems(into, "_l_items", fList);
	return status;
}

status_t
BListView::_ArchiveItems(BMessage* into, const char* field, const BList& items) const
{
	status_t status = B_OK;
	for (int32 i = 0; status == B_OK && i < items.CountItems(); i++) {
		BMessage itemArchive;
		status = ((BListItem*)items.ItemAt(i))->Archive(&itemArchive, true);
		if (status == B_OK)
			status = into->AddMessage(field, &itemArchive);
	}
	return status;
}

void
BListView::_UnarchiveItems(BMessage* archive, const char* field)
{
	BMessage itemArchive;
	std::vector<BListItem*> selected;
	for (int32 i = 0; archive != NULL && archive->FindMessage(field, i, &itemArchive) == B_OK;
		 i++) {
		BArchivable* object = instantiate_object(&itemArchive);
		BListItem* item = dynamic_cast<BListItem*>(object);
		if (item == NULL) {
			delete object;
			continue;
		}
		if (item->IsSelected())
			selected.push_back(item);
		// Selected again below, through the list, so that a single-selection list keeps one.
		item->Deselect();
		if (!AddItem(item))
			delete item;
	}
	for (BListItem* item : selected) {
		int32 index = IndexOf(item);
		if (index >= 0)
			_Select(index, index, true, false);
	}
}

const float*
BListView::_Tops() const
{
	if (!fCache->valid || fCache->tops.size() != (size_t)CountItems() + 1) {
		fCache->tops.resize(CountItems() + 1);
		float top = 0;
		for (int32 i = 0; i < CountItems(); i++) {
			fCache->tops[i] = top;
			top += ItemAt(i)->Height();
		}
		fCache->tops[CountItems()] = top;
		fCache->valid = true;
	}
	return fCache->tops.data();
}

void
BListView::_InvalidateTops()
{
	fCache->valid = false;
}

void
BListView::AttachedToWindow()
{
	if (!Messenger().IsValid())
		SetTarget(Window());
	_Relayout();
}

void
BListView::_Relayout()
{
	BFont font;
	GetFont(&font);
	for (int32 i = 0; i < CountItems(); i++)
		ItemAt(i)->Update(this, &font);
	FixupScrollBar();
	Invalidate();
}

BRect
BListView::ItemFrame(int32 index)
{
	if (index < 0 || index >= CountItems())
		return BRect();
	const float* tops = _Tops();
	return BRect(Bounds().left, tops[index], Bounds().right, tops[index + 1] - 1);
}

void
BListView::Draw(BRect updateRect)
{
	BRect bounds = Bounds();
	const float* tops = _Tops();
	int32 count = CountItems();
	// From the first row that reaches into the update.
	int32 first = (int32)(std::upper_bound(tops, tops + count + 1, updateRect.top) - tops) - 1;
	if (first < 0)
		first = 0;
	for (int32 i = first; i < count; i++) {
		BRect frame(bounds.left, tops[i], bounds.right, tops[i + 1] - 1);
		if (frame.top > updateRect.bottom)
			break;
		if (frame.Intersects(updateRect))
			DrawListItem(ItemAt(i), i, frame);
	}
}

void
BListView::DrawListItem(BListItem* item, int32, BRect frame)
{
	item->DrawItem(this, frame, false);
}

bool
BListView::ItemClicked(int32, BPoint)
{
	return false;
}

int32
BListView::IndexOf(BPoint point) const
{
	int32 count = CountItems();
	const float* tops = _Tops();
	if (point.y < 0 || point.y >= tops[count])
		return -1;
	return (int32)(std::upper_bound(tops, tops + count + 1, point.y) - tops) - 1;
}

void
BListView::MouseDown(BPoint where)
{
	if (!IsFocus())
		MakeFocus(true);
	int32 index = IndexOf(where);
	if (index < 0)
		return;
	if (ItemClicked(index, where))
		return;
	int32 clicks = 1, modifiers = 0;
	if (Window() && Window()->CurrentMessage()) {
		Window()->CurrentMessage()->FindInt32("clicks", &clicks);
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
	}
	if (!ItemAt(index)->IsEnabled())
		return;
	if (clicks >= 2 && IsItemSelected(index)) {
		Invoke();
		return;
	}
	if (fListType == B_MULTIPLE_SELECTION_LIST) {
		if (modifiers & B_SHIFT_KEY) {
			int32 anchor = fAnchor >= 0 ? fAnchor : index;
			_Select(anchor < index ? anchor : index, anchor < index ? index : anchor, false, true);
			fAnchor = anchor;
			fLastSelected = index;
		} else if (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) {
			if (IsItemSelected(index))
				Deselect(index);
			else
				Select(index, true);
		} else {
			Select(index, false);
		}
	} else {
		Select(index, false);
	}
	fTracking = true;
	SetMouseEventMask(B_POINTER_EVENTS, B_NO_POINTER_HISTORY);
}

void
BListView::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!fTracking || fListType != B_SINGLE_SELECTION_LIST)
		return;
	int32 index = IndexOf(where);
	if (index >= 0 && index != CurrentSelection() && ItemAt(index)->IsEnabled())
		Select(index, false);
}

void
BListView::MouseUp(BPoint)
{
	fTracking = false;
}

bool
BListView::ArrowKey(char)
{
	return false;
}

void
BListView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	int32 modifiers = 0;
	if (Window() && Window()->CurrentMessage())
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
	bool extend = fListType == B_MULTIPLE_SELECTION_LIST && (modifiers & B_SHIFT_KEY);
	int32 count = CountItems();
	int32 current = fLastSelected >= 0 && fLastSelected < count ? fLastSelected : CurrentSelection();
	auto go = [&](int32 index) {
		if (count == 0)
			return;
		index = index < 0 ? 0 : index >= count ? count - 1 : index;
		if (extend) {
			int32 anchor = fAnchor >= 0 ? fAnchor : current >= 0 ? current : index;
			_Select(anchor < index ? anchor : index, anchor < index ? index : anchor, false, true);
			fAnchor = anchor;
			fLastSelected = index;
		} else {
			Select(index, false);
		}
		ScrollToSelection();
	};
	float page = Bounds().Height();
	float rowHeight = count ? ItemAt(0)->Height() : 1;
	int32 pageRows = rowHeight > 0 ? (int32)(page / rowHeight) : 1;
	switch (bytes[0]) {
		case B_UP_ARROW:
			go(current < 0 ? count - 1 : current - 1);
			break;
		case B_DOWN_ARROW:
			go(current < 0 ? 0 : current + 1);
			break;
		case B_HOME:
			go(0);
			break;
		case B_END:
			go(count - 1);
			break;
		case B_PAGE_UP:
			go(current - pageRows);
			break;
		case B_PAGE_DOWN:
			go(current + pageRows);
			break;
		case B_ENTER:
		case B_SPACE:
			if (CurrentSelection() >= 0)
				Invoke();
			break;
		case B_LEFT_ARROW:
		case B_RIGHT_ARROW:
			if (!ArrowKey(bytes[0]))
				BView::KeyDown(bytes, numBytes);
			break;
		default:
			BView::KeyDown(bytes, numBytes);
			break;
	}
}

void
BListView::MakeFocus(bool focus)
{
	if (focus == IsFocus())
		return;
	BView::MakeFocus(focus);
	if (ScrollView())
		ScrollView()->SetBorderHighlighted(focus);
	Invalidate();
}

void
BListView::WindowActivated(bool)
{
	Invalidate();
}

void
BListView::MessageReceived(BMessage* message)
{
	if (message->what == B_SELECT_ALL && fListType == B_MULTIPLE_SELECTION_LIST) {
		Select(0, CountItems() - 1, false);
		return;
	}
	BView::MessageReceived(message);
}

void
BListView::FrameResized(float, float)
{
	FixupScrollBar();
	Invalidate();
}

void
BListView::TargetedByScrollView(BScrollView* scrollView)
{
	BView::TargetedByScrollView(scrollView);
	FixupScrollBar();
}

void
BListView::ScrollTo(BPoint where)
{
	BView::ScrollTo(where);
}

void
BListView::FixupScrollBar()
{
	_InvalidateTops();
	BScrollView* scrollView = ScrollView();
	// Filled before it is shown: the bars are set once, when it is attached.
	if (scrollView == NULL || Window() == NULL)
		return;
	float total = _Tops()[CountItems()];
	float widest = 0;
	if (scrollView->ScrollBar(B_HORIZONTAL)) {
		for (int32 i = 0; i < CountItems(); i++) {
			if (ItemAt(i)->Width() > widest)
				widest = ItemAt(i)->Width();
		}
	}
	BRect bounds = Bounds();
	if (BScrollBar* bar = scrollView->ScrollBar(B_VERTICAL)) {
		float visible = bounds.Height() + 1;
		float max = total - visible;
		bar->SetRange(0, max > 0 ? max : 0);
		bar->SetProportion(total > 0 ? (visible < total ? visible / total : 1) : 1);
		float step = CountItems() ? ItemAt(0)->Height() : 16;
		bar->SetSteps(step, visible > step ? visible - step : step);
	}
	if (BScrollBar* bar = scrollView->ScrollBar(B_HORIZONTAL)) {
		float visible = bounds.Width() + 1;
		float max = widest - visible;
		bar->SetRange(0, max > 0 ? max : 0);
		bar->SetProportion(widest > 0 ? (visible < widest ? visible / widest : 1) : 1);
		bar->SetSteps(10, visible);
	}
	// Content that shrank below the scrolled position pulls the view back.
	float maxTop = total - (bounds.Height() + 1);
	if (maxTop < 0)
		maxTop = 0;
	if (bounds.top > maxTop)
		BView::ScrollTo(BPoint(bounds.left, maxTop));
}

bool
BListView::AddItem(BListItem* item)
{
	return AddItem(item, CountItems());
}

bool
BListView::AddItem(BListItem* item, int32 atIndex)
{
	if (item == NULL || !fList.AddItem(item, atIndex))
		return false;
	BFont font;
	GetFont(&font);
	item->Update(this, &font);
	if (fAnchor >= atIndex)
		fAnchor++;
	if (fLastSelected >= atIndex)
		fLastSelected++;
	FixupScrollBar();
	Invalidate();
	return true;
}

bool
BListView::AddList(BList* newItems)
{
	return AddList(newItems, CountItems());
}

bool
BListView::AddList(BList* newItems, int32 atIndex)
{
	if (newItems == NULL)
		return false;
	// The bars and the row tops are worked out once for the whole list, not once per item:
	// a long list grows in time linear in what it gets.
	BFont font;
	GetFont(&font);
	int32 added = 0;
	bool ok = true;
	for (int32 i = 0; i < newItems->CountItems(); i++) {
		BListItem* item = (BListItem*)newItems->ItemAt(i);
		if (item == NULL || !fList.AddItem(item, atIndex + i)) {
			ok = false;
			break;
		}
		item->Update(this, &font);
		added++;
	}
	if (added > 0) {
		if (fAnchor >= atIndex)
			fAnchor += added;
		if (fLastSelected >= atIndex)
			fLastSelected += added;
		FixupScrollBar();
		Invalidate();
	}
	return ok;
}

bool
BListView::RemoveItem(BListItem* item)
{
	int32 index = IndexOf(item);
	return index >= 0 && RemoveItem(index) != NULL;
}

BListItem*
BListView::RemoveItem(int32 index)
{
	BListItem* item = (BListItem*)fList.RemoveItem(index);
	if (item == NULL)
		return NULL;
	bool wasSelected = item->IsSelected();
	item->Deselect();
	if (fAnchor == index)
		fAnchor = -1;
	else if (fAnchor > index)
		fAnchor--;
	if (fLastSelected == index)
		fLastSelected = -1;
	else if (fLastSelected > index)
		fLastSelected--;
	FixupScrollBar();
	Invalidate();
	if (wasSelected)
		_Notify();
	return item;
}

bool
BListView::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || count < 0 || index + count > CountItems())
		return false;
	for (int32 i = 0; i < count; i++)
		RemoveItem(index);
	return true;
}

void
BListView::SetSelectionMessage(BMessage* message)
{
	delete fSelectionMessage;
	fSelectionMessage = message;
}

void
BListView::SetInvocationMessage(BMessage* message)
{
	SetMessage(message);
}

uint32
BListView::SelectionCommand() const
{
	return fSelectionMessage ? fSelectionMessage->what : 0;
}

void
BListView::SetListType(list_view_type type)
{
	if (fListType == B_MULTIPLE_SELECTION_LIST && type == B_SINGLE_SELECTION_LIST) {
		int32 keep = CurrentSelection();
		if (keep >= 0)
			DeselectExceptFor(keep);
	}
	fListType = type;
}

BListItem*
BListView::ItemAt(int32 index) const
{
	return (BListItem*)fList.ItemAt(index);
}

int32
BListView::IndexOf(BListItem* item) const
{
	return fList.IndexOf(item);
}

BListItem*
BListView::FirstItem() const
{
	return (BListItem*)fList.FirstItem();
}

BListItem*
BListView::LastItem() const
{
	return (BListItem*)fList.LastItem();
}

bool
BListView::HasItem(BListItem* item) const
{
	return fList.HasItem(item);
}

int32
BListView::CountItems() const
{
	return fList.CountItems();
}

void
BListView::MakeEmpty()
{
	bool hadSelection = CurrentSelection() >= 0;
	for (int32 i = 0; i < CountItems(); i++)
		ItemAt(i)->Deselect();
	fList.MakeEmpty();
	fAnchor = fLastSelected = -1;
	FixupScrollBar();
	Invalidate();
	if (hadSelection)
		_Notify();
}

bool
BListView::IsEmpty() const
{
	return fList.IsEmpty();
}

const BListItem**
BListView::Items() const
{
	return (const BListItem**)fList.Items();
}

void
BListView::InvalidateItem(int32 index)
{
	BRect frame = ItemFrame(index);
	if (frame.IsValid())
		Invalidate(frame);
}

void
BListView::ScrollToSelection()
{
	int32 index = fLastSelected >= 0 ? fLastSelected : CurrentSelection();
	if (index < 0)
		return;
	BRect frame = ItemFrame(index);
	BRect bounds = Bounds();
	if (frame.top < bounds.top)
		ScrollTo(BPoint(bounds.left, frame.top));
	else if (frame.bottom > bounds.bottom)
		ScrollTo(BPoint(bounds.left, frame.bottom - bounds.Height()));
}

void
BListView::Select(int32 index, bool extend)
{
	_Select(index, index, extend, true);
}

void
BListView::Select(int32 from, int32 to, bool extend)
{
	_Select(from, to, extend, true);
}

void
BListView::_Select(int32 from, int32 to, bool extend, bool notify)
{
	int32 count = CountItems();
	if (from < 0 || from >= count)
		return;
	if (to >= count)
		to = count - 1;
	if (to < from)
		to = from;
	if (fListType == B_SINGLE_SELECTION_LIST) {
		to = from;
		extend = false;
	}
	bool changed = false;
	if (!extend) {
		for (int32 i = 0; i < count; i++) {
			if ((i < from || i > to) && ItemAt(i)->IsSelected()) {
				ItemAt(i)->Deselect();
				InvalidateItem(i);
				changed = true;
			}
		}
	}
	for (int32 i = from; i <= to; i++) {
		if (!ItemAt(i)->IsSelected()) {
			ItemAt(i)->Select();
			InvalidateItem(i);
			changed = true;
		}
	}
	fAnchor = from;
	fLastSelected = to;
	if (changed && notify)
		_Notify();
}

bool
BListView::IsItemSelected(int32 index) const
{
	BListItem* item = ItemAt(index);
	return item && item->IsSelected();
}

int32
BListView::CurrentSelection(int32 index) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->IsSelected()) {
			if (index == 0)
				return i;
			index--;
		}
	}
	return -1;
}

void
BListView::_Notify()
{
	SelectionChanged();
	if (fSelectionMessage) {
		BMessage message(*fSelectionMessage);
		message.AddInt64("when", system_time());
		message.AddPointer("source", this);
		for (int32 i = 0; i < CountItems(); i++) {
			if (ItemAt(i)->IsSelected())
				message.AddInt32("index", i);
		}
		InvokeNotify(&message, B_CONTROL_MODIFIED);
	}
}

status_t
BListView::Invoke(BMessage* message)
{
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->IsSelected())
			copy.AddInt32("index", i);
	}
	return BInvoker::Invoke(&copy);
}

void
BListView::DeselectAll()
{
	bool changed = false;
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->IsSelected()) {
			ItemAt(i)->Deselect();
			InvalidateItem(i);
			changed = true;
		}
	}
	fAnchor = fLastSelected = -1;
	if (changed)
		_Notify();
}

void
BListView::DeselectExceptFor(int32 index)
{
	bool changed = false;
	for (int32 i = 0; i < CountItems(); i++) {
		if (i != index && ItemAt(i)->IsSelected()) {
			ItemAt(i)->Deselect();
			InvalidateItem(i);
			changed = true;
		}
	}
	if (changed)
		_Notify();
}

void
BListView::Deselect(int32 index)
{
	BListItem* item = ItemAt(index);
	if (item == NULL || !item->IsSelected())
		return;
	item->Deselect();
	InvalidateItem(index);
	_Notify();
}

void
BListView::SelectionChanged()
{
}

void
BListView::SortItems(int (*cmp)(const void*, const void*))
{
	fList.SortItems(cmp);
	_InvalidateTops();
	Invalidate();
}

bool
BListView::SwapItems(int32 a, int32 b)
{
	if (!fList.SwapItems(a, b))
		return false;
	_InvalidateTops();
	Invalidate();
	return true;
}

bool
BListView::MoveItem(int32 from, int32 to)
{
	if (!fList.MoveItem(from, to))
		return false;
	_InvalidateTops();
	Invalidate();
	return true;
}

bool
BListView::ReplaceItem(int32 index, BListItem* item)
{
	if (item == NULL || !fList.ReplaceItem(index, item))
		return false;
	BFont font;
	GetFont(&font);
	item->Update(this, &font);
	FixupScrollBar();
	Invalidate();
	return true;
}

void
BListView::DoForEach(bool (*func)(BListItem* item))
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fList.CountItems(); i++) {
		if (func((BListItem*)fList.ItemAt(i)))
			break;
	}
}

void
BListView::DoForEach(bool (*func)(BListItem* item, void* data), void* data)
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fList.CountItems(); i++) {
		if (func((BListItem*)fList.ItemAt(i), data))
			break;
	}
}
