#include <RadioButton.h>

#include "interface/ArchiveFields.h"

#include <Window.h>

#include "interface/ControlLook.h"

#include <math.h>

using BPrivate::ControlLook;

BRadioButton::BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags | B_WILL_DRAW), fInside(false)
{
	float width, height;
	GetPreferredSize(&width, &height);
	if (frame.Height() < height)
		ResizeTo(frame.Width(), height);
}

BRadioButton::~BRadioButton() {}

BRect
BRadioButton::_DotFrame() const
{
	float size = 12;
	float top = floorf((Bounds().Height() + 1 - size) / 2);
	return BRect(1, top, size, top + size - 1);
}

void
BRadioButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	// A button made on joins a group that already has one on: the newest wins.
	if (Value() == B_CONTROL_ON)
		SetValue(B_CONTROL_ON);
}

void
BRadioButton::Draw(BRect)
{
	bool disabled = !IsEnabled();
	bool pressed = IsTracking() && fInside;
	BRect dot = _DotFrame();
	PushState();
	SetDrawingMode(B_OP_OVER);
	SetPenSize(1);
	SetHighColor(disabled ? make_color(236, 236, 236)
			: pressed	  ? make_color(200, 200, 200)
						  : make_color(255, 255, 255));
	FillEllipse(dot);
	SetHighColor(disabled ? make_color(160, 160, 160) : make_color(96, 96, 96));
	StrokeEllipse(dot);
	if (Value() == B_CONTROL_ON) {
		SetHighColor(disabled ? make_color(150, 150, 150) : make_color(0, 60, 160));
		FillEllipse(dot.InsetByCopy(3, 3));
	}
	PopState();
	uint32 labelFlags = disabled ? ControlLook::kDisabled : 0;
	if (IsFocus() && Window() && Window()->IsActive())
		labelFlags |= ControlLook::kFocused;
	BRect text(dot.right + 6, 0, Bounds().right, Bounds().bottom);
	ControlLook::DrawLabel(this, Label(), text, B_ALIGN_LEFT, labelFlags);
}

void
BRadioButton::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	_BeginPress(where, &fInside);
}

void
BRadioButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
	_TrackPress(where, &fInside);
}

void
BRadioButton::MouseUp(BPoint where)
{
	bool inside;
	if (!_EndPress(where, &fInside, &inside))
		return;
	// The user only turns a button on; a click on the one that is on changes nothing.
	if (inside && Value() != B_CONTROL_ON) {
		SetValue(B_CONTROL_ON);
		Invoke();
	}
}

void
BRadioButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		if (IsEnabled() && Value() != B_CONTROL_ON) {
			SetValue(B_CONTROL_ON);
			Invoke();
		}
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

void
BRadioButton::GetPreferredSize(float* width, float* height)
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
BRadioButton::SetValue(int32 value)
{
	value = value ? B_CONTROL_ON : B_CONTROL_OFF;
	if (value == B_CONTROL_ON) {
		// Buttons added to the window itself are siblings too.
		BView* parent = Parent();
		BWindow* window = parent == NULL ? Window() : NULL;
		for (int32 i = 0;; i++) {
			BView* child = parent ? parent->ChildAt(i) : window ? window->ChildAt(i) : NULL;
			if (child == NULL)
				break;
			BRadioButton* sibling = dynamic_cast<BRadioButton*>(child);
			if (sibling != NULL && sibling != this && sibling->Value() == B_CONTROL_ON)
				sibling->SetValue(B_CONTROL_OFF);
		}
	}
	if (value != Value())
		BControl::SetValue(value);
}

status_t
BRadioButton::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}

BRadioButton::BRadioButton(BMessage* archive)
	: BControl(archive), fInside(false)
{
}

BArchivable*
BRadioButton::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BRadioButton"))
		return NULL;
	return new BRadioButton(archive);
}

status_t
BRadioButton::Archive(BMessage* into, bool deep) const
{
	return BControl::Archive(into, deep);
}
