#include "storage/FileListHeader.h"

#include "interface/ControlLook.h"
#include "storage/FileListView.h"

#include <math.h>

namespace BPrivate {

FileListHeader::FileListHeader(BRect frame, FileListView* list)
	: BView(frame, "header", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_FRAME_EVENTS),
	  fList(list)
{
	SetViewColor(B_TRANSPARENT_COLOR);
}

void
FileListHeader::FrameResized(float width, float height)
{
	BView::FrameResized(width, height);
	Invalidate();
}

void
FileListHeader::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color base = make_color(232, 234, 238);
	SetHighColor(base);
	FillRect(bounds);
	SetHighColor(tint_color(base, B_DARKEN_2_TINT));
	StrokeLine(bounds.LeftBottom(), bounds.RightBottom());

	float nameLeft, sizeLeft, sizeRight, dateLeft;
	fList->GetColumns(&nameLeft, &sizeLeft, &sizeRight, &dateLeft);
	// The list sits one pixel in from our left edge, inside the scroll view's border.
	float offset = fList->Frame().left - Frame().left;
	font_height fh;
	GetFontHeight(&fh);
	float baseline = floorf((bounds.Height() + 1 - ceilf(fh.ascent) - ceilf(fh.descent)) / 2
		+ ceilf(fh.ascent));
	SetHighColor(tint_color(base, B_DARKEN_1_TINT));
	StrokeLine(BPoint(sizeLeft + offset - 8, bounds.top + 4),
		BPoint(sizeLeft + offset - 8, bounds.bottom - 4));
	StrokeLine(BPoint(dateLeft + offset - 8, bounds.top + 4),
		BPoint(dateLeft + offset - 8, bounds.bottom - 4));
	SetDrawingMode(B_OP_OVER);
	SetHighColor(64, 64, 64);
	DrawString("Name", BPoint(nameLeft + offset, baseline));
	DrawString("Size", BPoint(sizeRight + offset - StringWidth("Size"), baseline));
	DrawString("Modified", BPoint(dateLeft + offset, baseline));
	SetDrawingMode(B_OP_COPY);
}

} // namespace BPrivate
