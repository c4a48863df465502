#include <Control.h>

#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <stdlib.h>
#include <string.h>

#include "interface/ArchiveFields.h"

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags), BInvoker(message, NULL, NULL),
	  fLabel(label ? strdup(label) : NULL), fValue(B_CONTROL_OFF), fEnabled(true),
	  fFocusChanging(false), fTracking(false), fWasNavigable(false)
{
	SetViewUIColor(B_PANEL_BACKGROUND_COLOR);
	SetLowUIColor(B_PANEL_BACKGROUND_COLOR);
}

BControl::BControl(BMessage* archive)
	: BView(archive), BInvoker(BPrivate::ArchiveMessage(archive, "_msg"), NULL, NULL),
	  fLabel(NULL), fValue(BPrivate::ArchiveInt32(archive, "_val", B_CONTROL_OFF)),
	  fEnabled(!BPrivate::ArchiveBool(archive, "_disable", false)), fFocusChanging(false),
	  fTracking(false), fWasNavigable(false)
{
	const char* label = BPrivate::ArchiveString(archive, "_label");
	fLabel = label != NULL ? strdup(label) : NULL;
	SetLowUIColor(B_PANEL_BACKGROUND_COLOR);
}

BArchivable*
BControl::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BControl"))
		return NULL;
	return new BControl(archive);
}

status_t
BControl::Archive(BMessage* into, bool deep) const
{
	status_t status = BView::Archive(into, deep);
	if (status == B_OK && fLabel != NULL)
		status = into->AddString("_label", fLabel);
	if (status == B_OK && Message() != NULL)
		status = into->AddMessage("_msg", Message());
	if (status == B_OK)
		status = into->AddInt32("_val", fValue);
	if (status == B_OK && !fEnabled)
		status = into->AddBool("_disable", true);
	return status;
}

BControl::~BControl()
{
	free(fLabel);
}

void
BControl::AttachedToWindow()
{
	// Controls blend into whatever they sit on.
	if (Parent() && Parent()->ViewColor() != B_TRANSPARENT_COLOR) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	if (!Messenger().IsValid())
		SetTarget(Window());
}

void
BControl::DetachedFromWindow()
{
}

void
BControl::MakeFocus(bool focus)
{
	if (focus == IsFocus())
		return;
	fFocusChanging = true;
	BView::MakeFocus(focus);
	Invalidate();
	fFocusChanging = false;
}

void
BControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER) && fEnabled) {
		int32 repeat = 0;
		if (Window() && Window()->CurrentMessage())
			Window()->CurrentMessage()->FindInt32("be:key_repeat", &repeat);
		if (repeat == 0) {
			SetValue(Value() ? B_CONTROL_OFF : B_CONTROL_ON);
			Invoke();
		}
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void
BControl::MouseDown(BPoint)
{
}

void
BControl::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}

void
BControl::WindowActivated(bool)
{
	if (IsFocus())
		Invalidate();
}

void
BControl::SetLabel(const char* label)
{
	if (label && fLabel && strcmp(label, fLabel) == 0)
		return;
	free(fLabel);
	fLabel = label ? strdup(label) : NULL;
	Invalidate();
}

const char*
BControl::Label() const
{
	return fLabel;
}

void
BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}

void
BControl::_BeginPress(BPoint where, bool* inside)
{
	SetMouseEventMask(B_POINTER_EVENTS, B_NO_POINTER_HISTORY);
	SetTracking(true);
	*inside = Bounds().Contains(where);
	Invalidate();
}

void
BControl::_TrackPress(BPoint where, bool* inside)
{
	if (!IsTracking())
		return;
	bool now = Bounds().Contains(where);
	if (now != *inside) {
		*inside = now;
		Invalidate();
	}
}

bool
BControl::_EndPress(BPoint where, bool* inside, bool* releasedInside)
{
	if (!IsTracking())
		return false;
	SetTracking(false);
	*inside = false;
	*releasedInside = Bounds().Contains(where);
	Invalidate();
	return true;
}

void
BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	// A disabled control leaves the keyboard navigation until it is enabled again.
	if (!fEnabled && (Flags() & B_NAVIGABLE)) {
		fWasNavigable = true;
		SetFlags(Flags() & ~B_NAVIGABLE);
		if (IsFocus())
			MakeFocus(false);
	} else if (fEnabled && fWasNavigable) {
		fWasNavigable = false;
		SetFlags(Flags() | B_NAVIGABLE);
	}
	Invalidate();
}

status_t
BControl::Invoke(BMessage* message)
{
	bool notify = false;
	uint32 kind = InvokeKind(&notify);
	if (message == NULL)
		message = Message();
	if (message == NULL && !notify)
		return B_BAD_VALUE;
	BMessage copy(kind);
	if (message)
		copy = *message;
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("be:value", fValue);
	return BInvoker::Invoke(&copy);
}
