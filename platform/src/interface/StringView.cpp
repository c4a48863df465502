#include <StringView.h>

#include <Message.h>

#include "interface/ArchiveFields.h"

#include <stdlib.h>
#include <string.h>

#include <math.h>

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
	uint32 flags)
	: BView(frame, name, resizingMode, flags | B_WILL_DRAW), fText(text ? strdup(text) : NULL),
	  fAlign(B_ALIGN_LEFT)
{
	SetViewUIColor(B_PANEL_BACKGROUND_COLOR);
	SetLowUIColor(B_PANEL_BACKGROUND_COLOR);
}

BStringView::~BStringView()
{
	free(fText);
}

BStringView::BStringView(BMessage* archive)
	: BView(archive), fText(NULL), fAlign(B_ALIGN_LEFT)
{
	SetFlags(Flags() | B_WILL_DRAW);
	SetLowUIColor(B_PANEL_BACKGROUND_COLOR);
	const char* text = BPrivate::ArchiveString(archive, "_text");
	fText = text != NULL ? strdup(text) : NULL;
	int32 align = BPrivate::ArchiveInt32(archive, "_align", B_ALIGN_LEFT);
	if (align == B_ALIGN_RIGHT || align == B_ALIGN_CENTER)
		fAlign = (alignment)align;
}

BArchivable*
BStringView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BStringView"))
		return NULL;
	return new BStringView(archive);
}

status_t
BStringView::Archive(BMessage* into, bool deep) const
{
	status_t status = BView::Archive(into, deep);
	if (status == B_OK && fText != NULL)
		status = into->AddString("_text", fText);
	if (status == B_OK)
		status = into->AddInt32("_align", fAlign);
	return status;
}

void
BStringView::AttachedToWindow()
{
	if (Parent() && Parent()->ViewColor() != B_TRANSPARENT_COLOR) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
}

void
BStringView::Draw(BRect)
{
	if (fText == NULL || fText[0] == 0)
		return;
	font_height fh;
	GetFontHeight(&fh);
	BRect bounds = Bounds();
	float width = StringWidth(fText);
	float x = 0;
	if (fAlign == B_ALIGN_CENTER)
		x = floorf((bounds.Width() + 1 - width) / 2);
	else if (fAlign == B_ALIGN_RIGHT)
		x = bounds.right - width;
	// The string is drawn at the bottom of the frame: its descent rests on the bottom edge, so
	// views of different fonts line up by moving them by their descents' difference.
	float y = bounds.bottom - fh.descent;
	DrawString(fText, BPoint(x, y));
}

void
BStringView::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	if (width)
		*width = ceilf(StringWidth(fText ? fText : ""));
	if (height)
		*height = ceilf(fh.ascent + fh.descent + fh.leading);
}

void
BStringView::SetFont(const BFont* font, uint32 mask)
{
	BView::SetFont(font, mask);
	Invalidate();
}

void
BStringView::SetText(const char* text)
{
	if ((text == NULL && fText == NULL) || (text && fText && strcmp(text, fText) == 0))
		return;
	free(fText);
	fText = text ? strdup(text) : NULL;
	Invalidate();
}

const char*
BStringView::Text() const
{
	return fText;
}

void
BStringView::SetAlignment(alignment flag)
{
	fAlign = flag;
	Invalidate();
}
