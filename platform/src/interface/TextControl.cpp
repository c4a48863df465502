#include <TextControl.h>

#include <Message.h>
#include <TextView.h>
#include <Window.h>

#include "interface/ArchiveFields.h"
#include "interface/ControlLook.h"
#include "interface/TextInput.h"

#include <math.h>

using BPrivate::ControlLook;
using BPrivate::TextInput;

BTextControl::BTextControl(BRect frame, const char* name, const char* label,
	const char* initialText, BMessage* message, uint32 resizingMode, uint32 flags)
	// The field takes the keyboard navigation; the control itself is only its frame.
	: BControl(frame, name, label, message, resizingMode, (flags | B_WILL_DRAW) & ~B_NAVIGABLE),
	  fEditor(NULL), fModificationMessage(NULL), fDivider(0), fLabelAlign(B_ALIGN_LEFT)
{
	if (label && label[0])
		fDivider = ceilf(StringWidth(label)) + 6;
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(Bounds().Width(), height);
	fEditor = new TextInput(BRect(0, 0, 10, 10), this);
	uint32 editorFlags = fEditor->Flags();
	if (!(flags & B_NAVIGABLE))
		editorFlags &= ~B_NAVIGABLE;
	fEditor->SetFlags(editorFlags);
	fEditor->SetTextQuietly(initialText);
	AddChild(fEditor);
	_Layout();
}

BTextControl::~BTextControl()
{
	delete fModificationMessage;
}

namespace {

alignment
archived_alignment(BMessage* archive, const char* name)
{
	int32 value = BPrivate::ArchiveInt32(archive, name, B_ALIGN_LEFT);
	switch (value) {
		case B_ALIGN_LEFT:
		case B_ALIGN_RIGHT:
		case B_ALIGN_CENTER:
			return (alignment)value;
	}
	return B_ALIGN_LEFT;
}

} // namespace

// The text field is made afresh rather than rebuilt from the archive.
BTextControl::BTextControl(BMessage* archive)
	: BTextControl(BPrivate::ArchiveFrame(archive), BPrivate::ArchiveString(archive, "_name"),
		  BPrivate::ArchiveString(archive, "_label"), BPrivate::ArchiveString(archive, "_text"),
		  BPrivate::ArchiveMessage(archive, "_msg"),
		  (uint32)BPrivate::ArchiveInt32(archive, "_resize_mode", B_FOLLOW_LEFT | B_FOLLOW_TOP),
		  (uint32)BPrivate::ArchiveInt32(archive, "_flags", B_WILL_DRAW | B_NAVIGABLE))
{
	float divider = BPrivate::ArchiveFloat(archive, "_divide", fDivider);
	if (divider > Bounds().Width())
		divider = Bounds().Width();
	SetDivider(divider);
	SetAlignment(archived_alignment(archive, "_a_label"), archived_alignment(archive, "_a_text"));
	SetModificationMessage(BPrivate::ArchiveMessage(archive, "_mod_msg"));
	rgb_color color;
	if (BPrivate::ArchiveColor(archive, "_color", &color))
		SetViewColor(color);
	SetEnabled(!BPrivate::ArchiveBool(archive, "_disable", false));
}

BArchivable*
BTextControl::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BTextControl"))
		return NULL;
	return new BTextControl(archive);
}

status_t
BTextControl::Archive(BMessage* into, bool) const
{
	status_t status = BControl::Archive(into, false);
	// Navigation belongs to the field; the archive keeps it as the constructor was given it.
	if (status == B_OK && (fEditor->Flags() & B_NAVIGABLE))
		status = into->ReplaceInt32("_flags", (int32)(Flags() | B_NAVIGABLE));
	if (status == B_OK)
		status = into->AddString("_text", Text());
	if (status == B_OK)
		status = into->AddFloat("_divide", fDivider);
	alignment label, text;
	GetAlignment(&label, &text);
	if (status == B_OK)
		status = into->AddInt32("_a_label", label);
	if (status == B_OK)
		status = into->AddInt32("_a_text", text);
	if (status == B_OK && fModificationMessage != NULL)
		status = into->AddMessage("_mod_msg", fModificationMessage);
	return status;
}

void
BTextControl::_Layout()
{
	BRect bounds = Bounds();
	BRect field(fDivider + 2 + 2, 2 + 1, bounds.right - 2 - 1, bounds.bottom - 2 - 1);
	if (field.right < field.left)
		field.right = field.left;
	fEditor->MoveTo(field.LeftTop());
	fEditor->ResizeTo(field.Width(), field.Height());
}

void
BTextControl::AttachedToWindow()
{
	BControl::AttachedToWindow();
	_Layout();
}

void
BTextControl::Draw(BRect)
{
	BRect bounds = Bounds();
	uint32 flags = IsEnabled() ? 0 : ControlLook::kDisabled;
	if (fEditor->IsFocus() && Window() && Window()->IsActive())
		flags |= ControlLook::kFocused;
	if (Label()) {
		BRect labelRect(0, 0, fDivider - 2, bounds.bottom);
		ControlLook::DrawLabel(this, Label(), labelRect, fLabelAlign,
			flags & ControlLook::kDisabled);
	}
	BRect field(fDivider + 2, 1, bounds.right - 1, bounds.bottom - 1);
	ControlLook::DrawTextFieldFrame(this, field, flags);
	// The strip between the frame and the editor.
	SetHighColor(IsEnabled() ? make_color(255, 255, 255) : make_color(240, 240, 240));
	BRect inner = field.InsetByCopy(2, 2);
	StrokeRect(inner);
}

void
BTextControl::MouseDown(BPoint)
{
	if (IsEnabled())
		fEditor->MakeFocus(true);
}

void
BTextControl::FrameResized(float, float)
{
	_Layout();
	Invalidate();
}

void
BTextControl::MakeFocus(bool focus)
{
	fEditor->MakeFocus(focus);
}

void
BTextControl::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	float textHeight = ceilf(fh.ascent) + ceilf(fh.descent);
	if (height)
		*height = textHeight + 8;
	if (width)
		*width = fDivider + 2 + 6 + ceilf(StringWidth("W")) * 8;
}

void
BTextControl::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void
BTextControl::SetEnabled(bool enabled)
{
	if (enabled == IsEnabled())
		return;
	BControl::SetEnabled(enabled);
	fEditor->MakeEditable(enabled);
	fEditor->MakeSelectable(enabled);
	uint32 flags = fEditor->Flags();
	fEditor->SetFlags(enabled ? flags | B_NAVIGABLE : flags & ~B_NAVIGABLE);
	if (!enabled && fEditor->IsFocus())
		fEditor->MakeFocus(false);
	fEditor->SetViewColor(enabled ? make_color(255, 255, 255) : make_color(240, 240, 240));
	fEditor->SetLowColor(fEditor->ViewColor());
	fEditor->Invalidate();
}

void
BTextControl::SetLabel(const char* label)
{
	BControl::SetLabel(label);
}

void
BTextControl::MessageReceived(BMessage* message)
{
	BControl::MessageReceived(message);
}

void
BTextControl::SetText(const char* text)
{
	fEditor->SetTextQuietly(text);
}

const char*
BTextControl::Text() const
{
	return fEditor->Text();
}

int32
BTextControl::TextLength() const
{
	return fEditor->TextLength();
}

void
BTextControl::SetDivider(float xCoordinate)
{
	fDivider = xCoordinate < 0 ? 0 : floorf(xCoordinate);
	_Layout();
	Invalidate();
}

void
BTextControl::SetAlignment(alignment label, alignment text)
{
	fLabelAlign = label;
	fEditor->SetAlignment(text);
	Invalidate();
}

void
BTextControl::GetAlignment(alignment* label, alignment* text) const
{
	if (label)
		*label = fLabelAlign;
	if (text)
		*text = fEditor->Alignment();
}

void
BTextControl::SetModificationMessage(BMessage* message)
{
	delete fModificationMessage;
	fModificationMessage = message;
}

BTextView*
BTextControl::TextView() const
{
	return fEditor;
}

void
BTextControl::Select(int32 start, int32 end)
{
	fEditor->Select(start, end);
}

void
BTextControl::GetSelection(int32* start, int32* end) const
{
	fEditor->GetSelection(start, end);
}

void
BTextControl::_Modified()
{
	if (fModificationMessage)
		InvokeNotify(fModificationMessage, B_CONTROL_MODIFIED);
}

void
BTextControl::_Entered()
{
	if (Message())
		Invoke();
}
