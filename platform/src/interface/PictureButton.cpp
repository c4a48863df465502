#include <PictureButton.h>

#include <Window.h>

#include "interface/ControlLook.h"

using BPrivate::ControlLook;

BPictureButton::BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on,
	BMessage* message, uint32 behavior, uint32 resizingMode, uint32 flags)
	: BControl(frame, name, NULL, message, resizingMode, flags | B_WILL_DRAW),
	  fEnabledOff(NULL),
	  fEnabledOn(NULL),
	  fDisabledOff(NULL),
	  fDisabledOn(NULL),
	  fBehavior(behavior),
	  fInside(false)
{
	_Replace(&fEnabledOff, off);
	_Replace(&fEnabledOn, on);
}

BPictureButton::~BPictureButton()
{
	delete fEnabledOff;
	delete fEnabledOn;
	delete fDisabledOff;
	delete fDisabledOn;
}

void
BPictureButton::_Replace(BPicture** slot, BPicture* picture)
{
	delete *slot;
	*slot = picture ? new BPicture(*picture) : NULL;
}

void
BPictureButton::Draw(BRect)
{
	// Pressed, a one-state button shows its on picture; a two-state one shows the opposite
	// of its value while the click is undecided.
	bool on = Value() == B_CONTROL_ON;
	if (IsTracking() && fInside)
		on = fBehavior == B_TWO_STATE_BUTTON ? !on : true;
	BPicture* picture;
	if (IsEnabled())
		picture = on ? fEnabledOn : fEnabledOff;
	else {
		picture = on ? fDisabledOn : fDisabledOff;
		if (picture == NULL)
			picture = on ? fEnabledOn : fEnabledOff;
	}
	if (picture != NULL)
		DrawPicture(picture, B_ORIGIN);
	if (IsFocus() && Window() && Window()->IsActive()) {
		BRect bounds = Bounds();
		ControlLook::DrawFocusLine(this, BPoint(bounds.left + 1, bounds.bottom - 1),
			BPoint(bounds.right - 1, bounds.bottom - 1));
	}
}

void
BPictureButton::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	SetMouseEventMask(B_POINTER_EVENTS, B_NO_POINTER_HISTORY);
	SetTracking(true);
	fInside = Bounds().Contains(where);
	Invalidate();
}

void
BPictureButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!IsTracking())
		return;
	bool inside = Bounds().Contains(where);
	if (inside != fInside) {
		fInside = inside;
		Invalidate();
	}
}

void
BPictureButton::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	SetTracking(false);
	fInside = false;
	if (Bounds().Contains(where)) {
		if (fBehavior == B_TWO_STATE_BUTTON)
			SetValue(Value() == B_CONTROL_ON ? B_CONTROL_OFF : B_CONTROL_ON);
		Invoke();
	}
	Invalidate();
}

void
BPictureButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		if (!IsEnabled())
			return;
		if (fBehavior == B_TWO_STATE_BUTTON)
			SetValue(Value() == B_CONTROL_ON ? B_CONTROL_OFF : B_CONTROL_ON);
		Invoke();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void BPictureButton::SetEnabledOn(BPicture* on) { _Replace(&fEnabledOn, on); Invalidate(); }
void BPictureButton::SetEnabledOff(BPicture* off) { _Replace(&fEnabledOff, off); Invalidate(); }
void BPictureButton::SetDisabledOn(BPicture* on) { _Replace(&fDisabledOn, on); Invalidate(); }
void BPictureButton::SetDisabledOff(BPicture* off) { _Replace(&fDisabledOff, off); Invalidate(); }
BPicture* BPictureButton::EnabledOn() const { return fEnabledOn; }
BPicture* BPictureButton::EnabledOff() const { return fEnabledOff; }
BPicture* BPictureButton::DisabledOn() const { return fDisabledOn; }
BPicture* BPictureButton::DisabledOff() const { return fDisabledOff; }

void
BPictureButton::SetBehavior(uint32 behavior)
{
	fBehavior = behavior;
	if (behavior == B_ONE_STATE_BUTTON)
		SetValue(B_CONTROL_OFF);
}

uint32 BPictureButton::Behavior() const { return fBehavior; }

void
BPictureButton::SetValue(int32 value)
{
	// A one-state button is never left on.
	if (fBehavior == B_ONE_STATE_BUTTON)
		value = B_CONTROL_OFF;
	BControl::SetValue(value ? B_CONTROL_ON : B_CONTROL_OFF);
}

status_t
BPictureButton::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}
