#include <Slider.h>

#include <Message.h>
#include <Window.h>

#include "interface/ControlLook.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "interface/ArchiveFields.h"

using BPrivate::ControlLook;

namespace {

const float kThumbWidth = 12;
const float kHashLength = 5;
const float kEnd = 8; // room at the bar's ends for half the thumb

char*
copy_label(const char* label)
{
	return label ? strdup(label) : NULL;
}

} // namespace

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message,
	int32 minValue, int32 maxValue, thumb_style thumbType, uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags | B_WILL_DRAW),
	  fModificationMessage(NULL),
	  fSnooze(20000),
	  fMin(minValue),
	  fMax(maxValue < minValue ? minValue : maxValue),
	  fKeyIncrement(1),
	  fHashCount(0),
	  fHashMarks(B_HASH_MARKS_NONE),
	  fStyle(thumbType),
	  fMinLabel(NULL),
	  fMaxLabel(NULL),
	  fBarColor(make_color(160, 160, 160)),
	  fFillColor(make_color(0, 100, 200)),
	  fUseFill(false),
	  fOrientation(B_HORIZONTAL),
	  fThickness(6),
	  fGrab(0)
{
	SetValueNoUpdate(fMin);
}

BSlider::~BSlider()
{
	delete fModificationMessage;
	free(fMinLabel);
	free(fMaxLabel);
}

float
BSlider::_LabelHeight() const
{
	font_height fh;
	GetFontHeight(&fh);
	return ceilf(fh.ascent) + ceilf(fh.descent);
}

BRect
BSlider::BarFrame() const
{
	BRect bounds = Bounds();
	float text = _LabelHeight();
	float top = (Label() || UpdateText()) ? text + 2 : 0;
	if (fOrientation == B_HORIZONTAL) {
		float y = top + kHashLength + 3;
		return BRect(bounds.left + kEnd, y, bounds.right - kEnd, y + fThickness - 1);
	}
	float bottomRoom = fMinLabel ? text + 2 : 0;
	float topRoom = top + (fMaxLabel ? text + 2 : 0);
	float x = floorf((bounds.Width() + 1 - fThickness) / 2);
	return BRect(x, bounds.top + topRoom + kEnd, x + fThickness - 1,
		bounds.bottom - bottomRoom - kEnd);
}

BRect
BSlider::HashMarksFrame() const
{
	BRect bar = BarFrame();
	if (fOrientation == B_HORIZONTAL)
		return BRect(bar.left, bar.top - kHashLength - 2, bar.right, bar.bottom + kHashLength + 2);
	return BRect(bar.left - kHashLength - 2, bar.top, bar.right + kHashLength + 2, bar.bottom);
}

float
BSlider::Position() const
{
	if (fMax == fMin)
		return 0;
	return (float)((double)(Value() - fMin) / ((double)fMax - fMin));
}

void
BSlider::SetPosition(float position)
{
	if (!(position >= 0))
		position = 0;
	if (position > 1)
		position = 1;
	SetValue((int32)lround(fMin + (double)position * ((double)fMax - fMin)));
}

BRect
BSlider::ThumbFrame() const
{
	BRect bar = BarFrame();
	float position = Position();
	if (fOrientation == B_HORIZONTAL) {
		float x = floorf(bar.left + position * bar.Width());
		if (fStyle == B_TRIANGLE_THUMB)
			return BRect(x - 6, bar.top, x + 6, bar.bottom + 7);
		return BRect(x - kThumbWidth / 2, bar.top - 4, x + kThumbWidth / 2 - 1, bar.bottom + 4);
	}
	float y = floorf(bar.bottom - position * bar.Height());
	if (fStyle == B_TRIANGLE_THUMB)
		return BRect(bar.left, y - 6, bar.right + 7, y + 6);
	return BRect(bar.left - 4, y - kThumbWidth / 2, bar.right + 4, y + kThumbWidth / 2 - 1);
}

int32
BSlider::_ValueAt(BPoint where) const
{
	BRect bar = BarFrame();
	double position;
	if (fOrientation == B_HORIZONTAL)
		position = bar.Width() > 0 ? (where.x - fGrab - bar.left) / bar.Width() : 0;
	else
		position = bar.Height() > 0 ? (bar.bottom - (where.y - fGrab)) / bar.Height() : 0;
	if (!(position >= 0))
		position = 0;
	if (position > 1)
		position = 1;
	return (int32)lround(fMin + position * ((double)fMax - fMin));
}

void
BSlider::SetValue(int32 value)
{
	if (value < fMin)
		value = fMin;
	if (value > fMax)
		value = fMax;
	BControl::SetValue(value);
}

void
BSlider::_ChangeTo(int32 value)
{
	int32 old = Value();
	SetValue(value);
	if (Value() == old || fModificationMessage == NULL)
		return;
	BMessage copy(*fModificationMessage);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("be:value", Value());
	BInvoker::Invoke(&copy);
}

void
BSlider::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	if (Flags() & B_NAVIGABLE)
		MakeFocus(true);
	BRect thumb = ThumbFrame();
	// Grabbed by the thumb, the slider keeps the pointer where it took it; a click on the
	// bar brings the thumb there.
	fGrab = 0;
	if (thumb.Contains(where)) {
		BPoint centre((thumb.left + thumb.right + 1) / 2, (thumb.top + thumb.bottom + 1) / 2);
		fGrab = fOrientation == B_HORIZONTAL ? where.x - centre.x : where.y - centre.y;
		fGrab = truncf(fGrab);
	}
	SetMouseEventMask(B_POINTER_EVENTS, B_NO_POINTER_HISTORY);
	SetTracking(true);
	_ChangeTo(_ValueAt(where));
}

void
BSlider::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (IsTracking())
		_ChangeTo(_ValueAt(where));
}

void
BSlider::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	_ChangeTo(_ValueAt(where));
	SetTracking(false);
	fGrab = 0;
	Invoke();
}

void
BSlider::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1 || !IsEnabled()) {
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	int32 value = Value();
	switch (bytes[0]) {
		case B_LEFT_ARROW:
		case B_DOWN_ARROW:
			value = (int32)fmax((double)fMin, (double)value - fKeyIncrement);
			break;
		case B_RIGHT_ARROW:
		case B_UP_ARROW:
			value = (int32)fmin((double)fMax, (double)value + fKeyIncrement);
			break;
		case B_HOME:
			value = fMin;
			break;
		case B_END:
			value = fMax;
			break;
		default:
			BControl::KeyDown(bytes, numBytes);
			return;
	}
	if (value != Value()) {
		SetValue(value);
		Invoke();
	}
}

void
BSlider::GetPreferredSize(float* width, float* height)
{
	float text = _LabelHeight();
	float top = (Label() || UpdateText()) ? text + 2 : 0;
	bool limits = fMinLabel || fMaxLabel;
	if (fOrientation == B_HORIZONTAL) {
		if (height)
			*height = top + kHashLength + 3 + fThickness + kHashLength + 3
				+ (limits ? text + 2 : 0);
		if (width) {
			float w = StringWidth(Label() ? Label() : "");
			float limitWidth = StringWidth(fMinLabel ? fMinLabel : "")
				+ StringWidth(fMaxLabel ? fMaxLabel : "") + 10;
			*width = ceilf(fmax(fmax(w, limitWidth), 100));
		}
		return;
	}
	if (width)
		*width = ceilf(fmax(fThickness + 2 * (kHashLength + 3),
			fmax(StringWidth(Label() ? Label() : ""),
				fmax(StringWidth(fMinLabel ? fMinLabel : ""),
					StringWidth(fMaxLabel ? fMaxLabel : "")))));
	if (height)
		*height = top + (limits ? 2 * (text + 2) : 0) + 2 * kEnd + 100;
}

// #pragma mark - settings

void
BSlider::SetModificationMessage(BMessage* message)
{
	delete fModificationMessage;
	fModificationMessage = message;
}

BMessage* BSlider::ModificationMessage() const { return fModificationMessage; }
void BSlider::SetSnoozeAmount(int32 microseconds) { fSnooze = microseconds < 5000 ? 5000 : microseconds > 1000000 ? 1000000 : microseconds; }
int32 BSlider::SnoozeAmount() const { return fSnooze; }
void BSlider::SetKeyIncrementValue(int32 value) { fKeyIncrement = value > 0 ? value : 1; }
int32 BSlider::KeyIncrementValue() const { return fKeyIncrement; }

void
BSlider::SetHashMarkCount(int32 count)
{
	fHashCount = count < 0 ? 0 : count;
	Invalidate();
}

int32 BSlider::HashMarkCount() const { return fHashCount; }

void
BSlider::SetHashMarks(hash_mark_location where)
{
	fHashMarks = where;
	Invalidate();
}

hash_mark_location BSlider::HashMarks() const { return fHashMarks; }

void
BSlider::SetLimitLabels(const char* minLabel, const char* maxLabel)
{
	free(fMinLabel);
	free(fMaxLabel);
	fMinLabel = copy_label(minLabel);
	fMaxLabel = copy_label(maxLabel);
	Invalidate();
}

const char* BSlider::MinLimitLabel() const { return fMinLabel; }
const char* BSlider::MaxLimitLabel() const { return fMaxLabel; }

void
BSlider::GetLimits(int32* minimum, int32* maximum) const
{
	if (minimum)
		*minimum = fMin;
	if (maximum)
		*maximum = fMax;
}

void
BSlider::SetLimits(int32 minimum, int32 maximum)
{
	if (maximum < minimum)
		return;
	fMin = minimum;
	fMax = maximum;
	SetValue(Value());
	Invalidate();
}

const char* BSlider::UpdateText() const { return NULL; }

void
BSlider::SetStyle(thumb_style style)
{
	fStyle = style;
	Invalidate();
}

thumb_style BSlider::Style() const { return fStyle; }

void
BSlider::SetBarColor(rgb_color color)
{
	fBarColor = color;
	Invalidate();
}

rgb_color BSlider::BarColor() const { return fBarColor; }

void
BSlider::UseFillColor(bool useFill, const rgb_color* color)
{
	fUseFill = useFill;
	if (color)
		fFillColor = *color;
	Invalidate();
}

bool
BSlider::FillColor(rgb_color* color) const
{
	if (color && fUseFill)
		*color = fFillColor;
	return fUseFill;
}

void
BSlider::SetOrientation(orientation posture)
{
	fOrientation = posture;
	Invalidate();
}

orientation BSlider::Orientation() const { return fOrientation; }

void
BSlider::SetBarThickness(float thickness)
{
	fThickness = thickness < 1 ? 1 : roundf(thickness);
	Invalidate();
}

float BSlider::BarThickness() const { return fThickness; }

// #pragma mark - drawing

void
BSlider::Draw(BRect)
{
	DrawText();
	DrawBar();
	DrawHashMarks();
	DrawThumb();
	DrawFocusMark();
}

void
BSlider::DrawBar()
{
	BRect bar = BarFrame();
	PushState();
	rgb_color color = fBarColor;
	if (!IsEnabled())
		color = make_color(200, 200, 200);
	SetHighColor(color);
	FillRect(bar);
	if (fUseFill && IsEnabled()) {
		// The part from the minimum to the thumb.
		BRect filled = bar;
		BRect thumb = ThumbFrame();
		if (fOrientation == B_HORIZONTAL)
			filled.right = floorf((thumb.left + thumb.right) / 2);
		else
			filled.top = floorf((thumb.top + thumb.bottom) / 2);
		SetHighColor(fFillColor);
		FillRect(filled);
	}
	SetHighColor(96, 96, 96);
	StrokeRect(bar);
	PopState();
}

void
BSlider::DrawHashMarks()
{
	if (fHashCount <= 0 || fHashMarks == B_HASH_MARKS_NONE)
		return;
	BRect bar = BarFrame();
	PushState();
	SetHighColor(IsEnabled() ? make_color(80, 80, 80) : make_color(170, 170, 170));
	int32 count = fHashCount < 2 ? 2 : fHashCount;
	for (int32 i = 0; i < count; i++) {
		float t = (float)i / (count - 1);
		if (fOrientation == B_HORIZONTAL) {
			float x = floorf(bar.left + t * bar.Width());
			if (fHashMarks & B_HASH_MARKS_TOP)
				StrokeLine(BPoint(x, bar.top - kHashLength - 2), BPoint(x, bar.top - 3));
			if (fHashMarks & B_HASH_MARKS_BOTTOM)
				StrokeLine(BPoint(x, bar.bottom + 3), BPoint(x, bar.bottom + kHashLength + 2));
		} else {
			float y = floorf(bar.bottom - t * bar.Height());
			if (fHashMarks & B_HASH_MARKS_LEFT)
				StrokeLine(BPoint(bar.left - kHashLength - 2, y), BPoint(bar.left - 3, y));
			if (fHashMarks & B_HASH_MARKS_RIGHT)
				StrokeLine(BPoint(bar.right + 3, y), BPoint(bar.right + kHashLength + 2, y));
		}
	}
	PopState();
}

void
BSlider::DrawThumb()
{
	BRect thumb = ThumbFrame();
	PushState();
	if (fStyle == B_TRIANGLE_THUMB) {
		BPoint a, b, c;
		if (fOrientation == B_HORIZONTAL) {
			float x = (thumb.left + thumb.right) / 2;
			a = BPoint(x, thumb.top);
			b = BPoint(thumb.left, thumb.bottom);
			c = BPoint(thumb.right, thumb.bottom);
		} else {
			float y = (thumb.top + thumb.bottom) / 2;
			a = BPoint(thumb.left, y);
			b = BPoint(thumb.right, thumb.top);
			c = BPoint(thumb.right, thumb.bottom);
		}
		SetHighColor(IsEnabled() ? make_color(240, 240, 240) : make_color(225, 225, 225));
		FillTriangle(a, b, c);
		SetHighColor(80, 80, 80);
		StrokeTriangle(a, b, c);
	} else {
		ControlLook::DrawBevel(this, thumb, false,
			IsEnabled() ? make_color(232, 232, 232) : make_color(225, 225, 225));
		SetHighColor(80, 80, 80);
		StrokeRect(thumb);
		// A groove across the middle shows where the value is.
		SetHighColor(120, 120, 120);
		if (fOrientation == B_HORIZONTAL) {
			float x = floorf((thumb.left + thumb.right) / 2);
			StrokeLine(BPoint(x, thumb.top + 3), BPoint(x, thumb.bottom - 3));
		} else {
			float y = floorf((thumb.top + thumb.bottom) / 2);
			StrokeLine(BPoint(thumb.left + 3, y), BPoint(thumb.right - 3, y));
		}
	}
	PopState();
}

void
BSlider::DrawFocusMark()
{
	if (!IsFocus() || Window() == NULL || !Window()->IsActive())
		return;
	BRect thumb = ThumbFrame();
	if (fOrientation == B_HORIZONTAL)
		ControlLook::DrawFocusLine(this, BPoint(thumb.left, thumb.bottom + 2),
			BPoint(thumb.right, thumb.bottom + 2));
	else
		ControlLook::DrawFocusLine(this, BPoint(thumb.right + 2, thumb.top),
			BPoint(thumb.right + 2, thumb.bottom));
}

void
BSlider::DrawText()
{
	BRect bounds = Bounds();
	float text = _LabelHeight();
	uint32 flags = IsEnabled() ? 0 : ControlLook::kDisabled;
	if (Label())
		ControlLook::DrawLabel(this, Label(), BRect(0, 0, bounds.right, text + 1), B_ALIGN_LEFT,
			flags);
	if (const char* update = UpdateText())
		ControlLook::DrawLabel(this, update, BRect(0, 0, bounds.right, text + 1), B_ALIGN_RIGHT,
			flags);
	BRect bar = BarFrame();
	if (fOrientation == B_HORIZONTAL) {
		BRect row(0, bar.bottom + kHashLength + 3, bounds.right, bar.bottom + kHashLength + 4 + text);
		if (fMinLabel)
			ControlLook::DrawLabel(this, fMinLabel, row, B_ALIGN_LEFT, flags);
		if (fMaxLabel)
			ControlLook::DrawLabel(this, fMaxLabel, row, B_ALIGN_RIGHT, flags);
	} else {
		if (fMaxLabel)
			ControlLook::DrawLabel(this, fMaxLabel,
				BRect(0, bar.top - kEnd - text - 1, bounds.right, bar.top - kEnd), B_ALIGN_CENTER,
				flags);
		if (fMinLabel)
			ControlLook::DrawLabel(this, fMinLabel,
				BRect(0, bar.bottom + kEnd, bounds.right, bar.bottom + kEnd + text + 1),
				B_ALIGN_CENTER, flags);
	}
}

using namespace BPrivate;

BSlider::BSlider(BMessage* archive)
	: BControl(archive),
	  fModificationMessage(ArchiveMessage(archive, "_mod_msg")),
	  fSnooze(20000),
	  fMin(ArchiveInt32(archive, "_min", 0)),
	  fMax(ArchiveInt32(archive, "_max", 100)),
	  fKeyIncrement(1),
	  fHashCount(0),
	  fHashMarks(B_HASH_MARKS_NONE),
	  fStyle(B_BLOCK_THUMB),
	  fMinLabel(NULL),
	  fMaxLabel(NULL),
	  fBarColor(make_color(160, 160, 160)),
	  fFillColor(make_color(0, 100, 200)),
	  fUseFill(false),
	  fOrientation(B_HORIZONTAL),
	  fThickness(6),
	  fGrab(0)
{
	if (fMax < fMin)
		fMax = fMin;
	SetSnoozeAmount(ArchiveInt32(archive, "_sdelay", 20000));
	SetKeyIncrementValue(ArchiveInt32(archive, "_incrementvalue", 1));
	// A count from outside is bounded: drawing walks every mark.
	int32 count = ArchiveInt32(archive, "_hashcount", 0);
	fHashCount = count < 0 ? 0 : count > 10000 ? 10000 : count;
	fHashMarks = (hash_mark_location)(ArchiveInt32(archive, "_hashloc", 0) & B_HASH_MARKS_BOTH);
	fStyle = ArchiveInt32(archive, "_sstyle", B_BLOCK_THUMB) == B_TRIANGLE_THUMB
		? B_TRIANGLE_THUMB : B_BLOCK_THUMB;
	fOrientation = ArchiveInt32(archive, "_orient", B_HORIZONTAL) == B_VERTICAL
		? B_VERTICAL : B_HORIZONTAL;
	float thickness = ArchiveFloat(archive, "_bthickness", 6);
	fThickness = thickness < 1 ? 1 : thickness > 1000 ? 1000 : thickness;
	ArchiveColor(archive, "_bcolor", &fBarColor);
	fUseFill = ArchiveColor(archive, "_fcolor", &fFillColor);
	SetLimitLabels(ArchiveString(archive, "_minlab"), ArchiveString(archive, "_maxlab"));
	int32 value = Value();
	SetValueNoUpdate(value < fMin ? fMin : value > fMax ? fMax : value);
}

BArchivable*
BSlider::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BSlider"))
		return NULL;
	return new BSlider(archive);
}

status_t
BSlider::Archive(BMessage* into, bool deep) const
{
	status_t status = BControl::Archive(into, deep);
	if (status == B_OK && fModificationMessage != NULL)
		status = into->AddMessage("_mod_msg", fModificationMessage);
	if (status == B_OK)
		status = into->AddInt32("_sdelay", fSnooze);
	if (status == B_OK)
		status = ArchiveAddColor(into, "_bcolor", fBarColor);
	if (status == B_OK && fUseFill)
		status = ArchiveAddColor(into, "_fcolor", fFillColor);
	if (status == B_OK && fMinLabel != NULL)
		status = into->AddString("_minlab", fMinLabel);
	if (status == B_OK && fMaxLabel != NULL)
		status = into->AddString("_maxlab", fMaxLabel);
	if (status == B_OK)
		status = into->AddInt32("_min", fMin);
	if (status == B_OK)
		status = into->AddInt32("_max", fMax);
	if (status == B_OK)
		status = into->AddInt32("_incrementvalue", fKeyIncrement);
	if (status == B_OK)
		status = into->AddInt32("_hashcount", fHashCount);
	if (status == B_OK)
		status = into->AddInt32("_hashloc", fHashMarks);
	if (status == B_OK)
		status = into->AddInt32("_sstyle", fStyle);
	if (status == B_OK)
		status = into->AddInt32("_orient", fOrientation);
	if (status == B_OK)
		status = into->AddFloat("_bthickness", fThickness);
	return status;
}
