// BPictureButton: a button drawn with pictures, one for off and one for on (and optionally
// others for when it is disabled); it acts once per click or toggles.
#ifndef _PICTURE_BUTTON_H
#define _PICTURE_BUTTON_H

#include <Control.h>
#include <Picture.h>

enum {
	B_ONE_STATE_BUTTON,
	B_TWO_STATE_BUTTON
};

class BPictureButton : public BControl {
public:
	// The pictures are copied.
	BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on,
		BMessage* message, uint32 behavior = B_ONE_STATE_BUTTON,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BPictureButton();
	// Archives add "_behave" and, where the pictures archive, the four pictures.
	BPictureButton(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);

	virtual void SetEnabledOn(BPicture* on);
	virtual void SetEnabledOff(BPicture* off);
	virtual void SetDisabledOn(BPicture* on);
	virtual void SetDisabledOff(BPicture* off);
	BPicture* EnabledOn() const;
	BPicture* EnabledOff() const;
	BPicture* DisabledOn() const;
	BPicture* DisabledOff() const;

	virtual void SetBehavior(uint32 behavior);
	uint32 Behavior() const;
	virtual void SetValue(int32 value);
	virtual status_t Invoke(BMessage* message = NULL);

private:
	static void _Replace(BPicture** slot, BPicture* picture);

	BPicture* fEnabledOff;
	BPicture* fEnabledOn;
	BPicture* fDisabledOff;
	BPicture* fDisabledOn;
	uint32 fBehavior;
	bool fInside;
};

#endif // _PICTURE_BUTTON_H
