#include <ListItem.h>

#include <Font.h>
#include <View.h>
#include <Window.h>

#include "interface/ControlLook.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

BListItem::BListItem(uint32 outlineLevel, bool expanded)
	: fWidth(0), fHeight(0), fLevel(outlineLevel), fSelected(false), fEnabled(true),
	  fExpanded(expanded), fHasSubitems(false)
{
}

BListItem::~BListItem() {}

void
BListItem::Update(BView* owner, const BFont* font)
{
	font_height fh;
	font->GetHeight(&fh);
	fHeight = ceilf(fh.ascent) + ceilf(fh.descent) + ceilf(fh.leading) + 3;
	if (owner)
		fWidth = owner->Bounds().Width();
}

BStringItem::BStringItem(const char* text, uint32 outlineLevel, bool expanded)
	: BListItem(outlineLevel, expanded), fText(text ? strdup(text) : NULL), fBaselineOffset(0)
{
}

BStringItem::~BStringItem()
{
	free(fText);
}

void
BStringItem::DrawItem(BView* owner, BRect frame, bool complete)
{
	rgb_color low = owner->LowColor();
	if (IsSelected()) {
		bool focused = owner->IsFocus() && owner->Window() && owner->Window()->IsActive();
		BPrivate::ControlLook::DrawListSelection(owner, frame, focused);
	} else if (complete) {
		owner->SetHighColor(low);
		owner->FillRect(frame);
	}
	if (fText) {
		font_height fh;
		owner->GetFontHeight(&fh);
		float textHeight = ceilf(fh.ascent) + ceilf(fh.descent);
		float baseline = floorf(frame.top + (frame.Height() + 1 - textHeight) / 2 + ceilf(fh.ascent)) - 1;
		owner->SetDrawingMode(B_OP_OVER);
		owner->SetHighColor(IsEnabled() ? make_color(0, 0, 0) : make_color(140, 140, 140));
		owner->DrawString(fText, BPoint(frame.left + 4, baseline));
		owner->SetDrawingMode(B_OP_COPY);
	}
	owner->SetLowColor(low);
}

void
BStringItem::SetText(const char* text)
{
	free(fText);
	fText = text ? strdup(text) : NULL;
}

void
BStringItem::Update(BView* owner, const BFont* font)
{
	BListItem::Update(owner, font);
	if (fText)
		SetWidth(font->StringWidth(fText) + 8);
}
