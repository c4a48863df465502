#include <Box.h>

#include <stdlib.h>
#include <string.h>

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
