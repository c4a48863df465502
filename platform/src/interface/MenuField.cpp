#include <MenuField.h>

#include <MenuBar.h>
#include <MenuItem.h>
#include <String.h>
#include <Window.h>

#include "interface/ControlLook.h"
#include "interface/MenuTracker.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

using BPrivate::ControlLook;
using BPrivate::MenuTracker;

namespace {

// The box of a menu field: a one-item menu bar drawn as a pop-up button.
class FieldMenuBar : public BMenuBar {
public:
	FieldMenuBar(BRect frame, BMenuField* field)
		: BMenuBar(frame, "_mc_mb_", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, false),
		  fField(field)
	{
	}

	void Draw(BRect) override
	{
		uint32 flags = 0;
		if (!fField->IsEnabled())
			flags |= ControlLook::kDisabled;
		if (fField->IsFocus() && Window() && Window()->IsActive())
			flags |= ControlLook::kFocused;
		BRect bounds = Bounds();
		ControlLook::DrawMenuFieldFrame(this, bounds.InsetByCopy(1, 1), flags);
		BMenuItem* item = ItemAt(0);
		if (item == NULL)
			return;
		BRect text(bounds.left + 8, bounds.top, bounds.right - 16, bounds.bottom);
		if (item->IsSelected()) {
			SetHighColor(ControlLook::Focus());
			StrokeRect(bounds.InsetByCopy(1, 1));
		}
		// A label too long for the box loses its end to an ellipsis.
		BString label(item->Label());
		float room = text.Width();
		if (StringWidth(label.String()) > room) {
			while (label.Length() > 0
				&& StringWidth(BString(label).Append(B_UTF8_ELLIPSIS).String()) > room)
				label.Truncate(label.Length() - 1);
			label << B_UTF8_ELLIPSIS;
		}
		ControlLook::DrawLabel(this, label.String(), text, B_ALIGN_LEFT,
			flags & ControlLook::kDisabled);
	}

	void MouseDown(BPoint where) override
	{
		if (!fField->IsEnabled())
			return;
		BMenuBar::MouseDown(where);
	}

	void FrameResized(float width, float height) override
	{
		InvalidateLayout();
		BMenuBar::FrameResized(width, height);
	}

	void AttachedToWindow() override
	{
		BMenuBar::AttachedToWindow();
		SetViewColor(B_TRANSPARENT_COLOR);
		InvalidateLayout();
	}

private:
	BMenuField* fField;
};

} // namespace

BMenuField::BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
	uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags | B_WILL_DRAW | B_FRAME_EVENTS)
{
	_Init(label, menu, false);
}

BMenuField::BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
	bool fixedSize, uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags | B_WILL_DRAW | B_FRAME_EVENTS)
{
	_Init(label, menu, fixedSize);
}

void
BMenuField::_Init(const char* label, BMenu* menu, bool fixedSize)
{
	fLabel = label ? strdup(label) : NULL;
	fMenu = menu;
	fEnabled = true;
	fAlign = B_ALIGN_LEFT;
	fFixedSize = fixedSize;
	fDivider = label && label[0] ? ceilf(StringWidth(label)) + 6 : 0;
	SetViewUIColor(B_PANEL_BACKGROUND_COLOR);
	SetLowUIColor(B_PANEL_BACKGROUND_COLOR);
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(Bounds().Width(), height);
	fMenuBar = new FieldMenuBar(BRect(0, 0, 10, 10), this);
	fMenuBar->fFieldBar = true;
	if (fMenu) {
		BMenuItem* item = new BMenuItem(fMenu);
		if (BMenuItem* marked = fMenu->FindMarked()) {
			if (fMenu->IsLabelFromMarked())
				item->SetLabel(marked->Label());
		}
		fMenuBar->AddItem(item);
	}
	AddChild(fMenuBar);
	_Layout();
}

BMenuField::~BMenuField()
{
	free(fLabel);
}

void
BMenuField::_Layout()
{
	if (!fFixedSize && fMenu != NULL) {
		// Not of fixed size: the field grows, never shrinks, to show its widest item whole
		// (8 before the text, 16 after it for the arrow).
		float widest = 0;
		for (int32 i = 0; i < fMenu->CountItems(); i++)
			widest = std::max(widest, fMenuBar->StringWidth(fMenu->ItemAt(i)->Label()));
		float needed = fDivider + 1 + ceilf(widest) + 24;
		if (Bounds().Width() < needed)
			ResizeTo(needed, Bounds().Height());
	}
	BRect bounds = Bounds();
	BRect box(fDivider + 1, 0, bounds.right, bounds.bottom);
	if (box.right < box.left + 20)
		box.right = box.left + 20;
	fMenuBar->MoveTo(box.LeftTop());
	fMenuBar->ResizeTo(box.Width(), box.Height());
	fMenuBar->InvalidateLayout();
}

void
BMenuField::AttachedToWindow()
{
	if (Parent() && Parent()->ViewColor() != B_TRANSPARENT_COLOR) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	_Layout();
}

void
BMenuField::Draw(BRect)
{
	if (fLabel == NULL)
		return;
	BRect text(0, 0, fDivider - 3, Bounds().bottom);
	ControlLook::DrawLabel(this, fLabel, text, fAlign, fEnabled ? 0 : ControlLook::kDisabled);
}

void
BMenuField::MouseDown(BPoint)
{
	if (fEnabled)
		MenuTracker::StartFromBar(fMenuBar, BPoint(2, 2), false);
}

void
BMenuField::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && fEnabled
		&& (bytes[0] == B_SPACE || bytes[0] == B_ENTER || bytes[0] == B_DOWN_ARROW
			|| bytes[0] == B_UP_ARROW)) {
		MenuTracker::StartFromBar(fMenuBar, BPoint(2, 2), true);
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void
BMenuField::MakeFocus(bool focus)
{
	if (focus == IsFocus())
		return;
	BView::MakeFocus(focus);
	fMenuBar->Invalidate();
}

void
BMenuField::WindowActivated(bool)
{
	fMenuBar->Invalidate();
}

void
BMenuField::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}

void
BMenuField::FrameResized(float, float)
{
	_Layout();
	Invalidate();
}

void
BMenuField::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	float textHeight = ceilf(fh.ascent) + ceilf(fh.descent);
	if (height)
		*height = textHeight + 8;
	if (width) {
		float widest = 0;
		if (fMenu) {
			for (int32 i = 0; i < fMenu->CountItems(); i++) {
				float w = StringWidth(fMenu->ItemAt(i)->Label());
				if (w > widest)
					widest = w;
			}
		}
		*width = fDivider + 1 + ceilf(widest) + 30;
	}
}

BMenuItem*
BMenuField::MenuItem() const
{
	return fMenuBar->ItemAt(0);
}

void
BMenuField::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = label ? strdup(label) : NULL;
	Invalidate();
}

const char*
BMenuField::Label() const
{
	return fLabel;
}

void
BMenuField::SetEnabled(bool on)
{
	if (on == fEnabled)
		return;
	fEnabled = on;
	fMenuBar->SetEnabled(on);
	Invalidate();
	fMenuBar->Invalidate();
}

void
BMenuField::SetAlignment(alignment label)
{
	fAlign = label;
	Invalidate();
}

void
BMenuField::SetDivider(float xCoordinate)
{
	fDivider = floorf(xCoordinate);
	_Layout();
	Invalidate();
}
