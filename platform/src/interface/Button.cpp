#include <Button.h>

#include <Message.h>
#include <OS.h>
#include <Window.h>

#include "interface/ArchiveFields.h"
#include "interface/ControlLook.h"
#include "interface/WindowPrivate.h"

#include <math.h>

using BPrivate::ControlLook;

struct ButtonAccess {
	static bool PressDefault(BWindow*, BButton* button, BMessage*)
	{
		if (!button->IsEnabled() || button->IsHidden(NULL))
			return false;
		button->_Press();
		return true;
	}
};

namespace {
struct InstallHooks {
	InstallHooks() { BPrivate::InterfaceHooks::defaultButton = ButtonAccess::PressDefault; }
} sInstallHooks;
} // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags | B_WILL_DRAW),
	  fDefault(false), fKeyDown(false)
{
	// A frame too low for the font grows to the preferred height.
	float width, height;
	GetPreferredSize(&width, &height);
	if (frame.Height() < height)
		ResizeTo(frame.Width(), height);
}

BButton::~BButton() {}

BButton::BButton(BMessage* archive)
	: BControl(archive), fDefault(BPrivate::ArchiveBool(archive, "_default", false)),
	  fKeyDown(false)
{
	SetFlags(Flags() | B_WILL_DRAW);
}

BArchivable*
BButton::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BButton"))
		return NULL;
	return new BButton(archive);
}

status_t
BButton::Archive(BMessage* into, bool deep) const
{
	status_t status = BControl::Archive(into, deep);
	if (status == B_OK && IsDefault())
		status = into->AddBool("_default", true);
	return status;
}

void
BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	if (fDefault)
		Window()->SetDefaultButton(this);
}

void
BButton::DetachedFromWindow()
{
	if (Window() && Window()->DefaultButton() == this) {
		Window()->SetDefaultButton(NULL);
		fDefault = true; // back as the default if it is added again
	}
	BControl::DetachedFromWindow();
}

void
BButton::Draw(BRect)
{
	uint32 flags = 0;
	if (Value())
		flags |= ControlLook::kPressed;
	if (!IsEnabled())
		flags |= ControlLook::kDisabled;
	if (IsFocus() && Window() && Window()->IsActive())
		flags |= ControlLook::kFocused;
	if (IsDefault())
		flags |= ControlLook::kDefault;
	ControlLook::DrawButton(this, Bounds(), Label(), flags);
}

void
BButton::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	SetMouseEventMask(B_POINTER_EVENTS, B_NO_POINTER_HISTORY);
	SetTracking(true);
	SetValue(_ButtonFrame().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
}

void
BButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!IsTracking())
		return;
	SetValue(_ButtonFrame().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
}

void
BButton::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	SetTracking(false);
	if (_ButtonFrame().Contains(where)) {
		SetValue(B_CONTROL_OFF);
		Invoke();
	} else {
		SetValue(B_CONTROL_OFF);
	}
}

void
BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		int32 repeat = 0;
		if (Window() && Window()->CurrentMessage())
			Window()->CurrentMessage()->FindInt32("be:key_repeat", &repeat);
		if (IsEnabled() && repeat == 0)
			_Press();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

void
BButton::KeyUp(const char*, int32)
{
}

void
BButton::_Press()
{
	// Shown pressed long enough to be seen, then released and invoked.
	SetValue(B_CONTROL_ON);
	if (Window()) {
		Window()->UpdateIfNeeded();
		Window()->Flush();
	}
	snooze(60000);
	SetValue(B_CONTROL_OFF);
	Invoke();
}

BRect
BButton::_ButtonFrame() const
{
	return Bounds();
}

void
BButton::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	float textHeight = ceilf(fh.ascent) + ceilf(fh.descent);
	float inset = 2 * ControlLook::DefaultButtonInset();
	if (height)
		*height = textHeight + 6 + inset;
	if (width) {
		float w = ceilf(StringWidth(Label() ? Label() : "")) + 20 + inset;
		*width = w < 75 ? 75 : w;
	}
}

void
BButton::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void
BButton::SetLabel(const char* label)
{
	BControl::SetLabel(label);
}

void
BButton::SetValue(int32 value)
{
	if (value == Value())
		return;
	BControl::SetValue(value);
	if (Window())
		Window()->UpdateIfNeeded();
}

status_t
BButton::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}

bool
BButton::IsDefault() const
{
	if (Window())
		return Window()->DefaultButton() == this;
	return fDefault;
}

void
BButton::MakeDefault(bool flag)
{
	BWindow* window = Window();
	if (window == NULL) {
		fDefault = flag;
		return;
	}
	if (flag)
		window->SetDefaultButton(this);
	else if (window->DefaultButton() == this)
		window->SetDefaultButton(NULL);
	fDefault = flag;
	Invalidate();
}
