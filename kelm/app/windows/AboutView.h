// The About box's background: a grey stripe at the left with the application's icon on it.
#ifndef KELM_ABOUT_VIEW_H
#define KELM_ABOUT_VIEW_H

#include <View.h>

class BBitmap;

class AboutView : public BView
{
public:
	AboutView(BRect frame, const char* name);
	virtual ~AboutView();

	virtual void Draw(BRect updateRect);

	// Copies the bitmap's bits; the bitmap stays its owner's.
	void SetIcon(BBitmap* icon);

private:
	BBitmap* fIcon;
};

#endif // KELM_ABOUT_VIEW_H
