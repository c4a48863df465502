#include <MenuItem.h>

#include <Application.h>
#include <Menu.h>
#include <Message.h>
#include <OS.h>
#include <String.h>
#include <Window.h>

#include "interface/ControlLook.h"
#include "interface/MenuTracker.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

using BPrivate::ControlLook;

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
	: BInvoker(message, NULL, NULL), fLabel(label ? strdup(label) : strdup("")), fSubmenu(NULL),
	  fSuper(NULL), fModifiers(0), fShortcut(0), fTrigger(0), fEnabled(true), fMarked(false)
{
	if (shortcut)
		SetShortcut(shortcut, modifiers);
}

BMenuItem::BMenuItem(BMenu* menu, BMessage* message)
	: BInvoker(message, NULL, NULL), fLabel(strdup(menu && menu->Name() ? menu->Name() : "")),
	  fSubmenu(menu), fSuper(NULL), fModifiers(0), fShortcut(0), fTrigger(0), fEnabled(true),
	  fMarked(false)
{
	if (menu)
		menu->fSuperitem = this;
}

BMenuItem::~BMenuItem()
{
	if (fSuper)
		fSuper->RemoveItem(this);
	free(fLabel);
	delete fSubmenu;
}

void
BMenuItem::SetLabel(const char* label)
{
	if (label && strcmp(label, fLabel) == 0)
		return;
	free(fLabel);
	fLabel = strdup(label ? label : "");
	if (fSuper) {
		fSuper->InvalidateLayout();
		fSuper->Invalidate();
	}
}

void
BMenuItem::SetEnabled(bool enabled)
{
	if (fEnabled == enabled)
		return;
	fEnabled = enabled;
	if (fSubmenu)
		fSubmenu->SetEnabled(enabled);
	if (fSuper)
		fSuper->Invalidate(fFrame);
}

bool
BMenuItem::IsEnabled() const
{
	if (!fEnabled)
		return false;
	if (fSubmenu && !fSubmenu->fEnabled)
		return false;
	return fSuper == NULL || fSuper->IsEnabled();
}

void
BMenuItem::SetMarked(bool marked)
{
	if (marked == fMarked)
		return;
	fMarked = marked;
	if (fSuper) {
		if (marked)
			fSuper->_ItemMarked(this);
		fSuper->Invalidate(fFrame);
	}
}

void
BMenuItem::SetTrigger(char trigger)
{
	fTrigger = trigger;
}

void
BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	fShortcut = shortcut;
	fModifiers = shortcut ? (modifiers | B_COMMAND_KEY) : 0;
	if (fSuper) {
		fSuper->InvalidateLayout();
		fSuper->Invalidate();
	}
}

char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers)
		*modifiers = fModifiers;
	return fShortcut;
}

bool
BMenuItem::IsSelected() const
{
	return fSuper && fSuper->fSelected >= 0 && fSuper->ItemAt(fSuper->fSelected) == this;
}

BWindow*
BMenuItem::_DefaultTarget() const
{
	// The window of the menu bar (or other attached menu) at the top of the chain.
	const BMenu* menu = fSuper;
	while (menu && menu->Supermenu())
		menu = menu->Supermenu();
	if (menu && menu->Window() && !dynamic_cast<BPrivate::MenuWindow*>(menu->Window()))
		return menu->Window();
	return NULL;
}

status_t
BMenuItem::Invoke(BMessage* message)
{
	if (!IsEnabled())
		return B_ERROR;
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("index", fSuper ? fSuper->IndexOf(this) : -1);
	if (Messenger().IsValid())
		return BInvoker::Invoke(&copy);
	if (BWindow* window = _DefaultTarget())
		return window->PostMessage(&copy, NULL);
	if (be_app)
		return be_app->PostMessage(&copy);
	return B_BAD_PORT_ID;
}

void
BMenuItem::GetContentSize(float* width, float* height)
{
	BMenu* menu = fSuper;
	if (menu == NULL) {
		if (width)
			*width = 0;
		if (height)
			*height = 0;
		return;
	}
	font_height fh;
	menu->GetFontHeight(&fh);
	if (width)
		*width = ceilf(menu->StringWidth(fLabel));
	if (height)
		*height = ceilf(fh.ascent) + ceilf(fh.descent);
}

BPoint
BMenuItem::ContentLocation() const
{
	return fFrame.LeftTop();
}

void
BMenuItem::DrawContent()
{
}

void
BMenuItem::Draw()
{
	BMenu* menu = fSuper;
	if (menu == NULL)
		return;
	uint32 flags = 0;
	if (!IsEnabled())
		flags |= ControlLook::kDisabled;
	if (IsSelected())
		flags |= ControlLook::kSelected;
	if (fMarked)
		flags |= ControlLook::kMarked;
	BString shortcut;
	if (fShortcut)
		shortcut = ControlLook::ShortcutLabel((uint8)fShortcut, fModifiers);
	ControlLook::DrawMenuItem(menu, fFrame, fLabel, shortcut.String(), fSubmenu != NULL,
		menu->Layout() == B_ITEMS_IN_ROW, flags);
}

void
BMenuItem::Highlight(bool)
{
	if (fSuper)
		fSuper->Invalidate(fFrame);
}

// #pragma mark - BSeparatorItem

BSeparatorItem::BSeparatorItem() : BMenuItem("", NULL)
{
	BMenuItem::SetEnabled(false);
}

BSeparatorItem::~BSeparatorItem() {}

void
BSeparatorItem::SetEnabled(bool)
{
}

void
BSeparatorItem::GetContentSize(float* width, float* height)
{
	if (width)
		*width = 2;
	if (height)
		*height = 2;
}

void
BSeparatorItem::Draw()
{
	if (Menu())
		ControlLook::DrawMenuSeparator(Menu(), Frame());
}
