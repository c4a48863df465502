#include "app/windows/BitmapView.h"

#include <Bitmap.h>

BitmapView::BitmapView(BBitmap* bitmap, BRect frame, const char* name, uint32 resizingMode,
                       uint32 flags)
    : BView(frame, name, resizingMode, flags), fBitmap(bitmap)
{
}

BitmapView::~BitmapView()
{
	delete fBitmap;
}

void BitmapView::AttachedToWindow()
{
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
}

void BitmapView::Draw(BRect updateRect)
{
	if (fBitmap == NULL)
		return;
	// The update rectangle is both source and destination: the bitmap sits at the origin.
	SetDrawingMode(B_OP_OVER);
	DrawBitmap(fBitmap, updateRect, updateRect);
}

void BitmapView::GetPreferredSize(float* width, float* height)
{
	if (fBitmap == NULL) {
		*width = 0;
		*height = 0;
		return;
	}
	BRect bounds = fBitmap->Bounds();
	*width = bounds.right - bounds.left;
	*height = bounds.bottom - bounds.top;
}

void BitmapView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

BBitmap* BitmapView::Bitmap() const
{
	return fBitmap;
}

void BitmapView::SetBitmap(BBitmap* bitmap)
{
	delete fBitmap;
	fBitmap = bitmap;
}
