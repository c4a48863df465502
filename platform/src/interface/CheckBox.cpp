#include <CheckBox.h>

#include <Window.h>

#include "interface/ControlLook.h"

#include <math.h>

using BPrivate::ControlLook;

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags | B_WILL_DRAW), fInside(false)
{
	float width, height;
	GetPreferredSize(&width, &height);
	if (frame.Height() < height)
		ResizeTo(frame.Width(), height);
}

BCheckBox::~BCheckBox() {}

BCheckBox::BCheckBox(BMessage* archive)
	: BControl(archive), fInside(false)
{
	SetFlags(Flags() | B_WILL_DRAW);
}

BArchivable*
BCheckBox::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BCheckBox"))
		return NULL;
	return new BCheckBox(archive);
}

status_t
BCheckBox::Archive(BMessage* into, bool deep) const
{
	return BControl::Archive(into, deep);
}

BRect
BCheckBox::_BoxFrame() const
{
	font_height fh;
	GetFontHeight(&fh);
	float textHeight = ceilf(fh.ascent) + ceilf(fh.descent);
	float size = 12;
	float top = floorf((Bounds().Height() + 1 - size) / 2);
	(void)textHeight;
	return BRect(1, top, size, top + size - 1);
}

void
BCheckBox::Draw(BRect)
{
	uint32 flags = 0;
	if (Value() == B_CONTROL_ON)
		flags |= ControlLook::kMarked;
	if (!IsEnabled())
		flags |= ControlLook::kDisabled;
	if (IsTracking() && fInside)
		flags |= ControlLook::kPressed;
	BRect box = _BoxFrame();
	ControlLook::DrawCheckBox(this, box, flags);
	uint32 labelFlags = flags & ControlLook::kDisabled;
	if (IsFocus() && Window() && Window()->IsActive())
		labelFlags |= ControlLook::kFocused;
	BRect text(box.right + 6, 0, Bounds().right, Bounds().bottom);
	ControlLook::DrawLabel(this, Label(), text, B_ALIGN_LEFT, labelFlags);
}

void
BCheckBox::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	_BeginPress(where, &fInside);
}

void
BCheckBox::MouseMoved(BPoint where, uint32, const BMessage*)
{
	_TrackPress(where, &fInside);
}

void
BCheckBox::MouseUp(BPoint where)
{
	bool inside;
	if (!_EndPress(where, &fInside, &inside))
		return;
	if (inside) {
		SetValue(Value() == B_CONTROL_ON ? B_CONTROL_OFF : B_CONTROL_ON);
		Invoke();
	}
}

void
BCheckBox::KeyDown(const char* bytes, int32 numBytes)
{
	BControl::KeyDown(bytes, numBytes);
}

void
BCheckBox::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	float textHeight = ceilf(fh.ascent) + ceilf(fh.descent);
	if (height)
		*height = textHeight + 4 < 16 ? 16 : textHeight + 4;
	if (width)
		*width = 1 + 12 + 6 + ceilf(StringWidth(Label() ? Label() : "")) + 2;
}

void
BCheckBox::SetValue(int32 value)
{
	BControl::SetValue(value ? B_CONTROL_ON : B_CONTROL_OFF);
}
