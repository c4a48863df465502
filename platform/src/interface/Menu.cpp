#include <Menu.h>

#include <Message.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Window.h>

#include "interface/ControlLook.h"
#include "interface/MenuTracker.h"
#include "interface/WindowPrivate.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

using BPrivate::ControlLook;
using BPrivate::MenuTracker;

namespace {

const float kColumnItemPadding = 6;
const float kRowItemPadding = 6;
const float kSeparatorHeight = 8;
const float kBorder = 2;

BMenuItem*
find_shortcut(BMenu* menu, uint32 key, uint32 modifiers)
{
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		uint32 itemModifiers = 0;
		char shortcut = item->Shortcut(&itemModifiers);
		if (shortcut && (uint32)tolower((uint8)shortcut) == key
			&& (itemModifiers & (B_COMMAND_KEY | B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY))
				== modifiers)
			return item;
		if (item->Submenu()) {
			if (BMenuItem* found = find_shortcut(item->Submenu(), key, modifiers))
				return found;
		}
	}
	return NULL;
}

// The window's key menu bar takes Command-key presses that match one of its items, and F10,
// which opens its first menu for the arrow keys.
bool
menu_shortcut(BWindow* window, BMenuBar* bar, BMessage* keyDown)
{
	int32 modifiers = 0, rawChar = 0, keyCode = 0;
	keyDown->FindInt32("modifiers", &modifiers);
	if (keyDown->FindInt32("key", &keyCode) == B_OK && keyCode == B_F10_KEY
		&& !(modifiers & B_COMMAND_KEY)) {
		if (!bar->IsEnabled() || bar->IsHidden())
			return false;
		MenuTracker::StartFromBar(bar, BPoint(-1, -1), true);
		return true;
	}
	if (keyDown->FindInt32("raw_char", &rawChar) != B_OK || rawChar == 0) {
		const char* bytes = NULL;
		if (keyDown->FindString("bytes", &bytes) == B_OK && bytes)
			rawChar = (uint8)bytes[0];
	}
	uint32 key = (uint32)tolower(rawChar);
	uint32 mask = (uint32)modifiers & (B_COMMAND_KEY | B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY);
	window->MenusBeginning();
	BMenuItem* item = find_shortcut(bar, key, mask);
	bool taken = false;
	if (item) {
		// A disabled item swallows its shortcut without doing anything.
		if (item->IsEnabled() && item->Submenu() == NULL)
			item->Invoke();
		taken = true;
	}
	window->MenusEnded();
	return taken;
}

struct InstallHooks {
	InstallHooks()
	{
		BPrivate::InterfaceHooks::menuShortcut = menu_shortcut;
		BPrivate::InterfaceHooks::inputFilter = MenuTracker::FilterInput;
	}
} sInstallHooks;

} // namespace

BMenu::BMenu(const char* name, menu_layout layout)
	: BView(BRect(0, 0, 10, 10), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
	  fLayout(layout), fResizeToFit(true)
{
	_Init();
}

BMenu::BMenu(const char* name, float width, float height)
	: BView(BRect(0, 0, width, height), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
	  fLayout(B_ITEMS_IN_MATRIX), fResizeToFit(false)
{
	_Init();
	fPreferredWidth = width;
	fPreferredHeight = height;
}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout,
	bool resizeToFit)
	: BView(frame, name, resizingMode, flags), fLayout(layout), fResizeToFit(resizeToFit)
{
	_Init();
}

void
BMenu::_Init()
{
	fSuper = NULL;
	fSuperitem = NULL;
	fMaxContentWidth = 0;
	fPreferredWidth = 0;
	fPreferredHeight = 0;
	fSelected = -1;
	fEnabled = true;
	fRadioMode = false;
	fTriggers = true;
	fLabelFromMarked = false;
	fLayoutValid = false;
	fMatrixSize = false;
	fFieldBar = false;
	SetViewColor(B_TRANSPARENT_COLOR);
	SetLowColor(make_color(224, 224, 224));
	SetFont(be_plain_font);
}

BMenu::~BMenu()
{
	if (MenuTracker::IsTracking())
		MenuTracker::CloseAll();
	RemoveItems(0, CountItems(), true);
	if (fSuperitem)
		fSuperitem->fSubmenu = NULL;
}

void
BMenu::AttachedToWindow()
{
	_Relayout();
}

void
BMenu::DetachedFromWindow()
{
}

void
BMenu::InvalidateLayout()
{
	fLayoutValid = false;
	_Relayout();
}

void
BMenu::_Relayout()
{
	font_height fh;
	GetFontHeight(&fh);
	float textHeight = ceilf(fh.ascent) + ceilf(fh.descent);
	int32 count = CountItems();
	if (fLayout == B_ITEMS_IN_ROW) {
		float x = kBorder;
		float height = textHeight + 2 * kRowItemPadding - 2;
		for (int32 i = 0; i < count; i++) {
			BMenuItem* item = ItemAt(i);
			float w, h;
			item->GetContentSize(&w, &h);
			float width = w + 16;
			item->fFrame = BRect(x, 1, x + width - 1, height);
			if (fFieldBar)
				item->fFrame = Bounds();
			x += width;
		}
		fPreferredWidth = x + kBorder;
		fPreferredHeight = height + 2;
	} else if (fLayout == B_ITEMS_IN_COLUMN) {
		float y = kBorder;
		float maxWidth = 0;
		bool anyShortcut = false, anySubmenu = false;
		float shortcutWidth = 0;
		for (int32 i = 0; i < count; i++) {
			BMenuItem* item = ItemAt(i);
			float w, h;
			item->GetContentSize(&w, &h);
			if (w > maxWidth)
				maxWidth = w;
			if (item->fShortcut) {
				anyShortcut = true;
				BString label = ControlLook::ShortcutLabel((uint8)item->fShortcut, item->fModifiers);
				float sw = ceilf(StringWidth(label.String()));
				if (sw > shortcutWidth)
					shortcutWidth = sw;
			}
			if (item->fSubmenu)
				anySubmenu = true;
		}
		float width = 17 + maxWidth + 12;
		if (anyShortcut)
			width += 24 + shortcutWidth;
		if (anySubmenu)
			width += 14;
		if (fMaxContentWidth > 0 && width > fMaxContentWidth)
			width = fMaxContentWidth;
		if (width < 60)
			width = 60;
		// A pop-up of a field is at least as wide as the field's box.
		if (fSuperitem && fSuperitem->fSuper && fSuperitem->fSuper->fFieldBar) {
			float fieldWidth = fSuperitem->fFrame.Width() + 1 - 2 * kBorder;
			if (width < fieldWidth)
				width = fieldWidth;
		}
		for (int32 i = 0; i < count; i++) {
			BMenuItem* item = ItemAt(i);
			float h = dynamic_cast<BSeparatorItem*>(item) ? kSeparatorHeight
														: textHeight + 2 * kColumnItemPadding - 2;
			item->fFrame = BRect(kBorder, y, kBorder + width - 1, y + h - 1);
			y += h;
		}
		if (count == 0)
			y += textHeight;
		fPreferredWidth = width + 2 * kBorder - 1;
		fPreferredHeight = y + kBorder - 1;
	} else if (!fMatrixSize) {
		// Matrix: the items keep the frames they were added with.
		float right = 0, bottom = 0;
		for (int32 i = 0; i < count; i++) {
			BRect frame = ItemAt(i)->fFrame;
			if (frame.right > right)
				right = frame.right;
			if (frame.bottom > bottom)
				bottom = frame.bottom;
		}
		if (fResizeToFit) {
			fPreferredWidth = right + kBorder;
			fPreferredHeight = bottom + kBorder;
		}
	}
	fLayoutValid = true;
}

BRect
BMenu::_ItemsBounds() const
{
	return BRect(0, 0, fPreferredWidth, fPreferredHeight);
}

void
BMenu::Draw(BRect updateRect)
{
	if (!fLayoutValid)
		_Relayout();
	ControlLook::DrawMenuBackground(this, Bounds());
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (item->fFrame.Intersects(updateRect))
			item->Draw();
	}
}

void
BMenu::MouseDown(BPoint)
{
}

void
BMenu::KeyDown(const char* bytes, int32 numBytes)
{
	BView::KeyDown(bytes, numBytes);
}

void
BMenu::MessageReceived(BMessage* message)
{
	if (message->what == BPrivate::kMsgMenuTrackEvent) {
		MenuTracker::HandleForwarded(this, message);
		return;
	}
	BView::MessageReceived(message);
}

void
BMenu::GetPreferredSize(float* width, float* height)
{
	if (!fLayoutValid)
		_Relayout();
	if (width)
		*width = fPreferredWidth;
	if (height)
		*height = fPreferredHeight;
}

void
BMenu::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void
BMenu::SetFont(const BFont* font, uint32 mask)
{
	BView::SetFont(font, mask);
	fLayoutValid = false;
	if (fItems.CountItems())
		_Relayout();
	Invalidate();
}

bool
BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}

bool
BMenu::AddItem(BMenuItem* item, int32 index)
{
	if (item == NULL || item->fSuper != NULL || index < 0 || index > CountItems())
		return false;
	if (!fItems.AddItem(item, index))
		return false;
	item->fSuper = this;
	if (item->fSubmenu)
		item->fSubmenu->fSuper = this;
	if (item->fMarked)
		_ItemMarked(item);
	InvalidateLayout();
	Invalidate();
	return true;
}

bool
BMenu::AddItem(BMenuItem* item, BRect frame)
{
	if (fLayout != B_ITEMS_IN_MATRIX || !AddItem(item, CountItems()))
		return false;
	item->fFrame = frame;
	InvalidateLayout();
	return true;
}

bool
BMenu::AddItem(BMenu* menu)
{
	return AddItem(menu, CountItems());
}

bool
BMenu::AddItem(BMenu* menu, int32 index)
{
	if (menu == NULL || menu->fSuperitem)
		return false;
	BMenuItem* item = new BMenuItem(menu);
	if (!AddItem(item, index)) {
		item->fSubmenu = NULL;
		menu->fSuperitem = NULL;
		delete item;
		return false;
	}
	return true;
}

bool
BMenu::AddList(BList* list, int32 index)
{
	if (list == NULL)
		return false;
	for (int32 i = 0; i < list->CountItems(); i++) {
		if (!AddItem((BMenuItem*)list->ItemAt(i), index + i))
			return false;
	}
	return true;
}

bool
BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem());
}

bool
BMenu::RemoveItem(BMenuItem* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	return RemoveItem(index) != NULL;
}

BMenuItem*
BMenu::RemoveItem(int32 index)
{
	BMenuItem* item = (BMenuItem*)fItems.RemoveItem(index);
	if (item == NULL)
		return NULL;
	item->fSuper = NULL;
	if (item->fSubmenu)
		item->fSubmenu->fSuper = NULL;
	if (fSelected == index)
		fSelected = -1;
	else if (fSelected > index)
		fSelected--;
	InvalidateLayout();
	Invalidate();
	return item;
}

bool
BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	if (index < 0 || count < 0 || index + count > CountItems())
		return false;
	for (int32 i = 0; i < count; i++) {
		BMenuItem* item = RemoveItem(index);
		if (deleteItems)
			delete item;
	}
	return true;
}

bool
BMenu::RemoveItem(BMenu* menu)
{
	int32 index = IndexOf(menu);
	if (index < 0)
		return false;
	BMenuItem* item = RemoveItem(index);
	item->fSubmenu = NULL;
	menu->fSuperitem = NULL;
	delete item;
	return true;
}

BMenuItem*
BMenu::ItemAt(int32 index) const
{
	return (BMenuItem*)fItems.ItemAt(index);
}

BMenu*
BMenu::SubmenuAt(int32 index) const
{
	BMenuItem* item = ItemAt(index);
	return item ? item->Submenu() : NULL;
}

int32
BMenu::CountItems() const
{
	return fItems.CountItems();
}

int32
BMenu::IndexOf(BMenuItem* item) const
{
	return fItems.IndexOf(item);
}

int32
BMenu::IndexOf(BMenu* menu) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->Submenu() == menu)
			return i;
	}
	return -1;
}

BMenuItem*
BMenu::FindItem(uint32 command) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (item->Message() && item->Message()->what == command)
			return item;
		if (item->Submenu()) {
			if (BMenuItem* found = item->Submenu()->FindItem(command))
				return found;
		}
	}
	return NULL;
}

BMenuItem*
BMenu::FindItem(const char* label) const
{
	if (label == NULL)
		return NULL;
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (item->Label() && strcmp(item->Label(), label) == 0)
			return item;
		if (item->Submenu()) {
			if (BMenuItem* found = item->Submenu()->FindItem(label))
				return found;
		}
	}
	return NULL;
}

status_t
BMenu::SetTargetForItems(BHandler* target)
{
	status_t result = B_OK;
	for (int32 i = 0; i < CountItems(); i++) {
		status_t status = ItemAt(i)->SetTarget(target);
		if (status != B_OK)
			result = status;
	}
	return result;
}

status_t
BMenu::SetTargetForItems(BMessenger messenger)
{
	for (int32 i = 0; i < CountItems(); i++)
		ItemAt(i)->SetTarget(messenger);
	return B_OK;
}

void
BMenu::SetEnabled(bool enabled)
{
	if (fEnabled == enabled)
		return;
	fEnabled = enabled;
	if (fSuperitem && fSuperitem->fEnabled != enabled) {
		fSuperitem->fEnabled = enabled;
		if (fSuperitem->fSuper)
			fSuperitem->fSuper->Invalidate();
	}
	Invalidate();
}

bool
BMenu::IsEnabled() const
{
	if (!fEnabled)
		return false;
	return fSuper == NULL || fSuper->IsEnabled();
}

void
BMenu::SetRadioMode(bool on)
{
	fRadioMode = on;
	if (!on)
		fLabelFromMarked = false;
}

void
BMenu::SetTriggersEnabled(bool enabled)
{
	fTriggers = enabled;
}

void
BMenu::SetMaxContentWidth(float maxWidth)
{
	fMaxContentWidth = maxWidth;
	InvalidateLayout();
}

void
BMenu::SetLabelFromMarked(bool on)
{
	fLabelFromMarked = on;
	if (on)
		fRadioMode = true;
	if (on && fSuperitem) {
		if (BMenuItem* marked = FindMarked())
			fSuperitem->SetLabel(marked->Label());
	}
}

bool
BMenu::IsLabelFromMarked()
{
	return fLabelFromMarked;
}

BMenuItem*
BMenu::FindMarked()
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->IsMarked())
			return ItemAt(i);
	}
	return NULL;
}

int32
BMenu::FindMarkedIndex()
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->IsMarked())
			return i;
	}
	return -1;
}

void
BMenu::_ItemMarked(BMenuItem* marked)
{
	if (fRadioMode) {
		for (int32 i = 0; i < CountItems(); i++) {
			BMenuItem* item = ItemAt(i);
			if (item != marked && item->fMarked) {
				item->fMarked = false;
				Invalidate(item->fFrame);
			}
		}
	}
	if (fLabelFromMarked && fSuperitem)
		fSuperitem->SetLabel(marked->Label());
}

void
BMenu::_SetSelected(int32 index)
{
	if (index == fSelected)
		return;
	BMenuItem* old = ItemAt(fSelected);
	fSelected = index;
	if (old)
		Invalidate(old->fFrame);
	if (BMenuItem* item = ItemAt(fSelected))
		Invalidate(item->fFrame);
}

BMenuItem*
BMenu::_ItemAt(BPoint where) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->fFrame.Contains(where))
			return ItemAt(i);
	}
	return NULL;
}
