#include <Box.h>

#include <stdlib.h>
#include <string.h>

#include <Message.h>

#include "interface/ArchiveFields.h"
#include "interface/ControlLook.h"

#include <math.h>

using BPrivate::ControlLook;

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border)
	: BView(frame, name, resizingMode, flags | B_WILL_DRAW | B_FRAME_EVENTS), fLabel(NULL),
	  fLabelView(NULL), fStyle(border)
{
	SetViewUIColor(B_PANEL_BACKGROUND_COLOR);
	SetLowUIColor(B_PANEL_BACKGROUND_COLOR);
	SetFont(be_bold_font);
}

BBox::~BBox()
{
	free(fLabel);
}

BBox::BBox(BMessage* archive)
	: BView(archive), fLabel(NULL), fLabelView(NULL), fStyle(B_FANCY_BORDER)
{
	SetFlags(Flags() | B_WILL_DRAW | B_FRAME_EVENTS);
	SetLowUIColor(B_PANEL_BACKGROUND_COLOR);
	SetFont(be_bold_font);
	int32 border = BPrivate::ArchiveInt32(archive, "_style", B_FANCY_BORDER);
	if (border == B_PLAIN_BORDER || border == B_NO_BORDER)
		fStyle = (border_style)border;
	BMessage labelArchive;
	if (const char* label = BPrivate::ArchiveString(archive, "_label")) {
		SetLabel(label);
	} else if (archive != NULL && archive->FindMessage("_lview", &labelArchive) == B_OK) {
		BArchivable* object = instantiate_object(&labelArchive);
		BView* view = dynamic_cast<BView*>(object);
		if (view != NULL) {
			// Where it was, ahead of the children, as SetLabel() would have left it.
			fLabelView = view;
			AddChild(view, ChildAt(0));
		} else {
			delete object;
		}
	}
}

BArchivable*
BBox::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BBox"))
		return NULL;
	return new BBox(archive);
}

status_t
BBox::Archive(BMessage* into, bool deep) const
{
	// The label view is kept apart from the children so that it comes back as the label.
	status_t status = BView::Archive(into, false);
	for (int32 i = 0; deep && status == B_OK && i < CountChildren(); i++) {
		BView* child = ChildAt(i);
		if (child == fLabelView)
			continue;
		BMessage childArchive;
		status = child->Archive(&childArchive, true);
		if (status == B_OK)
			status = into->AddMessage("_views", &childArchive);
	}
	if (status == B_OK)
		status = into->AddInt32("_style", fStyle);
	if (status == B_OK && fLabel != NULL)
		status = into->AddString("_label", fLabel);
	if (status == B_OK && fLabelView != NULL && deep) {
		BMessage labelArchive;
		status = fLabelView->Archive(&labelArchive, true);
		if (status == B_OK)
			status = into->AddMessage("_lview", &labelArchive);
	}
	return status;
}

void
BBox::AttachedToWindow()
{
	if (Parent() && Parent()->ViewColor() != B_TRANSPARENT_COLOR) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
}

float
BBox::_TopInset() const
{
	if (fLabel == NULL && fLabelView == NULL)
		return 0;
	if (fLabelView)
		return floorf(fLabelView->Bounds().Height() / 2);
	font_height fh;
	GetFontHeight(&fh);
	return floorf((ceilf(fh.ascent) + ceilf(fh.descent)) / 2);
}

void
BBox::Draw(BRect)
{
	BRect bounds = Bounds();
	BRect border = bounds;
	border.top += _TopInset();
	float gapLeft = 0, gapRight = -1;
	if (fLabel) {
		gapLeft = 6;
		gapRight = 6 + ceilf(StringWidth(fLabel)) + 5;
	} else if (fLabelView) {
		gapLeft = fLabelView->Frame().left - 1;
		gapRight = fLabelView->Frame().right + 1;
	}
	// A box one pixel high (or wide) is drawn as a rule across it.
	if (bounds.Height() < 2 || bounds.Width() < 2) {
		ControlLook::DrawBoxBorder(this, bounds, fStyle);
		return;
	}
	ControlLook::DrawBoxBorder(this, border, fStyle, gapLeft, gapRight);
	if (fLabel) {
		font_height fh;
		GetFontHeight(&fh);
		SetHighColor(0, 0, 0);
		SetLowColor(ViewColor());
		DrawString(fLabel, BPoint(9, ceilf(fh.ascent) - 1));
	}
}

void
BBox::FrameResized(float, float)
{
	Invalidate();
}

void
BBox::GetPreferredSize(float* width, float* height)
{
	float w = 8, h = 8 + _TopInset();
	if (fLabel)
		w += ceilf(StringWidth(fLabel)) + 12;
	if (width)
		*width = w;
	if (height)
		*height = h;
}

void
BBox::SetBorder(border_style border)
{
	fStyle = border;
	Invalidate();
}

void
BBox::SetLabel(const char* label)
{
	if (fLabelView) {
		fLabelView->RemoveSelf();
		delete fLabelView;
		fLabelView = NULL;
	}
	free(fLabel);
	fLabel = label ? strdup(label) : NULL;
	Invalidate();
}

status_t
BBox::SetLabel(BView* viewLabel)
{
	free(fLabel);
	fLabel = NULL;
	if (fLabelView) {
		fLabelView->RemoveSelf();
		delete fLabelView;
	}
	fLabelView = viewLabel;
	if (fLabelView) {
		fLabelView->MoveTo(10, 0);
		AddChild(fLabelView);
	}
	Invalidate();
	return B_OK;
}

BRect
BBox::InnerFrame()
{
	BRect frame = Bounds();
	float inset = fStyle == B_FANCY_BORDER ? 2 : fStyle == B_PLAIN_BORDER ? 1 : 0;
	frame.InsetBy(inset, inset);
	float top = _TopInset() * 2;
	if (top > frame.top)
		frame.top = top + 1;
	return frame;
}
