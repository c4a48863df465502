#include <PictureButton.h>

#include "interface/ArchiveFields.h"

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
	_BeginPress(where, &fInside);
}

void
BPictureButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
	_TrackPress(where, &fInside);
}

void
BPictureButton::MouseUp(BPoint where)
{
	bool inside;
	if (!_EndPress(where, &fInside, &inside))
		return;
	if (inside) {
		if (fBehavior == B_TWO_STATE_BUTTON)
			SetValue(Value() == B_CONTROL_ON ? B_CONTROL_OFF : B_CONTROL_ON);
		Invoke();
	}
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

namespace {

BPicture*
archived_picture(BMessage* archive, const char* name)
{
	BMessage pictureArchive;
	if (archive == NULL || archive->FindMessage(name, &pictureArchive) != B_OK)
		return NULL;
	return dynamic_cast<BPicture*>(BPicture::Instantiate(&pictureArchive));
}

status_t
archive_picture(BMessage* into, const char* name, const BPicture* picture)
{
	BMessage pictureArchive;
	if (picture == NULL || picture->Archive(&pictureArchive, true) != B_OK)
		return B_OK; // pictures that cannot archive are left out, not an error
	return into->AddMessage(name, &pictureArchive);
}

} // namespace

BPictureButton::BPictureButton(BMessage* archive)
	: BControl(archive),
	  fEnabledOff(archived_picture(archive, "_e_off")),
	  fEnabledOn(archived_picture(archive, "_e_on")),
	  fDisabledOff(archived_picture(archive, "_d_off")),
	  fDisabledOn(archived_picture(archive, "_d_on")),
	  fBehavior(BPrivate::ArchiveInt32(archive, "_behave", B_ONE_STATE_BUTTON)
			  == B_TWO_STATE_BUTTON ? B_TWO_STATE_BUTTON : B_ONE_STATE_BUTTON),
	  fInside(false)
{
	// A one-state button is never left on.
	if (fBehavior == B_ONE_STATE_BUTTON)
		SetValueNoUpdate(B_CONTROL_OFF);
	else if (Value() != B_CONTROL_OFF)
		SetValueNoUpdate(B_CONTROL_ON);
}

BArchivable*
BPictureButton::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BPictureButton"))
		return NULL;
	return new BPictureButton(archive);
}

status_t
BPictureButton::Archive(BMessage* into, bool deep) const
{
	status_t status = BControl::Archive(into, deep);
	if (status == B_OK)
		status = into->AddInt32("_behave", (int32)fBehavior);
	if (status == B_OK)
		status = archive_picture(into, "_e_off", fEnabledOff);
	if (status == B_OK)
		status = archive_picture(into, "_e_on", fEnabledOn);
	if (status == B_OK)
		status = archive_picture(into, "_d_off", fDisabledOff);
	if (status == B_OK)
		status = archive_picture(into, "_d_on", fDisabledOn);
	return status;
}
