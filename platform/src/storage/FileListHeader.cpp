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
FileListHeader::MouseDown(BPoint where)
{
	float nameLeft, sizeLeft, sizeRight, dateLeft;
	fList->GetColumns(&nameLeft, &sizeLeft, &sizeRight, &dateLeft);
	float x = where.x - (fList->Frame().left - Frame().left);
	FolderListing::sort_key key = x >= dateLeft - 8 ? FolderListing::kSortByDate
		: x >= sizeLeft - 8 ? FolderListing::kSortBySize : FolderListing::kSortByName;
	bool descending = key == fList->SortKey() ? !fList->SortsDescending() : false;
	fList->SetSort(key, descending);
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
	float sizeText = sizeRight + offset - StringWidth("Size");
	DrawString("Name", BPoint(nameLeft + offset, baseline));
	DrawString("Size", BPoint(sizeText, baseline));
	DrawString("Modified", BPoint(dateLeft + offset, baseline));
	SetDrawingMode(B_OP_COPY);

	// The sorted column's arrow: up for ascending, down for descending.
	float arrowLeft;
	switch (fList->SortKey()) {
		case FolderListing::kSortBySize:
			arrowLeft = sizeText - 14;
			break;
		case FolderListing::kSortByDate:
			arrowLeft = dateLeft + offset + StringWidth("Modified") + 6;
			break;
		default:
			arrowLeft = nameLeft + offset + StringWidth("Name") + 6;
	}
	float mid = floorf(bounds.Height() / 2);
	ControlLook::DrawArrow(this, BRect(arrowLeft, mid - 3, arrowLeft + 8, mid + 3),
		fList->SortsDescending() ? ControlLook::kDown : ControlLook::kUp,
		make_color(96, 96, 96));
}

} // namespace BPrivate
