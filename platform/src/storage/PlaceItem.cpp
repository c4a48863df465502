#include "storage/PlaceItem.h"

#include <Font.h>
#include <View.h>
#include <Window.h>

#include "interface/ControlLook.h"

#include <math.h>

namespace BPrivate {

PlaceItem::PlaceItem(const char* label, const char* path, file_panel_icon icon)
	: fLabel(label), fPath(path), fIcon(icon)
{
}

void
PlaceItem::Update(BView* owner, const BFont* font)
{
	BListItem::Update(owner, font);
	font_height fh;
	font->GetHeight(&fh);
	float text = ceilf(fh.ascent) + ceilf(fh.descent);
	SetHeight(text + 10 > 22 ? text + 10 : 22);
	SetWidth(font->StringWidth(fLabel.String()) + 32);
}

void
PlaceItem::DrawItem(BView* owner, BRect frame, bool complete)
{
	rgb_color low = owner->LowColor();
	if (IsSelected()) {
		bool focused = owner->IsFocus() && owner->Window() && owner->Window()->IsActive();
		ControlLook::DrawListSelection(owner, frame, focused);
	} else if (complete) {
		owner->SetHighColor(low);
		owner->FillRect(frame);
	}
	draw_file_panel_icon(owner, BPoint(frame.left + 8, frame.top + floorf((frame.Height() - 15) / 2)),
		fIcon);
	font_height fh;
	owner->GetFontHeight(&fh);
	float text = ceilf(fh.ascent) + ceilf(fh.descent);
	float baseline = floorf(frame.top + (frame.Height() + 1 - text) / 2 + ceilf(fh.ascent));
	BFont font;
	owner->GetFont(&font);
	BString label(fLabel);
	font.TruncateString(&label, B_TRUNCATE_END, frame.Width() - 34);
	owner->SetDrawingMode(B_OP_OVER);
	owner->SetHighColor(0, 0, 0);
	owner->DrawString(label.String(), BPoint(frame.left + 30, baseline));
	owner->SetDrawingMode(B_OP_COPY);
	owner->SetLowColor(low);
}

} // namespace BPrivate
