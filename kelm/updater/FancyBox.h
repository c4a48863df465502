// The light grey, raised background of the progress window.
#ifndef KELM_FANCY_BOX_H
#define KELM_FANCY_BOX_H

#include <View.h>

class FancyBox : public BView
{
public:
	FancyBox();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
};

#endif // KELM_FANCY_BOX_H
