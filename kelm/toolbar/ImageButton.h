// A flat 24 x 24 push button showing a 16 x 16 picture: a raised frame while the mouse hovers
// over it, a sunken one while it is pressed; a release over it posts its message to the window.
#ifndef KELM_IMAGE_BUTTON_H
#define KELM_IMAGE_BUTTON_H

#include <View.h>

class BBitmap;
class BMessage;

class ImageButton : public BView
{
public:
	// Takes ownership of bitmap and message.
	ImageButton(const char* name, BBitmap* bitmap, BMessage* message, rgb_color background);
	virtual ~ImageButton();

	virtual void MessageReceived(BMessage* message);
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);

	void DrawShinyEdge(bool pressed);
	void DrawOutsideEdge();

	const BBitmap* Bitmap() const { return fBitmap; }
	const BMessage* Message() const { return fMessage; }

private:
	BBitmap* fBitmap;
	BMessage* fMessage;
	rgb_color fBackground;
	bool fIgnoreClicks;
	bool fReleaseHover;
};

#endif // KELM_IMAGE_BUTTON_H
