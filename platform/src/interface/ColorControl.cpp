#include <ColorControl.h>

#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include "interface/ControlLook.h"

#include "interface/ArchiveFields.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

using BPrivate::ControlLook;

namespace {

const uint32 kFieldChanged = 'ccfc';
const float kFieldWidth = 80;
const char* const kFieldLabels[3] = {"Red:", "Green:", "Blue:"};

int32
pack(rgb_color c)
{
	return (int32)(((uint32)c.red << 24) | ((uint32)c.green << 16) | ((uint32)c.blue << 8)
		| c.alpha);
}

} // namespace

BColorControl::BColorControl(BPoint leftTop, color_control_layout layout, float cellSize,
	const char* name, BMessage* message, bool)
	: BControl(BRect(leftTop, leftTop), name, NULL, message, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		  B_WILL_DRAW | B_NAVIGABLE),
	  fLayout(layout),
	  fCellSize(cellSize < 1 ? 1 : cellSize),
	  fBand(-1)
{
	SetViewColor(ControlLook::Panel());
	for (int32 i = 0; i < 3; i++) {
		BMessage* changed = new BMessage(kFieldChanged);
		changed->AddInt32("be:component", i);
		fFields[i] = new BTextControl(BRect(0, 0, kFieldWidth - 1, 19), kFieldLabels[i],
			kFieldLabels[i], "0", changed);
		fFields[i]->SetDivider(40);
		AddChild(fFields[i]);
	}
	SetValueNoUpdate(pack(make_color(0, 0, 0, 255)));
	_Layout();
	_UpdateFields();
}

BColorControl::~BColorControl() {}

BRect
BColorControl::_RampFrame() const
{
	int32 columns = fLayout;
	int32 rows = 256 / columns;
	return BRect(0, 0, columns * fCellSize + 1, rows * fCellSize + 1);
}

BRect
BColorControl::_BandFrame(int32 band) const
{
	BRect ramp = _RampFrame().InsetByCopy(1, 1);
	float height = (ramp.Height() + 1) / 4;
	return BRect(ramp.left, floorf(ramp.top + band * height), ramp.right,
		floorf(ramp.top + (band + 1) * height) - 1);
}

void
BColorControl::_Layout()
{
	BRect ramp = _RampFrame();
	float x = ramp.right + 6;
	float fieldHeight = fFields[0]->Bounds().Height() + 1;
	float gap = fmaxf(0, (ramp.Height() + 1 - 3 * fieldHeight) / 2);
	if (gap > 4)
		gap = 4;
	for (int32 i = 0; i < 3; i++)
		fFields[i]->MoveTo(x, i * (fieldHeight + gap));
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void
BColorControl::GetPreferredSize(float* width, float* height)
{
	BRect ramp = _RampFrame();
	float fieldHeight = fFields[0]->Bounds().Height() + 1;
	if (width)
		*width = ramp.right + 6 + kFieldWidth;
	if (height)
		*height = fmaxf(ramp.bottom, 3 * fieldHeight + 8);
}

void
BColorControl::ResizeToPreferred()
{
	_Layout();
}

void
BColorControl::AttachedToWindow()
{
	BControl::AttachedToWindow();
	for (int32 i = 0; i < 3; i++)
		fFields[i]->SetTarget(this);
}

void
BColorControl::SetValue(int32 value)
{
	BControl::SetValue(value);
	_UpdateFields();
}

void
BColorControl::SetValue(rgb_color color)
{
	SetValue(pack(color));
}

rgb_color
BColorControl::ValueAsColor()
{
	uint32 v = (uint32)Value();
	return make_color((v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
}

void
BColorControl::SetEnabled(bool enabled)
{
	BControl::SetEnabled(enabled);
	for (int32 i = 0; i < 3; i++)
		fFields[i]->SetEnabled(enabled);
}

void
BColorControl::_UpdateFields()
{
	rgb_color c = ValueAsColor();
	uint8 parts[3] = {c.red, c.green, c.blue};
	char text[8];
	for (int32 i = 0; i < 3; i++) {
		snprintf(text, sizeof(text), "%d", parts[i]);
		fFields[i]->SetText(text);
	}
}

void
BColorControl::MessageReceived(BMessage* message)
{
	if (message->what != kFieldChanged) {
		BControl::MessageReceived(message);
		return;
	}
	int32 component = 0;
	message->FindInt32("be:component", &component);
	if (component < 0 || component > 2)
		return;
	// Typed values are read as numbers and held to 0...255; text that is no number is 0.
	long typed = strtol(fFields[component]->Text(), NULL, 10);
	uint8 level = (uint8)(typed < 0 ? 0 : typed > 255 ? 255 : typed);
	rgb_color c = ValueAsColor();
	uint8* parts[3] = {&c.red, &c.green, &c.blue};
	bool changed = *parts[component] != level;
	*parts[component] = level;
	SetValue(c);
	if (changed)
		Invoke();
}

void
BColorControl::Draw(BRect)
{
	BRect ramp = _RampFrame();
	PushState();
	SetHighColor(96, 96, 96);
	StrokeRect(ramp);
	rgb_color c = ValueAsColor();
	uint8 levels[4] = {(uint8)((c.red + c.green + c.blue) / 3), c.red, c.green, c.blue};
	for (int32 band = 0; band < 4; band++) {
		BRect frame = _BandFrame(band);
		float width = frame.Width();
		for (float x = frame.left; x <= frame.right; x++) {
			uint8 level = (uint8)lroundf(width > 0 ? (x - frame.left) / width * 255 : 0);
			rgb_color shade = make_color(band == 0 || band == 1 ? level : 0,
				band == 0 || band == 2 ? level : 0, band == 0 || band == 3 ? level : 0);
			if (!IsEnabled())
				shade = make_color((shade.red + 2 * 216) / 3, (shade.green + 2 * 216) / 3,
					(shade.blue + 2 * 216) / 3);
			SetHighColor(shade);
			StrokeLine(BPoint(x, frame.top), BPoint(x, frame.bottom));
		}
		if (band == 0)
			continue;
		// The current level of the component, as a mark across its ramp.
		float x = floorf(frame.left + levels[band] / 255.0f * width);
		SetHighColor(255, 255, 255);
		StrokeLine(BPoint(x, frame.top), BPoint(x, frame.bottom));
		SetHighColor(0, 0, 0);
		if (x > frame.left)
			StrokeLine(BPoint(x - 1, frame.top), BPoint(x - 1, frame.bottom));
	}
	PopState();
}

bool
BColorControl::_PickAt(BPoint where)
{
	if (fBand < 0)
		return false;
	BRect frame = _BandFrame(fBand);
	float t = frame.Width() > 0 ? (where.x - frame.left) / frame.Width() : 0;
	uint8 level = (uint8)lroundf(fminf(1, fmaxf(0, t)) * 255);
	rgb_color c = ValueAsColor();
	rgb_color before = c;
	if (fBand == 0)
		c.red = c.green = c.blue = level;
	else if (fBand == 1)
		c.red = level;
	else if (fBand == 2)
		c.green = level;
	else
		c.blue = level;
	SetValue(c);
	return c != before;
}

void
BColorControl::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	fBand = -1;
	for (int32 band = 0; band < 4; band++) {
		if (_BandFrame(band).Contains(where))
			fBand = band;
	}
	if (fBand < 0)
		return;
	SetMouseEventMask(B_POINTER_EVENTS, B_NO_POINTER_HISTORY);
	SetTracking(true);
	_PickAt(where);
}

void
BColorControl::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (IsTracking())
		_PickAt(where);
}

void
BColorControl::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	_PickAt(where);
	SetTracking(false);
	fBand = -1;
	Invoke();
}

void
BColorControl::KeyDown(const char* bytes, int32 numBytes)
{
	BView::KeyDown(bytes, numBytes);
}

void
BColorControl::SetCellSize(float size)
{
	fCellSize = size < 1 ? 1 : size;
	_Layout();
	Invalidate();
}

float BColorControl::CellSize() const { return fCellSize; }

void
BColorControl::SetLayout(color_control_layout layout)
{
	fLayout = layout;
	_Layout();
	Invalidate();
}

color_control_layout BColorControl::Layout() const { return fLayout; }

namespace {

color_control_layout
archived_layout(BMessage* archive)
{
	int32 layout = BPrivate::ArchiveInt32(archive, "_layout", B_CELLS_32x8);
	switch (layout) {
		case B_CELLS_4x64:
		case B_CELLS_8x32:
		case B_CELLS_16x16:
		case B_CELLS_32x8:
		case B_CELLS_64x4:
			return (color_control_layout)layout;
	}
	return B_CELLS_32x8;
}

float
archived_cell_size(BMessage* archive)
{
	float size = BPrivate::ArchiveFloat(archive, "_csize", 8);
	return size < 1 ? 1 : size > 100 ? 100 : size;
}

} // namespace

// The text fields are made afresh rather than rebuilt from the archive.
BColorControl::BColorControl(BMessage* archive)
	: BColorControl(BPrivate::ArchiveFrame(archive).LeftTop(), archived_layout(archive),
		  archived_cell_size(archive), BPrivate::ArchiveString(archive, "_name"),
		  BPrivate::ArchiveMessage(archive, "_msg"))
{
	SetValue(BPrivate::ArchiveInt32(archive, "_val", Value()));
	SetEnabled(!BPrivate::ArchiveBool(archive, "_disable", false));
}

BArchivable*
BColorControl::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BColorControl"))
		return NULL;
	return new BColorControl(archive);
}

status_t
BColorControl::Archive(BMessage* into, bool) const
{
	status_t status = BControl::Archive(into, false);
	if (status == B_OK)
		status = into->AddInt32("_layout", fLayout);
	if (status == B_OK)
		status = into->AddFloat("_csize", fCellSize);
	return status;
}
