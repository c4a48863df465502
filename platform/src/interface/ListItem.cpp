#include <ListItem.h>

#include <Font.h>
#include <View.h>
#include <Window.h>

#include "interface/ArchiveFields.h"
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

namespace {
// Deeper than any real tree; keeps a damaged archive's indent on the screen's scale.
const int32 kMaxArchivedLevel = 255;
}

BListItem::BListItem(BMessage* archive)
	: BArchivable(archive), fWidth(0), fHeight(0), fLevel(0),
	  fSelected(BPrivate::ArchiveBool(archive, "_sel", false)),
	  fEnabled(!BPrivate::ArchiveBool(archive, "_disable", false)),
	  fExpanded(BPrivate::ArchiveBool(archive, "_li_expanded", true)), fHasSubitems(false)
{
	int32 level = BPrivate::ArchiveInt32(archive, "_li_outline_level", 0);
	fLevel = level < 0 ? 0 : level > kMaxArchivedLevel ? kMaxArchivedLevel : level;
}

status_t
BListItem::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	if (status == B_OK && fSelected)
		status = into->AddBool("_sel", true);
	if (status == B_OK && !fEnabled)
		status = into->AddBool("_disable", true);
	if (status == B_OK && !fExpanded)
		status = into->AddBool("_li_expanded", false);
	if (status == B_OK && fLevel != 0)
		status = into->AddInt32("_li_outline_level", (int32)fLevel);
	return status;
}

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

BStringItem::BStringItem(BMessage* archive)
	: BListItem(archive), fText(NULL), fBaselineOffset(0)
{
	const char* text = BPrivate::ArchiveString(archive, "_label");
	fText = text != NULL ? strdup(text) : NULL;
}

BArchivable*
BStringItem::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BStringItem"))
		return NULL;
	return new BStringItem(archive);
}

status_t
BStringItem::Archive(BMessage* into, bool deep) const
{
	status_t status = BListItem::Archive(into, deep);
	if (status == B_OK && fText != NULL)
		status = into->AddString("_label", fText);
	return status;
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
