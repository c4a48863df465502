// Drawing a BTextView: only the visual lines in the update rectangle, laid out on demand;
// the selection behind the text, the caret over it, bytes that are not text as boxed hex.
#include <TextView.h>

#include <Messenger.h>
#include <Window.h>

#include "interface/TextViewData.h"

#include <algorithm>
#include <math.h>
#include <stdio.h>

using namespace BPrivate;

namespace {

const rgb_color kSelectionFocused = {170, 204, 255, 255};
const rgb_color kSelectionInactive = {214, 214, 214, 255};
const rgb_color kHexColor = {150, 40, 40, 255};

// Colours a colorizer gives: alpha 0 is the text's own colour, whatever the rest says.
bool same_span_color(rgb_color a, rgb_color b)
{
	if (a.alpha == 0 || b.alpha == 0)
		return a.alpha == b.alpha;
	return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

} // namespace

// Draws bytes [from, to) of one style run at x on the baseline; returns the new x. Tabs are
// taken care of by the caller; x counts from the start of the visual line.
static float draw_piece(BView* view, const BTextView::Data& d, const TextFontSlot& slot,
                        const char* bytes, int32 length, float left, float x, float baseline,
                        float lineTop, float lineHeight)
{
	const uint8* s = (const uint8*)bytes;
	int32 from = 0;
	int32 i = 0;
	auto flush = [&](int32 end) {
		if (end > from) {
			view->DrawString(bytes + from, end - from, BPoint(left + x, baseline));
			x += d.MeasurePlain(slot, bytes + from, end - from);
		}
	};
	while (i < length) {
		uint8 c = s[i];
		if (c >= 0x20 && c < 0x7f) {
			i++;
			continue;
		}
		int32 n = c >= 0x80 ? text_char_length(s + i, length - i) : 0;
		if (n > 0) {
			i += n;
			continue;
		}
		flush(i);
		// The byte as two hex digits in a small box.
		char hex[3];
		snprintf(hex, sizeof(hex), "%02X", c);
		rgb_color high = view->HighColor();
		BFont font;
		view->GetFont(&font);
		view->SetHighColor(kHexColor);
		float boxLeft = floorf(left + x) + 1;
		float boxRight = floorf(left + x + slot.HexWidth()) - 1;
		float top = lineTop + 1;
		float bottom = lineTop + lineHeight - 2;
		view->StrokeRect(BRect(boxLeft, top, boxRight, bottom));
		BFont small(font);
		small.SetSize(slot.Small()->Size());
		view->SetFont(&small, B_FONT_SIZE);
		font_height height;
		slot.Small()->GetHeight(&height);
		float textBaseline = floorf((top + bottom) / 2 + height.ascent / 2);
		view->DrawString(hex, 2, BPoint(boxLeft + 2, textBaseline));
		view->SetFont(&font, B_FONT_SIZE);
		view->SetHighColor(high);
		x += slot.HexWidth();
		from = ++i;
	}
	flush(length);
	return x;
}

void BTextView::Draw(BRect updateRect)
{
	Data& d = *fData;
	// The first part of a file still being read is drawn as it is; the whole text is put in
	// once it is read (or as soon as something else needs it), while the window goes on.
	struct Drawing
	{
		bool& flag;
		~Drawing() { flag = false; }
	} drawing{d.drawing};
	d.drawing = true;
	if (d.engine.Loading() && !d.finishPosted && Window() != NULL) {
		d.finishPosted = true;
		BMessenger messenger(this);
		d.engine.WhenLoaded([messenger] { messenger.SendMessage(kFinishTextLoad); });
	}
	WrapIndex& wrap = d.engine.Wrap();
	const TextBuffer& text = d.engine.Buffer();
	const StyleRuns& styles = d.engine.Styles();

	// Far down a long text the rectangle's floats may be a pixel or two off: widen it.
	double slack = rounding_slack(updateRect.bottom);
	double updateTop = updateRect.top - slack;
	double updateBottom = updateRect.bottom + slack;
	double top = std::max(updateTop - d.textRect.top, 0.0);
	double bottom = updateBottom - d.textRect.top;
	if (bottom < 0)
		return;
	// Laying out the lines may change where they are: settle the screen first.
	int32 first = wrap.VisualLineAtY(top);
	wrap.LayOut(first, wrap.VisualLineAtY(bottom));
	first = wrap.VisualLineAtY(top);
	int32 last = wrap.VisualLineAtY(bottom);
	int32 total = wrap.CountVisualLines();

	// Lines are drawn relative to base, the scrolled-to float itself, so that every
	// coordinate handed on stays small and exact however far down the text goes.
	double base = Bounds().top;
	PushState();
	BPoint origin = Origin();
	SetOrigin(origin.x, origin.y + (float)base);

	// A printed page shows the text only: no caret, no selection.
	bool printing = IsPrinting();
	bool focused = IsFocus() && d.active && !printing;
	bool showSelection = d.selectable && d.selStart != d.selEnd && !printing;
	BRect bounds = Bounds();
	uint32 currentFont = UINT32_MAX;
	std::string scratch;

	// The colorizer's spans of the paragraph being drawn; a wrapped one is asked once.
	const LineIndex& paragraphs = d.engine.Lines();
	int32 colored = -1;
	const text_color_span* spans = NULL;
	int32 spanCount = 0;
	int32 span = 0;

	for (int32 visual = first; visual <= last && visual < total; visual++) {
		int32 start = wrap.VisualLineStart(visual);
		int32 end = wrap.VisualLineEnd(visual);
		int32 contentEnd = end;
		bool hardEnd = end > start && text.ByteAt(end - 1) == '\n';
		if (hardEnd)
			contentEnd--;
		double exactTop = d.LineTop(visual);
		if (exactTop > updateBottom)
			break;
		float lineTop = (float)(exactTop - base);
		float lineHeight = wrap.VisualLineHeight(visual);
		float left = d.textRect.left + d.AlignOffset(visual);

		if (showSelection && d.selStart <= contentEnd && d.selEnd > start) {
			int32 from = std::max(d.selStart, start);
			float x0 = left + wrap.XAt(from);
			float x1 = d.selEnd > contentEnd ? std::max(bounds.right, d.textRect.right)
			                                 : left + wrap.XAt(d.selEnd);
			if (x1 > x0) {
				SetHighColor(focused ? kSelectionFocused : kSelectionInactive);
				FillRect(BRect(floorf(x0), lineTop, ceilf(x1) - 1, lineTop + lineHeight - 1));
			}
		}

		// The baseline row is the last of the ascent; the descent fills the rows below it.
		float baseline = lineTop + d.LineAscent(visual) - 1;
		float x = 0;
		int32 p = start;
		if (d.colorizer != NULL) {
			int32 paragraph = paragraphs.LineAt(start);
			if (paragraph != colored) {
				colored = paragraph;
				int32 from = paragraphs.OffsetOf(paragraph);
				int32 to = paragraphs.EndOf(paragraph);
				if (to > from && text.ByteAt(to - 1) == '\n')
					to--;
				spanCount = 0;
				span = 0;
				spans = d.colorizer->ColorParagraph(paragraph, from, to, &spanCount);
				if (spans == NULL)
					spanCount = 0;
			}
		}
		while (p < contentEnd) {
			StyleRun run = styles.RunAt(styles.RunIndexAt(p));
			int32 runEnd = std::min(run.end, contentEnd);
			if (runEnd <= p)
				runEnd = contentEnd;
			const TextFontSlot& slot = d.Slot(run.style.font);
			if (run.style.font != currentFont) {
				SetFont(&slot.font);
				currentFont = run.style.font;
			}
			rgb_color color = {run.style.red, run.style.green, run.style.blue, run.style.alpha};
			if (spanCount > 0) {
				// span: the first that starts after p. Spans of the colour p already has go
				// into the same piece: fewer, longer strings draw faster.
				while (span < spanCount && spans[span].offset <= p)
					span++;
				rgb_color current = span > 0 ? spans[span - 1].color : rgb_color{0, 0, 0, 0};
				int32 next = span;
				while (next < spanCount && spans[next].offset < runEnd
					&& same_span_color(spans[next].color, current))
					next++;
				if (next < spanCount && spans[next].offset < runEnd)
					runEnd = spans[next].offset;
				if (current.alpha != 0)
					color = current;
			}
			SetHighColor(color);
			const char* bytes = text.Span(p, runEnd - p, scratch);
			int32 i = 0;
			int32 length = runEnd - p;
			while (i < length) {
				int32 j = i;
				while (j < length && bytes[j] != '\t')
					j++;
				if (j > i)
					x = draw_piece(this, d, slot, bytes + i, j - i, left, x, baseline, lineTop,
					               lineHeight);
				if (j < length) {
					x = (floorf(x / d.tabWidth) + 1) * d.tabWidth;
					j++;
				}
				i = j;
			}
			p = runEnd;
		}
		if (!d.wordWrap && left + x > d.widest) {
			d.widest = left + x;
			d.UpdateScrollBars();
		}
	}

	// The caret: a line as high as its text line, where typing goes.
	if (focused && d.editable && d.caretOn && d.selStart == d.selEnd) {
		int32 visual = wrap.VisualLineAt(d.selStart);
		double caretTop = d.LineTop(visual);
		float height = wrap.VisualLineHeight(visual);
		if (caretTop <= updateBottom && caretTop + height >= updateTop) {
			const RunStyle& style = d.typing;
			SetHighColor(style.red, style.green, style.blue, 255);
			float x = floorf(d.textRect.left + d.AlignOffset(visual) + wrap.XAt(d.selStart));
			float y = (float)(caretTop - base);
			StrokeLine(BPoint(x, y), BPoint(x, y + height - 1));
		}
	}
	PopState();
}

void BTextView::SetColorizer(BTextColorizer* colorizer)
{
	if (fData->colorizer == colorizer)
		return;
	fData->colorizer = colorizer;
	Invalidate();
}

BTextColorizer* BTextView::Colorizer() const
{
	return fData->colorizer;
}

int32 BTextView::CountParagraphs() const
{
	fData->FinishLoad();
	return fData->engine.Lines().CountLines();
}

int32 BTextView::ParagraphAt(int32 offset) const
{
	fData->FinishLoad();
	return fData->engine.Lines().LineAt(offset);
}

int32 BTextView::ParagraphStart(int32 paragraph) const
{
	fData->FinishLoad();
	return fData->engine.Lines().OffsetOf(paragraph);
}
