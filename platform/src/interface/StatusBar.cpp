#include <StatusBar.h>

#include <AppDefs.h>
#include <Message.h>

#include "interface/ArchiveFields.h"
#include "interface/ControlLook.h"

#include <math.h>

using BPrivate::ControlLook;

BStatusBar::BStatusBar(BRect frame, const char* name, const char* label, const char* trailingLabel)
	: BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_FRAME_EVENTS),
	  fLabel(label), fTrailingLabel(trailingLabel), fMax(100), fCurrent(0), fBarHeight(16),
	  fBarColor(make_color(60, 130, 220))
{
	SetViewUIColor(B_PANEL_BACKGROUND_COLOR);
	SetLowUIColor(B_PANEL_BACKGROUND_COLOR);
}

BStatusBar::~BStatusBar() {}

namespace {

const char*
archived_text(BMessage* archive, const char* name)
{
	const char* text = BPrivate::ArchiveString(archive, name);
	return text != NULL ? text : "";
}

} // namespace

BStatusBar::BStatusBar(BMessage* archive)
	: BView(archive), fLabel(archived_text(archive, "_label")),
	  fTrailingLabel(archived_text(archive, "_tlabel")), fText(archived_text(archive, "_text")),
	  fTrailingText(archived_text(archive, "_ttext")), fMax(100), fCurrent(0), fBarHeight(16),
	  fBarColor(make_color(60, 130, 220))
{
	SetFlags(Flags() | B_WILL_DRAW | B_FRAME_EVENTS);
	SetLowUIColor(B_PANEL_BACKGROUND_COLOR);
	float max = BPrivate::ArchiveFloat(archive, "_max", 100);
	fMax = max > 0 && max < 1e30f ? max : 100;
	float height = BPrivate::ArchiveFloat(archive, "_high", 16);
	fBarHeight = height >= 1 && height <= 1000 ? height : 16;
	BPrivate::ArchiveColor(archive, "_bcolor", &fBarColor);
	SetTo(BPrivate::ArchiveFloat(archive, "_val", 0));
}

BArchivable*
BStatusBar::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BStatusBar"))
		return NULL;
	return new BStatusBar(archive);
}

status_t
BStatusBar::Archive(BMessage* into, bool deep) const
{
	status_t status = BView::Archive(into, deep);
	if (status == B_OK)
		status = into->AddString("_label", fLabel);
	if (status == B_OK)
		status = into->AddString("_tlabel", fTrailingLabel);
	if (status == B_OK)
		status = into->AddString("_text", fText);
	if (status == B_OK)
		status = into->AddString("_ttext", fTrailingText);
	if (status == B_OK)
		status = into->AddFloat("_max", fMax);
	if (status == B_OK)
		status = into->AddFloat("_val", fCurrent);
	if (status == B_OK)
		status = into->AddFloat("_high", fBarHeight);
	if (status == B_OK)
		status = BPrivate::ArchiveAddColor(into, "_bcolor", fBarColor);
	return status;
}

void
BStatusBar::AttachedToWindow()
{
	if (Parent() && Parent()->ViewColor() != B_TRANSPARENT_COLOR) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
}

float
BStatusBar::_TextHeight() const
{
	font_height fh;
	GetFontHeight(&fh);
	return ceilf(fh.ascent) + ceilf(fh.descent);
}

BRect
BStatusBar::_BarFrame() const
{
	BRect bounds = Bounds();
	bool texts = fLabel.Length() || fText.Length() || fTrailingLabel.Length()
		|| fTrailingText.Length();
	float top = texts ? _TextHeight() + 3 : 0;
	float bottom = top + fBarHeight - 1;
	if (bottom > bounds.bottom)
		bottom = bounds.bottom;
	return BRect(bounds.left, top, bounds.right, bottom);
}

void
BStatusBar::Draw(BRect)
{
	font_height fh;
	GetFontHeight(&fh);
	float baseline = ceilf(fh.ascent);
	BRect bounds = Bounds();
	SetHighColor(0, 0, 0);
	float x = 0;
	if (fLabel.Length()) {
		DrawString(fLabel.String(), BPoint(x, baseline));
		x += ceilf(StringWidth(fLabel.String())) + 4;
	}
	if (fText.Length()) {
		SetHighColor(60, 60, 60);
		DrawString(fText.String(), BPoint(x, baseline));
	}
	float right = bounds.right;
	if (fTrailingLabel.Length()) {
		float w = ceilf(StringWidth(fTrailingLabel.String()));
		SetHighColor(0, 0, 0);
		DrawString(fTrailingLabel.String(), BPoint(right - w, baseline));
		right -= w + 4;
	}
	if (fTrailingText.Length()) {
		float w = ceilf(StringWidth(fTrailingText.String()));
		SetHighColor(60, 60, 60);
		DrawString(fTrailingText.String(), BPoint(right - w, baseline));
	}
	float fraction = fMax > 0 ? fCurrent / fMax : 0;
	ControlLook::DrawStatusBar(this, _BarFrame(), fraction, fBarColor);
}

void
BStatusBar::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_UPDATE_STATUS_BAR: {
			float delta = 0;
			const char* text = NULL;
			const char* trailing = NULL;
			message->FindFloat("delta", &delta);
			message->FindString("text", &text);
			message->FindString("trailing_text", &trailing);
			Update(delta, text, trailing);
			break;
		}
		case B_RESET_STATUS_BAR: {
			const char* label = NULL;
			const char* trailing = NULL;
			message->FindString("label", &label);
			message->FindString("trailing_label", &trailing);
			Reset(label, trailing);
			break;
		}
		default:
			BView::MessageReceived(message);
			break;
	}
}

void
BStatusBar::GetPreferredSize(float* width, float* height)
{
	if (width) {
		float w = ceilf(StringWidth(fLabel.String()) + StringWidth(fText.String())
			+ StringWidth(fTrailingLabel.String()) + StringWidth(fTrailingText.String())) + 12;
		*width = w < 50 ? 50 : w;
	}
	if (height)
		*height = _TextHeight() + 3 + fBarHeight - 1;
}

void
BStatusBar::FrameResized(float, float)
{
	Invalidate();
}

void
BStatusBar::SetBarColor(rgb_color color)
{
	fBarColor = color;
	Invalidate();
}

void
BStatusBar::SetBarHeight(float height)
{
	fBarHeight = height < 4 ? 4 : height;
	Invalidate();
}

void
BStatusBar::SetText(const char* text)
{
	fText = text;
	Invalidate();
}

void
BStatusBar::SetTrailingText(const char* text)
{
	fTrailingText = text;
	Invalidate();
}

void
BStatusBar::SetMaxValue(float max)
{
	fMax = max;
	if (fCurrent > fMax)
		fCurrent = fMax;
	Invalidate();
}

void
BStatusBar::Update(float delta, const char* text, const char* trailingText)
{
	SetTo(fCurrent + delta, text, trailingText);
}

void
BStatusBar::SetTo(float value, const char* text, const char* trailingText)
{
	if (value < 0)
		value = 0;
	if (value > fMax)
		value = fMax;
	fCurrent = value;
	if (text)
		fText = text;
	if (trailingText)
		fTrailingText = trailingText;
	Invalidate();
}

void
BStatusBar::Reset(const char* label, const char* trailingLabel)
{
	fLabel = label;
	fTrailingLabel = trailingLabel;
	fText = "";
	fTrailingText = "";
	fCurrent = 0;
	fMax = 100;
	Invalidate();
}
