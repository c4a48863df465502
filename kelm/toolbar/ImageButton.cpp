#include "toolbar/ImageButton.h"

#include <Bitmap.h>
#include <Message.h>
#include <Window.h>

#include "app/Commands.h"

static const rgb_color kFrameGrey = {162, 162, 162, 255};
static const rgb_color kWhite = {255, 255, 255, 255};

ImageButton::ImageButton(const char* name, BBitmap* bitmap, BMessage* message, rgb_color background)
    : BView(BRect(0, 0, 23, 23), name, B_FOLLOW_LEFT, B_WILL_DRAW | B_SUBPIXEL_PRECISE),
      fBitmap(bitmap), fMessage(message), fBackground(background), fIgnoreClicks(false),
      fReleaseHover(false)
{
	SetViewColor(background);
}

ImageButton::~ImageButton()
{
	delete fMessage;
	delete fBitmap;
}

void ImageButton::Draw(BRect updateRect)
{
	MovePenTo(0, 0);
	SetHighColor(fBackground);
	FillRect(Bounds());
	if (fBitmap != NULL) {
		SetDrawingMode(B_OP_ALPHA);
		MovePenTo(4, 4);
		DrawBitmapAsync(fBitmap, BPoint(4, 4));
		SetDrawingMode(B_OP_COPY);
	}
	BView::Draw(updateRect);
}

void ImageButton::DrawOutsideEdge()
{
	SetHighColor(kFrameGrey);
	StrokeRect(Bounds());
}

void ImageButton::DrawShinyEdge(bool pressed)
{
	BRect b = Bounds();
	SetHighColor(kWhite);
	if (!pressed) {
		StrokeLine(BPoint(0, 0), BPoint(b.right, 0));
		StrokeLine(BPoint(0, 0), BPoint(0, b.bottom));
	} else {
		StrokeLine(BPoint(b.right, b.top), BPoint(b.right, b.bottom));
		StrokeLine(BPoint(0, b.bottom), BPoint(b.right, b.bottom));
	}
}

void ImageButton::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (Window() == NULL || !Window()->IsActive()) {
		BView::MouseMoved(where, transit, dragMessage);
		return;
	}
	BPoint location;
	uint32 buttons = 0;
	GetMouse(&location, &buttons, false);

	if (transit == B_ENTERED_VIEW) {
		fIgnoreClicks = false;
		fReleaseHover = false;
	}
	if (transit == B_ENTERED_VIEW || transit == B_INSIDE_VIEW) {
		if (buttons == 0) {
			MovePenTo(0, 0);
			DrawOutsideEdge();
			DrawShinyEdge(false);
		} else {
			MouseDown(location);
		}
	} else if (transit == B_EXITED_VIEW) {
		Invalidate(Bounds());
	}
	BView::MouseMoved(where, transit, dragMessage);
}

void ImageButton::MouseDown(BPoint where)
{
	if (fIgnoreClicks)
		return;
	SetHighColor(kFrameGrey);
	StrokeRect(Bounds());
	DrawShinyEdge(true);
	SetHighColor(fBackground);
	FillRect(Bounds().InsetByCopy(1, 1));
	if (fBitmap != NULL) {
		SetDrawingMode(B_OP_ALPHA);
		DrawBitmapAsync(fBitmap, BPoint(5, 5));
	}
	SetDrawingMode(B_OP_COPY);
	BView::MouseDown(where);
}

void ImageButton::MouseUp(BPoint where)
{
	if (!Bounds().Contains(where)) {
		// Released outside: the release belongs to the view beneath, and the button stays
		// as the pointer's leaving left it, flat.
		Invalidate(Bounds());
		BView::MouseUp(where);
		return;
	}
	Draw(Bounds());
	SetHighColor(kFrameGrey);
	StrokeRect(Bounds());
	DrawShinyEdge(false);

	if (!fIgnoreClicks) {
		Invalidate(Bounds());
		if (Window() != NULL && fMessage != NULL)
			Window()->PostMessage(fMessage, Window());
	} else {
		MouseMoved(where, B_ENTERED_VIEW, NULL);
	}
	if (!fReleaseHover)
		MouseMoved(where, B_ENTERED_VIEW, NULL);
	BView::MouseUp(where);
}

void ImageButton::MessageReceived(BMessage* message)
{
	if (message->what == IMAGEBUTTON_FOCUS) {
		bool hasFocus = false;
		message->FindBool("Has Focus", &hasFocus);
		if (hasFocus) {
			fIgnoreClicks = true;
		} else {
			fReleaseHover = true;
			Draw(Bounds());
		}
	}
	BView::MessageReceived(message);
}
