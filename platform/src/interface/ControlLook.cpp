#include "interface/ControlLook.h"

#include <Font.h>
#include <View.h>

#include <math.h>

namespace BPrivate {

namespace {

const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kLightEdge = {240, 240, 240, 255};
const rgb_color kShadow = {152, 152, 152, 255};
const rgb_color kDarkShadow = {108, 108, 108, 255};
const rgb_color kFrame = {96, 96, 96, 255};
const rgb_color kDisabledFrame = {168, 168, 168, 255};
const rgb_color kDisabledText = {140, 140, 140, 255};
const rgb_color kMark = {40, 40, 40, 255};

rgb_color
mix(rgb_color a, rgb_color b, float t)
{
	return make_color((uint8)(a.red + (b.red - a.red) * t),
		(uint8)(a.green + (b.green - a.green) * t), (uint8)(a.blue + (b.blue - a.blue) * t));
}

void
line(BView* view, float x1, float y1, float x2, float y2, rgb_color color)
{
	view->SetHighColor(color);
	view->StrokeLine(BPoint(x1, y1), BPoint(x2, y2));
}

// A vertical gradient, one line per pixel row, so it stays crisp.
void
gradient(BView* view, BRect rect, rgb_color top, rgb_color bottom)
{
	float height = rect.Height();
	for (float y = rect.top; y <= rect.bottom; y++) {
		float t = height > 0 ? (y - rect.top) / height : 0;
		line(view, rect.left, y, rect.right, y, mix(top, bottom, t));
	}
}

void
frame(BView* view, BRect rect, rgb_color color)
{
	view->SetHighColor(color);
	view->StrokeRect(rect);
}

float
baseline_for(BView* view, BRect rect)
{
	font_height height;
	view->GetFontHeight(&height);
	float textHeight = ceilf(height.ascent) + ceilf(height.descent);
	return floorf(rect.top + (rect.Height() + 1 - textHeight) / 2 + ceilf(height.ascent)) - 1;
}

} // namespace

rgb_color
ControlLook::Text(uint32 flags)
{
	return (flags & kDisabled) ? kDisabledText : make_color(0, 0, 0);
}

void
ControlLook::DrawBevel(BView* view, BRect rect, bool sunken, rgb_color base)
{
	rgb_color light = tint_color(base, B_LIGHTEN_MAX_TINT);
	rgb_color dark = tint_color(base, B_DARKEN_2_TINT);
	rgb_color topLeft = sunken ? dark : light;
	rgb_color bottomRight = sunken ? light : dark;
	view->PushState();
	line(view, rect.left, rect.bottom, rect.left, rect.top, topLeft);
	line(view, rect.left, rect.top, rect.right, rect.top, topLeft);
	line(view, rect.right, rect.top + 1, rect.right, rect.bottom, bottomRight);
	line(view, rect.left + 1, rect.bottom, rect.right, rect.bottom, bottomRight);
	view->PopState();
}

void
ControlLook::DrawLabel(BView* view, const char* label, BRect rect, alignment align, uint32 flags,
	float baseline)
{
	if (label == NULL || label[0] == 0)
		return;
	view->PushState();
	float width = view->StringWidth(label);
	float x = rect.left;
	if (align == B_ALIGN_CENTER)
		x = floorf(rect.left + (rect.Width() + 1 - width) / 2);
	else if (align == B_ALIGN_RIGHT)
		x = rect.right - width;
	if (baseline < 0)
		baseline = baseline_for(view, rect);
	view->SetDrawingMode(B_OP_OVER);
	view->SetHighColor(Text(flags));
	view->DrawString(label, BPoint(x, baseline));
	if (flags & kFocused) {
		font_height height;
		view->GetFontHeight(&height);
		float y = baseline + floorf(height.descent) + 1;
		if (y > rect.bottom)
			y = rect.bottom;
		DrawFocusLine(view, BPoint(x, y), BPoint(x + width - 1, y));
	}
	view->PopState();
}

void
ControlLook::DrawButton(BView* view, BRect rect, const char* label, uint32 flags)
{
	view->PushState();
	bool disabled = flags & kDisabled;
	bool pressed = (flags & kPressed) && !disabled;
	BRect outer = rect;
	// Every button keeps room for the default ring, so making one the default does not move it.
	rect.InsetBy(DefaultButtonInset(), DefaultButtonInset());
	if (flags & kDefault) {
		view->SetHighColor(tint_color(Panel(), B_DARKEN_1_TINT));
		view->FillRect(outer);
		DrawBevel(view, outer, true, Panel());
		frame(view, outer.InsetByCopy(1, 1), disabled ? kDisabledFrame : kFrame);
	}
	rgb_color border = disabled ? kDisabledFrame : kFrame;
	line(view, rect.left + 1, rect.top, rect.right - 1, rect.top, border);
	line(view, rect.left + 1, rect.bottom, rect.right - 1, rect.bottom, border);
	line(view, rect.left, rect.top + 1, rect.left, rect.bottom - 1, border);
	line(view, rect.right, rect.top + 1, rect.right, rect.bottom - 1, border);
	BRect face = rect.InsetByCopy(1, 1);
	if (pressed) {
		gradient(view, face, make_color(170, 170, 170), make_color(196, 196, 196));
		line(view, face.left, face.top, face.right, face.top, kDarkShadow);
		line(view, face.left, face.top, face.left, face.bottom, kDarkShadow);
	} else if (disabled) {
		view->SetHighColor(make_color(232, 232, 232));
		view->FillRect(face);
	} else {
		gradient(view, face, make_color(250, 250, 250), make_color(222, 222, 222));
		line(view, face.left, face.top, face.right, face.top, kWhite);
		line(view, face.left, face.top, face.left, face.bottom, kWhite);
		line(view, face.right, face.top + 1, face.right, face.bottom, kShadow);
		line(view, face.left + 1, face.bottom, face.right, face.bottom, kShadow);
	}
	BRect text = face;
	if (pressed)
		text.OffsetBy(1, 1);
	DrawLabel(view, label, text, B_ALIGN_CENTER, flags & (kDisabled | kFocused));
	view->PopState();
}

void
ControlLook::DrawCheckBox(BView* view, BRect box, uint32 flags)
{
	view->PushState();
	bool disabled = flags & kDisabled;
	DrawBevel(view, box, true, Panel());
	BRect inner = box.InsetByCopy(1, 1);
	frame(view, inner, disabled ? kDisabledFrame : kFrame);
	inner.InsetBy(1, 1);
	view->SetHighColor((flags & kPressed) ? make_color(200, 200, 200)
						   : disabled ? make_color(236, 236, 236)
									  : kWhite);
	view->FillRect(inner);
	if (flags & kMarked) {
		// A check drawn two pixels thick with whole-pixel steps.
		rgb_color mark = disabled ? kDisabledText : make_color(0, 60, 160);
		BRect m = inner.InsetByCopy(1, 1);
		float midX = m.left + floorf(m.Width() * 0.38f);
		float bottom = m.bottom;
		view->SetHighColor(mark);
		for (int i = 0; i < 2; i++) {
			view->StrokeLine(BPoint(m.left, bottom - (midX - m.left) + i),
				BPoint(midX, bottom + i - 1 > m.bottom ? m.bottom : bottom + i - 1));
			view->StrokeLine(BPoint(midX, bottom - i), BPoint(m.right, m.top + 1 - i));
		}
	}
	view->PopState();
}

void
ControlLook::DrawFocusLine(BView* view, BPoint from, BPoint to)
{
	view->PushState();
	view->SetHighColor(Focus());
	view->StrokeLine(from, to);
	view->SetHighColor(kWhite);
	view->StrokeLine(from + BPoint(0, 1), to + BPoint(0, 1));
	view->PopState();
}

void
ControlLook::DrawFocusRect(BView* view, BRect rect)
{
	view->PushState();
	frame(view, rect, Focus());
	view->PopState();
}

void
ControlLook::DrawMenuBarBackground(BView* view, BRect rect)
{
	view->PushState();
	gradient(view, rect, make_color(228, 228, 228), make_color(212, 212, 212));
	line(view, rect.left, rect.top, rect.right, rect.top, kWhite);
	line(view, rect.left, rect.bottom, rect.right, rect.bottom, kShadow);
	view->PopState();
}

void
ControlLook::DrawMenuBackground(BView* view, BRect rect)
{
	view->PushState();
	view->SetHighColor(make_color(224, 224, 224));
	view->FillRect(rect);
	frame(view, rect, make_color(120, 120, 120));
	BRect inner = rect.InsetByCopy(1, 1);
	line(view, inner.left, inner.top, inner.right, inner.top, kWhite);
	line(view, inner.left, inner.top, inner.left, inner.bottom, kWhite);
	line(view, inner.right, inner.top + 1, inner.right, inner.bottom, kShadow);
	line(view, inner.left + 1, inner.bottom, inner.right, inner.bottom, kShadow);
	view->PopState();
}

void
ControlLook::DrawMenuItem(BView* view, BRect frame, const char* label, const char* shortcut,
	bool hasSubmenu, bool inBar, uint32 flags)
{
	view->PushState();
	bool selected = (flags & kSelected) && !(flags & kDisabled);
	if (selected) {
		BRect r = frame;
		view->SetHighColor(make_color(176, 176, 176));
		view->FillRect(r);
		line(view, r.left, r.top, r.right, r.top, make_color(144, 144, 144));
		line(view, r.left, r.top, r.left, r.bottom, make_color(144, 144, 144));
		line(view, r.left + 1, r.bottom, r.right, r.bottom, make_color(200, 200, 200));
	}
	rgb_color text = (flags & kDisabled) ? kDisabledText : make_color(0, 0, 0);
	float baseline = baseline_for(view, frame);
	view->SetDrawingMode(B_OP_OVER);
	if (!inBar && (flags & kMarked)) {
		// Check mark in the left margin.
		float cx = frame.left + 8, cy = floorf((frame.top + frame.bottom) / 2);
		view->SetHighColor(text);
		for (int i = 0; i < 2; i++) {
			view->StrokeLine(BPoint(cx - 3, cy - 1 + i), BPoint(cx - 1, cy + 1 + i));
			view->StrokeLine(BPoint(cx - 1, cy + 1 + i), BPoint(cx + 4, cy - 4 + i));
		}
	}
	float left = inBar ? frame.left + 8 : frame.left + 17;
	view->SetHighColor(text);
	if (label)
		view->DrawString(label, BPoint(left, baseline));
	float right = frame.right - 6;
	if (hasSubmenu && !inBar) {
		BRect arrow(right - 6, baseline - 8, right - 1, baseline - 1);
		DrawArrow(view, arrow, kRight, text);
		right -= 12;
	}
	if (shortcut && shortcut[0] && !inBar) {
		view->SetHighColor(
			(flags & kDisabled) ? kDisabledText : make_color(80, 80, 80));
		view->DrawString(shortcut, BPoint(right - view->StringWidth(shortcut), baseline));
	}
	view->PopState();
}

void
ControlLook::DrawMenuSeparator(BView* view, BRect frame)
{
	view->PushState();
	float y = floorf((frame.top + frame.bottom) / 2);
	line(view, frame.left + 2, y, frame.right - 2, y, kShadow);
	line(view, frame.left + 2, y + 1, frame.right - 2, y + 1, kWhite);
	view->PopState();
}

void
ControlLook::DrawArrow(BView* view, BRect r, arrow_direction direction, rgb_color color)
{
	view->PushState();
	view->SetHighColor(color);
	// Whole-pixel triangles: one line per row or column, shrinking by one each side.
	float cx = floorf((r.left + r.right) / 2), cy = floorf((r.top + r.bottom) / 2);
	int size = (int)floorf((direction == kLeft || direction == kRight ? r.Height() : r.Width())
						   / 2);
	if (size < 1)
		size = 1;
	int depth = size;
	for (int i = 0; i <= depth; i++) {
		int half = size - i;
		switch (direction) {
			case kDown:
				view->StrokeLine(BPoint(cx - half, cy - depth / 2 + i),
					BPoint(cx + half, cy - depth / 2 + i));
				break;
			case kUp:
				view->StrokeLine(BPoint(cx - half, cy + depth / 2 - i),
					BPoint(cx + half, cy + depth / 2 - i));
				break;
			case kRight:
				view->StrokeLine(BPoint(cx - depth / 2 + i, cy - half),
					BPoint(cx - depth / 2 + i, cy + half));
				break;
			case kLeft:
				view->StrokeLine(BPoint(cx + depth / 2 - i, cy - half),
					BPoint(cx + depth / 2 - i, cy + half));
				break;
		}
	}
	view->PopState();
}

BString
ControlLook::ShortcutLabel(uint32 key, uint32 modifiers)
{
	BString text;
	if (modifiers & B_CONTROL_KEY)
		text << "Ctrl+";
	if (modifiers & B_COMMAND_KEY)
		text << "Ctrl+";
	if (modifiers & B_OPTION_KEY)
		text << "Alt+";
	if (modifiers & B_SHIFT_KEY)
		text << "Shift+";
	switch (key) {
		case B_ENTER:
			text << "Enter";
			break;
		case B_ESCAPE:
			text << "Esc";
			break;
		case B_TAB:
			text << "Tab";
			break;
		case B_DELETE:
			text << "Del";
			break;
		case B_SPACE:
			text << "Space";
			break;
		default:
			if (key >= 'a' && key <= 'z')
				text << (char)(key - 'a' + 'A');
			else if (key > 0x20 && key < 0x7f)
				text << (char)key;
			break;
	}
	// Command is Ctrl on this platform; never say it twice.
	text.ReplaceAll("Ctrl+Ctrl+", "Ctrl+");
	return text;
}

void
ControlLook::DrawMenuFieldFrame(BView* view, BRect rect, uint32 flags)
{
	view->PushState();
	bool disabled = flags & kDisabled;
	frame(view, rect, disabled ? kDisabledFrame : kFrame);
	BRect face = rect.InsetByCopy(1, 1);
	if (disabled) {
		view->SetHighColor(make_color(232, 232, 232));
		view->FillRect(face);
	} else {
		gradient(view, face, make_color(250, 250, 250), make_color(226, 226, 226));
		line(view, face.left, face.top, face.right, face.top, kWhite);
		line(view, face.left, face.top, face.left, face.bottom, kWhite);
		line(view, face.right, face.top + 1, face.right, face.bottom, kShadow);
		line(view, face.left + 1, face.bottom, face.right, face.bottom, kShadow);
	}
	// Popup marker at the right end.
	BRect marker(rect.right - 13, rect.top + 1, rect.right - 1, rect.bottom - 1);
	line(view, marker.left, marker.top + 2, marker.left, marker.bottom - 2, kShadow);
	BRect arrow(marker.left + 3, floorf((marker.top + marker.bottom) / 2) - 2, marker.left + 9,
		floorf((marker.top + marker.bottom) / 2) + 2);
	DrawArrow(view, arrow, kDown, disabled ? kDisabledText : make_color(40, 40, 40));
	if (flags & kFocused)
		frame(view, rect.InsetByCopy(-1, -1), Focus());
	view->PopState();
}

void
ControlLook::DrawScrollTrough(BView* view, BRect rect, orientation which, uint32 flags)
{
	view->PushState();
	rgb_color base = (flags & kDisabled) ? make_color(224, 224, 224) : make_color(200, 200, 200);
	view->SetHighColor(base);
	view->FillRect(rect);
	rgb_color shade = tint_color(base, B_DARKEN_1_TINT);
	if (which == B_VERTICAL)
		line(view, rect.left, rect.top, rect.left, rect.bottom, shade);
	else
		line(view, rect.left, rect.top, rect.right, rect.top, shade);
	view->PopState();
}

void
ControlLook::DrawScrollArrow(BView* view, BRect rect, arrow_direction direction, uint32 flags)
{
	view->PushState();
	bool disabled = flags & kDisabled;
	bool pressed = (flags & kPressed) && !disabled;
	BRect face = rect;
	if (pressed) {
		view->SetHighColor(make_color(176, 176, 176));
		view->FillRect(face);
		DrawBevel(view, face, true, make_color(200, 200, 200));
	} else {
		gradient(view, face, make_color(240, 240, 240), make_color(214, 214, 214));
		DrawBevel(view, face, false, make_color(216, 216, 216));
	}
	BRect arrow = rect.InsetByCopy(4, 4);
	if (pressed)
		arrow.OffsetBy(1, 1);
	DrawArrow(view, arrow, direction, disabled ? kDisabledText : make_color(60, 60, 60));
	view->PopState();
}

void
ControlLook::DrawScrollThumb(BView* view, BRect rect, orientation which, uint32 flags)
{
	view->PushState();
	if (flags & kDisabled) {
		view->PopState();
		return;
	}
	frame(view, rect, make_color(140, 140, 140));
	BRect face = rect.InsetByCopy(1, 1);
	rgb_color top = (flags & kPressed) ? make_color(220, 220, 220) : make_color(244, 244, 244);
	rgb_color bottom = (flags & kPressed) ? make_color(196, 196, 196) : make_color(216, 216, 216);
	gradient(view, face, top, bottom);
	line(view, face.left, face.top, face.right, face.top, kWhite);
	line(view, face.left, face.top, face.left, face.bottom, kWhite);
	// Three grip lines in the middle when there is room.
	float cx = floorf((rect.left + rect.right) / 2), cy = floorf((rect.top + rect.bottom) / 2);
	if (which == B_VERTICAL && rect.Height() > 16) {
		for (int i = -3; i <= 3; i += 3) {
			line(view, rect.left + 4, cy + i, rect.right - 4, cy + i, kShadow);
			line(view, rect.left + 4, cy + i + 1, rect.right - 4, cy + i + 1, kWhite);
		}
	} else if (which == B_HORIZONTAL && rect.Width() > 16) {
		for (int i = -3; i <= 3; i += 3) {
			line(view, cx + i, rect.top + 4, cx + i, rect.bottom - 4, kShadow);
			line(view, cx + i + 1, rect.top + 4, cx + i + 1, rect.bottom - 4, kWhite);
		}
	}
	view->PopState();
}

void
ControlLook::DrawTextFieldFrame(BView* view, BRect rect, uint32 flags)
{
	view->PushState();
	DrawBevel(view, rect, true, Panel());
	BRect inner = rect.InsetByCopy(1, 1);
	if (flags & kFocused) {
		frame(view, inner, Focus());
	} else {
		rgb_color dark = (flags & kDisabled) ? kDisabledFrame : kDarkShadow;
		line(view, inner.left, inner.top, inner.right, inner.top, dark);
		line(view, inner.left, inner.top, inner.left, inner.bottom, dark);
		line(view, inner.right, inner.top + 1, inner.right, inner.bottom, make_color(200, 200, 200));
		line(view, inner.left + 1, inner.bottom, inner.right, inner.bottom,
			make_color(200, 200, 200));
	}
	view->PopState();
}

void
ControlLook::DrawListSelection(BView* view, BRect rect, bool focused)
{
	view->PushState();
	view->SetHighColor(focused ? make_color(176, 196, 230) : make_color(200, 200, 200));
	view->FillRect(rect);
	view->PopState();
}

void
ControlLook::DrawLatch(BView* view, BRect rect, bool expanded)
{
	view->PushState();
	BRect arrow = rect.InsetByCopy(2, 2);
	DrawArrow(view, arrow, expanded ? kDown : kRight, make_color(64, 64, 64));
	view->PopState();
}

void
ControlLook::DrawStatusBar(BView* view, BRect bar, float fraction, rgb_color fill)
{
	view->PushState();
	if (fraction < 0)
		fraction = 0;
	if (fraction > 1)
		fraction = 1;
	DrawBevel(view, bar, true, Panel());
	BRect inner = bar.InsetByCopy(1, 1);
	frame(view, inner, kDarkShadow);
	inner.InsetBy(1, 1);
	view->SetHighColor(kWhite);
	view->FillRect(inner);
	float filled = floorf((inner.Width() + 1) * fraction);
	if (filled >= 1) {
		BRect done(inner.left, inner.top, inner.left + filled - 1, inner.bottom);
		gradient(view, done, tint_color(fill, B_LIGHTEN_1_TINT), fill);
		line(view, done.left, done.top, done.right, done.top, tint_color(fill, 0.3f));
		line(view, done.right, done.top, done.right, done.bottom, tint_color(fill, B_DARKEN_1_TINT));
	}
	view->PopState();
}

void
ControlLook::DrawBoxBorder(BView* view, BRect rect, border_style style, float gapLeft,
	float gapRight)
{
	if (style == B_NO_BORDER)
		return;
	view->PushState();
	// A one-pixel-high box is a rule.
	if (rect.Height() < 1 || rect.Width() < 1) {
		if (style == B_FANCY_BORDER && rect.Height() < 1) {
			line(view, rect.left, rect.top, rect.right, rect.top, kShadow);
			if (rect.Height() >= 1 || true)
				line(view, rect.left, rect.top + 1, rect.right, rect.top + 1, kWhite);
		} else if (style == B_FANCY_BORDER) {
			line(view, rect.left, rect.top, rect.left, rect.bottom, kShadow);
			line(view, rect.left + 1, rect.top, rect.left + 1, rect.bottom, kWhite);
		} else {
			view->SetHighColor(kShadow);
			view->StrokeLine(rect.LeftTop(), rect.RightBottom());
		}
		view->PopState();
		return;
	}
	auto top = [&](float y, rgb_color color) {
		if (gapRight < gapLeft) {
			line(view, rect.left, y, rect.right, y, color);
			return;
		}
		if (gapLeft > rect.left)
			line(view, rect.left, y, gapLeft - 1, y, color);
		if (gapRight < rect.right)
			line(view, gapRight + 1, y, rect.right, y, color);
	};
	if (style == B_FANCY_BORDER) {
		// Etched: a dark groove with a light edge beside it.
		BRect dark(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
		BRect light(rect.left + 1, rect.top + 1, rect.right, rect.bottom);
		top(dark.top, kShadow);
		line(view, dark.left, dark.top, dark.left, dark.bottom, kShadow);
		line(view, dark.right, dark.top, dark.right, dark.bottom, kShadow);
		line(view, dark.left, dark.bottom, dark.right, dark.bottom, kShadow);
		top(light.top, kWhite);
		line(view, light.left, light.top, light.left, light.bottom - 1, kWhite);
		line(view, light.right, light.top - 1, light.right, light.bottom, kWhite);
		line(view, light.left, light.bottom, light.right, light.bottom, kWhite);
	} else {
		top(rect.top, kShadow);
		line(view, rect.left, rect.top, rect.left, rect.bottom, kShadow);
		line(view, rect.right, rect.top, rect.right, rect.bottom, kShadow);
		line(view, rect.left, rect.bottom, rect.right, rect.bottom, kShadow);
	}
	view->PopState();
}

void
ControlLook::DrawAlertIcon(BView* view, BRect r, icon_kind kind)
{
	view->PushState();
	view->SetDrawingMode(B_OP_ALPHA);
	float cx = floorf((r.left + r.right) / 2), cy = floorf((r.top + r.bottom) / 2);
	float size = r.Width();
	BRect shadow = r.OffsetByCopy(2, 2);
	switch (kind) {
		case kIconInfo:
		case kIconIdea: {
			rgb_color body = kind == kIconInfo ? make_color(40, 110, 210) : make_color(240, 190, 30);
			view->SetHighColor(make_color(0, 0, 0, 50));
			view->FillEllipse(shadow);
			view->SetHighColor(body);
			view->FillEllipse(r);
			view->SetHighColor(tint_color(body, B_LIGHTEN_1_TINT));
			view->FillEllipse(BRect(r.left + size * 0.22f, r.top + size * 0.1f,
				r.right - size * 0.22f, r.top + size * 0.45f));
			view->SetHighColor(tint_color(body, B_DARKEN_2_TINT));
			view->StrokeEllipse(r);
			rgb_color glyph = kind == kIconInfo ? kWhite : make_color(80, 50, 0);
			view->SetHighColor(glyph);
			if (kind == kIconInfo) {
				float w = floorf(size * 0.06f) + 1;
				view->FillEllipse(BRect(cx - w - 1, r.top + size * 0.18f, cx + w + 1,
					r.top + size * 0.18f + 2 * w + 2));
				view->FillRect(BRect(cx - w, r.top + size * 0.4f, cx + w, r.bottom - size * 0.18f));
				view->FillRect(BRect(cx - w - 3, r.top + size * 0.4f, cx + w, r.top + size * 0.4f + 1));
				view->FillRect(BRect(cx - w - 3, r.bottom - size * 0.18f - 1, cx + w + 3,
					r.bottom - size * 0.18f));
			} else {
				// A bulb's base and filament.
				view->FillRect(BRect(cx - 4, r.bottom - size * 0.25f, cx + 4, r.bottom - size * 0.2f));
				view->FillRect(BRect(cx - 3, r.bottom - size * 0.18f, cx + 3, r.bottom - size * 0.14f));
				view->StrokeLine(BPoint(cx - 3, cy), BPoint(cx, cy + 5));
				view->StrokeLine(BPoint(cx, cy + 5), BPoint(cx + 3, cy));
			}
			break;
		}
		case kIconWarning: {
			BPoint a(cx, r.top), b(r.right, r.bottom), c(r.left, r.bottom);
			view->SetHighColor(make_color(0, 0, 0, 50));
			view->FillTriangle(a + BPoint(2, 2), b + BPoint(2, 2), c + BPoint(2, 2));
			view->SetHighColor(make_color(250, 200, 40));
			view->FillTriangle(a, b, c);
			view->SetHighColor(make_color(150, 100, 0));
			view->StrokeTriangle(a, b, c);
			view->SetHighColor(make_color(30, 30, 30));
			float w = floorf(size * 0.05f) + 1;
			view->FillRect(BRect(cx - w, r.top + size * 0.3f, cx + w, r.bottom - size * 0.3f));
			view->FillRect(BRect(cx - w, r.bottom - size * 0.2f, cx + w, r.bottom - size * 0.2f + 2 * w));
			break;
		}
		case kIconStop: {
			BPoint points[8];
			float k = size * 0.29f;
			points[0] = BPoint(r.left + k, r.top);
			points[1] = BPoint(r.right - k, r.top);
			points[2] = BPoint(r.right, r.top + k);
			points[3] = BPoint(r.right, r.bottom - k);
			points[4] = BPoint(r.right - k, r.bottom);
			points[5] = BPoint(r.left + k, r.bottom);
			points[6] = BPoint(r.left, r.bottom - k);
			points[7] = BPoint(r.left, r.top + k);
			BPoint shadowPoints[8];
			for (int i = 0; i < 8; i++)
				shadowPoints[i] = points[i] + BPoint(2, 2);
			view->SetHighColor(make_color(0, 0, 0, 50));
			view->FillPolygon(shadowPoints, 8);
			view->SetHighColor(make_color(200, 30, 30));
			view->FillPolygon(points, 8);
			view->SetHighColor(make_color(120, 0, 0));
			view->StrokePolygon(points, 8);
			view->SetHighColor(kWhite);
			float w = floorf(size * 0.05f) + 1;
			view->FillRect(BRect(cx - w, r.top + size * 0.2f, cx + w, r.bottom - size * 0.38f));
			view->FillRect(BRect(cx - w, r.bottom - size * 0.28f, cx + w, r.bottom - size * 0.28f + 2 * w));
			break;
		}
	}
	view->PopState();
}

} // namespace BPrivate
