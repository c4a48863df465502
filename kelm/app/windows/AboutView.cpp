#include "app/windows/AboutView.h"

#include <Bitmap.h>

AboutView::AboutView(BRect frame, const char* name)
    : BView(frame, name, B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
      fIcon(new BBitmap(BRect(0, 0, 31, 31), B_CMAP8))
{
	SetViewColor(216, 216, 216, 255);
}

AboutView::~AboutView()
{
	delete fIcon;
}

void AboutView::Draw(BRect updateRect)
{
	BRect stripe(0, 0, 54, Bounds().bottom - Bounds().top);
	if (!updateRect.Intersects(stripe))
		return;

	SetDrawingMode(B_OP_OVER);
	SetHighColor(184, 184, 184, 255);
	FillRect(BRect(0, 0, 33, Bounds().bottom - Bounds().top), B_SOLID_HIGH);
	SetHighColor(0, 0, 0, 255);
	// The icon straddles the stripe's right edge.
	DrawBitmap(fIcon, BPoint(21, 10));
}

void AboutView::SetIcon(BBitmap* icon)
{
	fIcon->SetBits(icon->Bits(), icon->BitsLength(), 0, icon->ColorSpace());
	Invalidate();
}
