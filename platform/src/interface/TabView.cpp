#include <TabView.h>

#include <List.h>
#include <Window.h>

#include "interface/ControlLook.h"

#include "interface/ArchiveFields.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

using BPrivate::ControlLook;

// #pragma mark - BTab

BTab::BTab(BView* tabView)
	: fView(tabView), fLabel(NULL), fSelected(false), fEnabled(true), fFocus(false)
{
}

BTab::~BTab()
{
	if (fView != NULL) {
		if (fView->Parent() != NULL)
			fView->RemoveSelf();
		delete fView;
	}
	free(fLabel);
}

const char*
BTab::Label() const
{
	if (fLabel != NULL)
		return fLabel;
	return fView ? fView->Name() : NULL;
}

void
BTab::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = label ? strdup(label) : NULL;
}

bool BTab::IsSelected() const { return fSelected; }

void
BTab::Select(BView* owner)
{
	if (fView != NULL && owner != NULL && fView->Parent() != owner) {
		if (fView->Parent() != NULL)
			fView->RemoveSelf();
		owner->AddChild(fView);
	}
	fSelected = true;
}

void
BTab::Deselect()
{
	if (fView != NULL && fView->Parent() != NULL)
		fView->RemoveSelf();
	fSelected = false;
}

void BTab::SetEnabled(bool enabled) { fEnabled = enabled; }
bool BTab::IsEnabled() const { return fEnabled; }
void BTab::MakeFocus(bool inFocus) { fFocus = inFocus; }
bool BTab::IsFocus() const { return fFocus; }

void
BTab::SetView(BView* view)
{
	if (view == fView)
		return;
	BView* owner = fView ? fView->Parent() : NULL;
	if (fView != NULL) {
		if (owner != NULL)
			fView->RemoveSelf();
		delete fView;
	}
	fView = view;
	if (fSelected && owner != NULL && fView != NULL)
		owner->AddChild(fView);
}

BView* BTab::View() const { return fView; }

void
BTab::DrawFocusMark(BView* owner, BRect frame)
{
	float width = owner->StringWidth(Label() ? Label() : "");
	float x = floorf((frame.left + frame.right - width) / 2);
	ControlLook::DrawFocusLine(owner, BPoint(x, frame.bottom - 4), BPoint(x + width, frame.bottom - 4));
}

void
BTab::DrawLabel(BView* owner, BRect frame)
{
	ControlLook::DrawLabel(owner, Label(), frame, B_ALIGN_CENTER,
		fEnabled ? 0 : ControlLook::kDisabled);
}

void
BTab::DrawTab(BView* owner, BRect frame, tab_position, bool)
{
	owner->PushState();
	rgb_color panel = ControlLook::Panel();
	// The selected tab stands a little higher and joins the box below it.
	BRect tab = frame;
	if (!fSelected)
		tab.top += 2;
	owner->SetHighColor(fSelected ? panel : make_color(200, 200, 200));
	owner->FillRect(BRect(tab.left + 1, tab.top + 1, tab.right - 1, tab.bottom));
	owner->SetHighColor(255, 255, 255);
	owner->StrokeLine(BPoint(tab.left, tab.bottom), BPoint(tab.left, tab.top + 2));
	owner->StrokeLine(BPoint(tab.left + 2, tab.top), BPoint(tab.right - 2, tab.top));
	owner->StrokeLine(BPoint(tab.left + 1, tab.top + 1), BPoint(tab.left + 1, tab.top + 1));
	owner->SetHighColor(96, 96, 96);
	owner->StrokeLine(BPoint(tab.right, tab.top + 2), BPoint(tab.right, tab.bottom));
	owner->StrokeLine(BPoint(tab.right - 1, tab.top + 1), BPoint(tab.right - 1, tab.top + 1));
	owner->PopState();
	DrawLabel(owner, BRect(tab.left + 4, tab.top, tab.right - 4, tab.bottom));
}

// #pragma mark - BTabView

BTabView::BTabView(BRect frame, const char* name, button_width width, uint32 resizingMode,
	uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  fTabs(new BList),
	  fContainer(NULL),
	  fSelection(-1),
	  fFocus(-1),
	  fWidth(width),
	  fTabHeight(0)
{
	SetViewColor(ControlLook::Panel());
	font_height fh;
	GetFontHeight(&fh);
	fTabHeight = ceilf(fh.ascent) + ceilf(fh.descent) + 8;
	fContainer = new BView(_ContainerFrame(), "view container", B_FOLLOW_ALL, 0);
	fContainer->SetViewColor(ControlLook::Panel());
	AddChild(fContainer);
}

BTabView::~BTabView()
{
	for (int32 i = 0; i < fTabs->CountItems(); i++)
		delete (BTab*)fTabs->ItemAt(i);
	delete fTabs;
}

BRect
BTabView::_ContainerFrame() const
{
	BRect bounds = Bounds();
	return BRect(bounds.left + 3, bounds.top + fTabHeight + 3, bounds.right - 3,
		bounds.bottom - 3);
}

void
BTabView::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (fSelection < 0 && CountTabs() > 0)
		Select(0);
}

void
BTabView::FrameResized(float width, float height)
{
	BView::FrameResized(width, height);
	Invalidate();
}

void
BTabView::AddTab(BView* target, BTab* tab)
{
	if (tab == NULL)
		tab = new BTab(target);
	else if (target != NULL)
		tab->SetView(target);
	fTabs->AddItem(tab);
	if (CountTabs() == 1) {
		Select(0);
		fFocus = 0;
	}
	Invalidate();
}

BTab*
BTabView::RemoveTab(int32 index)
{
	BTab* tab = (BTab*)fTabs->ItemAt(index);
	if (tab == NULL)
		return NULL;
	tab->Deselect();
	fTabs->RemoveItem(index);
	if (index == fSelection) {
		fSelection = -1;
		if (CountTabs() > 0)
			Select(index < CountTabs() ? index : CountTabs() - 1);
	} else if (index < fSelection) {
		fSelection--;
	}
	if (fFocus >= CountTabs())
		fFocus = CountTabs() - 1;
	Invalidate();
	return tab;
}

BTab* BTabView::TabAt(int32 index) const { return (BTab*)fTabs->ItemAt(index); }
int32 BTabView::CountTabs() const { return fTabs->CountItems(); }

void
BTabView::Select(int32 index)
{
	BTab* tab = TabAt(index);
	if (tab == NULL || index == fSelection)
		return;
	if (BTab* old = TabAt(fSelection))
		old->Deselect();
	tab->Select(fContainer);
	fSelection = index;
	Invalidate();
}

int32 BTabView::Selection() const { return fSelection; }

void
BTabView::SetFocusTab(int32 index, bool focused)
{
	if (BTab* old = TabAt(fFocus))
		old->MakeFocus(false);
	if (TabAt(index) == NULL)
		return;
	fFocus = index;
	TabAt(index)->MakeFocus(focused);
	Invalidate();
}

int32 BTabView::FocusTab() const { return fFocus; }

void
BTabView::SetTabWidth(button_width width)
{
	fWidth = width;
	Invalidate();
}

button_width BTabView::TabWidth() const { return fWidth; }

void
BTabView::SetTabHeight(float height)
{
	if (height < 1)
		return;
	fTabHeight = roundf(height);
	BRect frame = _ContainerFrame();
	fContainer->MoveTo(frame.LeftTop());
	fContainer->ResizeTo(frame.Width(), frame.Height());
	Invalidate();
}

float BTabView::TabHeight() const { return fTabHeight; }

float
BTabView::_TabWidth(int32 index) const
{
	auto labelWidth = [this](int32 i) {
		BTab* tab = TabAt(i);
		return ceilf(StringWidth(tab && tab->Label() ? tab->Label() : "")) + 20;
	};
	switch (fWidth) {
		case B_WIDTH_FROM_LABEL:
			return labelWidth(index);
		case B_WIDTH_FROM_WIDEST: {
			float widest = 0;
			for (int32 i = 0; i < CountTabs(); i++)
				widest = fmaxf(widest, labelWidth(i));
			return widest;
		}
		default:
			return fmaxf(100, labelWidth(index));
	}
}

BRect
BTabView::TabFrame(int32 index) const
{
	if (index < 0 || index >= CountTabs())
		return BRect();
	float x = 6;
	for (int32 i = 0; i < index; i++)
		x += _TabWidth(i);
	return BRect(x, 0, x + _TabWidth(index) - 1, fTabHeight);
}

void
BTabView::Draw(BRect)
{
	DrawBox(TabFrame(fSelection));
	DrawTabs();
}

BRect
BTabView::DrawBox(BRect selected)
{
	BRect box(Bounds().left, fTabHeight, Bounds().right, Bounds().bottom);
	PushState();
	SetHighColor(255, 255, 255);
	StrokeLine(box.LeftBottom(), box.LeftTop());
	if (selected.IsValid()) {
		StrokeLine(box.LeftTop(), BPoint(selected.left, box.top));
		StrokeLine(BPoint(selected.right, box.top), box.RightTop());
	} else {
		StrokeLine(box.LeftTop(), box.RightTop());
	}
	SetHighColor(96, 96, 96);
	StrokeLine(box.RightTop(), box.RightBottom());
	StrokeLine(box.RightBottom(), box.LeftBottom());
	PopState();
	return box;
}

void
BTabView::DrawTabs()
{
	bool focused = IsFocus() && Window() && Window()->IsActive();
	for (int32 i = 0; i < CountTabs(); i++) {
		BTab* tab = TabAt(i);
		BRect frame = TabFrame(i);
		tab->DrawTab(this, frame,
			i == fSelection ? B_TAB_FRONT : i == 0 ? B_TAB_FIRST : B_TAB_ANY);
		if (focused && i == fFocus)
			tab->DrawFocusMark(this, frame);
	}
}

void
BTabView::MouseDown(BPoint where)
{
	for (int32 i = 0; i < CountTabs(); i++) {
		if (!TabFrame(i).Contains(where))
			continue;
		if (TabAt(i)->IsEnabled()) {
			Select(i);
			SetFocusTab(i, true);
		}
		return;
	}
	BView::MouseDown(where);
}

void
BTabView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && CountTabs() > 0) {
		int32 focus = fFocus < 0 ? fSelection : fFocus;
		switch (bytes[0]) {
			case B_LEFT_ARROW:
			case B_RIGHT_ARROW: {
				int32 step = bytes[0] == B_LEFT_ARROW ? -1 : 1;
				int32 count = CountTabs();
				int32 next = focus;
				// Disabled tabs are skipped.
				for (int32 n = 0; n < count; n++) {
					next = (next + step + count) % count;
					if (TabAt(next)->IsEnabled())
						break;
				}
				SetFocusTab(next, true);
				return;
			}
			case B_SPACE:
			case B_ENTER:
				if (TabAt(focus) && TabAt(focus)->IsEnabled())
					Select(focus);
				return;
		}
	}
	BView::KeyDown(bytes, numBytes);
}

void
BTabView::MakeFocus(bool focused)
{
	BView::MakeFocus(focused);
	if (focused && fFocus < 0)
		fFocus = fSelection;
	Invalidate();
}

BView* BTabView::ContainerView() const { return fContainer; }

BView*
BTabView::ViewForTab(int32 index) const
{
	BTab* tab = TabAt(index);
	return tab ? tab->View() : NULL;
}

using namespace BPrivate;

BTab::BTab(BMessage* archive)
	: BArchivable(archive), fView(NULL), fLabel(NULL), fSelected(false),
	  fEnabled(!ArchiveBool(archive, "_disable", false)), fFocus(false)
{
	SetLabel(ArchiveString(archive, "_label"));
}

BArchivable*
BTab::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BTab"))
		return NULL;
	return new BTab(archive);
}

status_t
BTab::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	if (status == B_OK && fLabel != NULL)
		status = into->AddString("_label", fLabel);
	if (status == B_OK && !fEnabled)
		status = into->AddBool("_disable", true);
	return status;
}

namespace {

button_width
archived_width(BMessage* archive)
{
	int32 width = ArchiveInt32(archive, "_but_width", B_WIDTH_AS_USUAL);
	return width == B_WIDTH_FROM_WIDEST || width == B_WIDTH_FROM_LABEL
		? (button_width)width : B_WIDTH_AS_USUAL;
}

} // namespace

// The container is made afresh; the tabs and their views come from the archive.
BTabView::BTabView(BMessage* archive)
	: BTabView(ArchiveFrame(archive), ArchiveString(archive, "_name"), archived_width(archive),
		  (uint32)ArchiveInt32(archive, "_resize_mode", B_FOLLOW_ALL),
		  (uint32)ArchiveInt32(archive, "_flags",
			  B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS
				  | B_NAVIGABLE))
{
	float height = ArchiveFloat(archive, "_high", 0);
	if (height >= 1 && height <= 1000)
		SetTabHeight(height);
	BMessage tabArchive;
	for (int32 i = 0; archive != NULL && archive->FindMessage("_l_items", i, &tabArchive) == B_OK;
		 i++) {
		BArchivable* object = instantiate_object(&tabArchive);
		BTab* tab = dynamic_cast<BTab*>(object);
		if (tab == NULL) {
			delete object;
			tab = new BTab;
		}
		BView* view = NULL;
		BMessage viewArchive;
		if (archive->FindMessage("_view_list", i, &viewArchive) == B_OK) {
			object = instantiate_object(&viewArchive);
			view = dynamic_cast<BView*>(object);
			if (view == NULL)
				delete object;
		}
		AddTab(view, tab);
	}
	Select(ArchiveInt32(archive, "_sel", 0));
}

BArchivable*
BTabView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BTabView"))
		return NULL;
	return new BTabView(archive);
}

status_t
BTabView::Archive(BMessage* into, bool deep) const
{
	// The container is part of the tab view itself, not archived as a child.
	status_t status = BView::Archive(into, false);
	if (status == B_OK)
		status = into->AddInt32("_but_width", fWidth);
	if (status == B_OK)
		status = into->AddFloat("_high", fTabHeight);
	if (status == B_OK)
		status = into->AddInt32("_sel", fSelection);
	for (int32 i = 0; deep && status == B_OK && i < CountTabs(); i++) {
		BTab* tab = TabAt(i);
		BMessage tabArchive;
		status = tab->Archive(&tabArchive, true);
		if (status == B_OK)
			status = into->AddMessage("_l_items", &tabArchive);
		// An empty archive keeps the views in step with the tabs.
		BMessage viewArchive;
		if (status == B_OK && tab->View() != NULL)
			status = tab->View()->Archive(&viewArchive, true);
		if (status == B_OK)
			status = into->AddMessage("_view_list", &viewArchive);
	}
	return status;
}
