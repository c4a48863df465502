// A view that draws one bitmap at its origin and owns it.
#ifndef KELM_BITMAP_VIEW_H
#define KELM_BITMAP_VIEW_H

#include <View.h>

class BBitmap;

class BitmapView : public BView
{
public:
	BitmapView(BBitmap* bitmap, BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	virtual ~BitmapView();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

	BBitmap* Bitmap() const;
	// Deletes the bitmap held so far; does not redraw.
	void SetBitmap(BBitmap* bitmap);

private:
	BBitmap* fBitmap;
};

#endif // KELM_BITMAP_VIEW_H
