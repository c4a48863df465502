// BTextView: the text, its edits, selection, styles and lines. Drawing lives in
// TextViewDraw.cpp, keyboard and mouse in TextViewInput.cpp.
#include <TextView.h>

#include <AppDefs.h>
#include <Clipboard.h>
#include <File.h>
#include <Message.h>
#include <Region.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <Window.h>

#include "interface/ArchiveFields.h"
#include "interface/TextViewData.h"
#include "support/StartupTrace.h"

#include <algorithm>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

using namespace BPrivate;

namespace {

const char* kTextMime = "text/plain";
// Files from this size on show their first part while the rest is read (TextEngine::BeginLoad);
// the part is a few screens even of long lines.
const int32 kBackgroundLoad = 4 * 1024 * 1024;
const int32 kFirstPart = 512 * 1024;
// Its average width guesses the wrap of lines not laid out yet.
const char* kAlphabet = "abcdefghijklmnopqrstuvwxyz";

void merge_font(BFont& target, const BFont& source, uint32 mode)
{
	if (mode & B_FONT_FAMILY_AND_STYLE)
		target.SetFamilyAndStyle(source.FamilyAndStyle());
	if (mode & B_FONT_SIZE)
		target.SetSize(source.Size());
	if (mode & B_FONT_SHEAR)
		target.SetShear(source.Shear());
	if (mode & B_FONT_ROTATION)
		target.SetRotation(source.Rotation());
	if (mode & B_FONT_SPACING)
		target.SetSpacing(source.Spacing());
	if (mode & B_FONT_ENCODING)
		target.SetEncoding(source.Encoding());
	if ((mode & B_FONT_FACE) && !(mode & B_FONT_FAMILY_AND_STYLE))
		target.SetFace(source.Face());
	if (mode & B_FONT_FLAGS)
		target.SetFlags(source.Flags());
	if (mode & B_FONT_FALSE_BOLD_WIDTH)
		target.SetFalseBoldWidth(source.FalseBoldWidth());
}

rgb_color color_of(const RunStyle& style)
{
	return make_color(style.red, style.green, style.blue, style.alpha);
}

} // namespace

// #pragma mark - Data

uint32 BTextView::Data::FontIndex(const BFont& font)
{
	for (size_t i = 0; i < fonts.size(); i++) {
		if (fonts[i].font == font)
			return (uint32)i;
	}
	TextFontSlot slot;
	slot.font = font;
	slot.entry = font.Entry();
	// Whole rows above and below the baseline, each rounded up on its own (their sum
	// rounded would give a row of descent to the next line), and never less than the ink of
	// the tallest and deepest glyphs as they are drawn.
	font_height height;
	slot.entry->GetHeight(&height);
	float inkAbove, inkBelow;
	slot.entry->GetInkExtent(&inkAbove, &inkBelow);
	float ascent = ceilf(std::max(height.ascent, inkAbove) - 0.01f);
	float descent = ceilf(std::max(height.descent, inkBelow) - 0.01f);
	slot.ascent = std::max(ascent, 1.0f);
	slot.height = slot.ascent + std::max(descent, 0.0f) + roundf(height.leading);
	fonts.push_back(slot);
	return (uint32)fonts.size() - 1;
}

FontEntry* BPrivate::TextFontSlot::Small() const
{
	if (small == nullptr) {
		font_family family;
		font_style style;
		font.GetFamilyAndStyle(&family, &style);
		small = FontEntry::Get(family, style, std::max(5.0f, font.Size() * 0.6f));
		hexWidth = ceilf(small->StringWidth("FF", 2)) + 4;
	}
	return small;
}

float BPrivate::TextFontSlot::HexWidth() const
{
	Small();
	return hexWidth;
}

RunStyle BTextView::Data::StyleFor(const BFont& font, rgb_color color)
{
	RunStyle style;
	style.font = FontIndex(font);
	style.size = font.Size();
	style.red = color.red;
	style.green = color.green;
	style.blue = color.blue;
	style.alpha = color.alpha;
	return style;
}

float BTextView::Data::MeasurePlain(const TextFontSlot& slot, const char* bytes, int32 length) const
{
	const uint8* s = (const uint8*)bytes;
	float width = 0;
	int32 from = 0;
	int32 i = 0;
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
		if (i > from)
			width += slot.entry->StringWidth(bytes + from, i - from);
		width += slot.HexWidth();
		from = ++i;
	}
	if (length > from)
		width += slot.entry->StringWidth(bytes + from, length - from);
	return width;
}

float BTextView::Data::Measure(const char* bytes, int32 length, int32 offset) const
{
	const StyleRuns& runs = engine.Styles();
	if (runs.CountRuns() <= 1)
		return MeasurePlain(Slot(runs.StyleAt(0).font), bytes, length);
	float width = 0;
	int32 p = 0;
	while (p < length) {
		StyleRun run = runs.RunAt(runs.RunIndexAt(offset + p));
		int32 end = std::min(length, run.end - offset);
		if (end <= p)
			end = length;
		width += MeasurePlain(Slot(run.style.font), bytes + p, end - p);
		p = end;
	}
	return width;
}

void BTextView::Data::ApplyLayoutSettings()
{
	WrapIndex& wrap = engine.Wrap();
	wrap.SetWrapWidth(wordWrap ? std::max(1.0f, textRect.Width()) : 0);
	wrap.SetTabWidth(tabWidth);
}

float BTextView::Data::AlignOffset(int32 visual)
{
	if (align == B_ALIGN_LEFT)
		return 0;
	WrapIndex& wrap = engine.Wrap();
	int32 end = wrap.VisualLineEnd(visual);
	if (end > wrap.VisualLineStart(visual) && engine.Buffer().ByteAt(end - 1) == '\n')
		end--;
	float free = textRect.Width() - wrap.XAt(end);
	if (free <= 0)
		return 0;
	return align == B_ALIGN_RIGHT ? floorf(free) : floorf(free / 2);
}

float BTextView::Data::LineAscent(int32 visual)
{
	if (!mixedHeights)
		return Slot(engine.Styles().StyleAt(0).font).ascent;
	WrapIndex& wrap = engine.Wrap();
	int32 start = wrap.VisualLineStart(visual);
	int32 end = wrap.VisualLineEnd(visual);
	float ascent = 0;
	engine.Styles().ForEachRun(start, std::max(end, start + 1), [&](const StyleRun& run) {
		ascent = std::max(ascent, Slot(run.style.font).ascent);
	});
	return ascent;
}

float BTextView::Data::HardLineHeight(int32 line)
{
	const LineIndex& lines = engine.Lines();
	int32 start = lines.OffsetOf(line);
	int32 end = lines.EndOf(line);
	float height = 0;
	engine.Styles().ForEachRun(start, std::max(end, start + 1), [&](const StyleRun& run) {
		height = std::max(height, Slot(run.style.font).height);
	});
	if (start == end && engine.Length() > 0)
		height = Slot(engine.Styles().StyleForInsert(start).font).height;
	return height;
}

// True when some line changed its height.
bool BTextView::Data::UpdateLineHeights(int32 firstLine, int32 lastLine)
{
	if (!mixedHeights)
		return false;
	WrapIndex& wrap = engine.Wrap();
	bool changed = false;
	lastLine = std::min(lastLine, engine.Lines().CountLines() - 1);
	for (int32 line = std::max(firstLine, 0); line <= lastLine; line++) {
		float height = HardLineHeight(line);
		if (height != wrap.LineHeight(line)) {
			wrap.SetLineHeight(line, height);
			changed = true;
		}
	}
	return changed;
}

BTextView::Data::Damage BTextView::Data::BeginEdit(int32 offset)
{
	WrapIndex& wrap = engine.Wrap();
	Damage damage;
	damage.hardLine = engine.Lines().LineAt(offset);
	int32 first = wrap.FirstVisualLine(damage.hardLine);
	int32 visual = wrap.VisualLineAt(offset);
	// The word before the edit may move back up a line.
	damage.firstVisual = std::max(first, visual - 1);
	damage.visualCount = wrap.CountVisualLines(damage.hardLine);
	damage.lineCount = engine.Lines().CountLines();
	damage.textHeight = wrap.TextHeight();
	return damage;
}

void BTextView::Data::EndEdit(const Damage& damage, int32 lastLine)
{
	WrapIndex& wrap = engine.Wrap();
	bool heights = UpdateLineHeights(damage.hardLine, lastLine);
	if (!heights && engine.Lines().CountLines() == damage.lineCount &&
	    wrap.CountVisualLines(damage.hardLine) == damage.visualCount &&
	    wrap.TextHeight() == damage.textHeight) {
		int32 first = wrap.FirstVisualLine(damage.hardLine);
		InvalidateLines(damage.firstVisual, first + damage.visualCount - 1);
	} else {
		InvalidateFrom(damage.firstVisual);
	}
	TextChanged();
}

void BTextView::Data::InvalidateLines(int32 firstVisual, int32 lastVisual)
{
	if (view->Window() == NULL || lastVisual < firstVisual)
		return;
	BRect bounds = view->Bounds();
	WrapIndex& wrap = engine.Wrap();
	double top = LineTop(firstVisual);
	double bottom = LineTop(lastVisual) + wrap.VisualLineHeight(lastVisual) - 1;
	// Far down, view coordinates are floats pixels apart (tens of them in a gigabyte of
	// text): take in what rounding may leave out, also when telling whether the lines are
	// in view at all (Draw redraws the whole lines that the rectangle touches).
	float slack = rounding_slack(bottom);
	if (bottom + slack < bounds.top || top - slack > bounds.bottom)
		return;
	view->Invalidate(BRect(bounds.left, (float)std::max(top - slack, (double)bounds.top),
	                       bounds.right, (float)std::min(bottom + slack, (double)bounds.bottom)));
}

void BTextView::Data::InvalidateRange(int32 from, int32 to)
{
	WrapIndex& wrap = engine.Wrap();
	InvalidateLines(wrap.VisualLineAt(from), wrap.VisualLineAt(to));
}

void BTextView::Data::InvalidateFrom(int32 visual)
{
	if (view->Window() == NULL)
		return;
	BRect bounds = view->Bounds();
	double top = LineTop(visual);
	top = std::max(top - rounding_slack(top), (double)bounds.top);
	if (top <= bounds.bottom)
		view->Invalidate(BRect(bounds.left, (float)top, bounds.right, bounds.bottom));
}

void BTextView::Data::TextChanged()
{
	UpdateScrollBars();
}

float BTextView::Data::MaxScrollY()
{
	// The frame's height, not the bounds': far down, bounds are floats pixels apart.
	float visible = view->Frame().Height() + 1;
	return float_at_least(std::max(0.0, TextBottom() - visible));
}

float BTextView::Data::MaxScrollX()
{
	float visible = view->Bounds().Width() + 1;
	float total = std::max(textRect.right + 1 + std::max(textRect.left, 0.0f), widest);
	return std::max(0.0f, total - visible);
}

// The bars of the scroll view around the view cover the text (only when their figures change,
// so that typing does not redraw them).
void BTextView::Data::UpdateScrollBars()
{
	BScrollView* scroll = view->ScrollView();
	if (scroll == NULL)
		return;
	BRect bounds = view->Bounds();
	if (BScrollBar* bar = scroll->ScrollBar(B_VERTICAL)) {
		float visible = bounds.Height() + 1;
		float total = (float)TextBottom();
		float max = MaxScrollY();
		float proportion = total > 0 ? std::min(1.0f, visible / total) : 1.0f;
		float line = engine.Wrap().DefaultLineHeight();
		if (max != barMaxY || proportion != barProportionY) {
			barMaxY = max;
			barProportionY = proportion;
			bar->SetRange(0, max);
			bar->SetProportion(proportion);
			bar->SetSteps(line, std::max(line, visible - line));
		}
	}
	if (BScrollBar* bar = scroll->ScrollBar(B_HORIZONTAL)) {
		float visible = bounds.Width() + 1;
		float total = std::max(textRect.right + 1 + std::max(textRect.left, 0.0f), widest);
		float max = MaxScrollX();
		float proportion = total > 0 ? std::min(1.0f, visible / total) : 1.0f;
		if (max != barMaxX || proportion != barProportionX) {
			barMaxX = max;
			barProportionX = proportion;
			bar->SetRange(0, max);
			bar->SetProportion(proportion);
			bar->SetSteps(7, std::max(7.0f, visible / 2));
		}
	}
}

int32 BTextView::Data::CharBefore(int32 offset) const
{
	if (offset <= 0)
		return 0;
	const TextBuffer& text = engine.Buffer();
	// Back over at most three continuation bytes to a lead that covers offset exactly.
	for (int32 back = 2; back <= 4 && offset - back >= 0; back++) {
		uint8 lead = (uint8)text.ByteAt(offset - back);
		if ((lead & 0xc0) == 0x80)
			continue;
		uint8 bytes[4];
		for (int32 i = 0; i < back; i++)
			bytes[i] = (uint8)text.ByteAt(offset - back + i);
		if (text_char_length(bytes, back) == back)
			return offset - back;
		break;
	}
	return offset - 1;
}

int32 BTextView::Data::CharAfter(int32 offset) const
{
	int32 length = engine.Length();
	if (offset >= length)
		return length;
	const TextBuffer& text = engine.Buffer();
	uint8 bytes[4];
	int32 avail = std::min(4, length - offset);
	for (int32 i = 0; i < avail; i++)
		bytes[i] = (uint8)text.ByteAt(offset + i);
	int32 n = text_char_length(bytes, avail);
	return offset + (n > 0 ? n : 1);
}

int32 BTextView::Data::WordStart(int32 offset) const
{
	const TextBuffer& text = engine.Buffer();
	while (offset > 0 && !IsWordByte((uint8)text.ByteAt(offset - 1)))
		offset--;
	while (offset > 0 && IsWordByte((uint8)text.ByteAt(offset - 1)))
		offset--;
	return offset;
}

int32 BTextView::Data::WordEnd(int32 offset) const
{
	const TextBuffer& text = engine.Buffer();
	int32 length = engine.Length();
	while (offset < length && !IsWordByte((uint8)text.ByteAt(offset)))
		offset++;
	while (offset < length && IsWordByte((uint8)text.ByteAt(offset)))
		offset++;
	return offset;
}

void BTextView::Data::SetTypingStyleFromCaret()
{
	if (stylable && engine.Length() > 0)
		typing = engine.Styles().StyleForInsert(selStart);
}

void BTextView::Data::ReplaceSelection(const char* bytes, int32 length, bool typingKeys,
                                       undo_state kind)
{
	int32 from = selStart;
	int32 to = selEnd;
	if (maxBytes < INT32_MAX) {
		int32 room = maxBytes - (engine.Length() - (to - from));
		if (room < length) {
			// Whole characters only.
			length = std::max(room, 0);
			while (length > 0 && ((uint8)bytes[length] & 0xc0) == 0x80)
				length--;
		}
	}
	if (from == to && length == 0)
		return;
	// Typing over a selection joins the typing around it; anything else is a step alone.
	if (!typingKeys) {
		undo.BreakStep();
		undo.BeginGroup();
	}
	typingEdit = typingKeys;
	if (to > from)
		view->DeleteText(from, to);
	if (length > 0)
		view->InsertText(bytes, length, from, NULL);
	if (!typingKeys)
		undo.EndGroup();
	lastStep = kind;
	view->Select(from + length, from + length);
	typingEdit = false;
	view->ScrollToSelection();
}

void BTextView::Data::DeleteRange(int32 from, int32 to, bool typingKeys, undo_state kind)
{
	if (to <= from)
		return;
	if (!typingKeys)
		undo.BreakStep();
	typingEdit = typingKeys;
	view->DeleteText(from, to);
	lastStep = kind;
	view->Select(from, from);
	typingEdit = false;
	if (!typingKeys)
		undo.BreakStep();
	view->ScrollToSelection();
}

// #pragma mark - construction

BTextView::BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
                     uint32 flags)
    : BView(frame, name, resizingMode, flags | B_FRAME_EVENTS | B_PULSE_NEEDED),
      fData(new Data(this))
{
	_Init(textRect, NULL, NULL);
}

BTextView::BTextView(BRect frame, const char* name, BRect textRect, const BFont* font,
                     const rgb_color* color, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags | B_FRAME_EVENTS | B_PULSE_NEEDED),
      fData(new Data(this))
{
	_Init(textRect, font, color);
}

BTextView::~BTextView()
{
	delete fData;
}

BTextView::BTextView(BMessage* archive)
    : BView(archive), fData(new Data(this))
{
	SetFlags(Flags() | B_FRAME_EVENTS | B_PULSE_NEEDED);
	BRect textRect = BPrivate::ArchiveFrame(archive, "_trect");
	_Init(textRect.IsValid() ? textRect : Bounds(), NULL, NULL);
	int32 align = BPrivate::ArchiveInt32(archive, "_align", B_ALIGN_LEFT);
	SetAlignment(align == B_ALIGN_RIGHT || align == B_ALIGN_CENTER ? (alignment)align
																	: B_ALIGN_LEFT);
	float tab = BPrivate::ArchiveFloat(archive, "_tab", TabWidth());
	if (tab > 0 && tab < 10000)
		SetTabWidth(tab);
	SetWordWrap(BPrivate::ArchiveBool(archive, "_wrap", DoesWordWrap()));
	SetAutoindent(BPrivate::ArchiveBool(archive, "_autoindent", false));
	SetStylable(BPrivate::ArchiveBool(archive, "_stylable", IsStylable()));
	SetDoesUndo(!BPrivate::ArchiveBool(archive, "_noundo", !DoesUndo()));
	int32 max = BPrivate::ArchiveInt32(archive, "_max", MaxBytes());
	if (max >= 0)
		SetMaxBytes(max);
	const char* text = BPrivate::ArchiveString(archive, "_text");
	if (text != NULL)
		SetText(text);
	int32 start = BPrivate::ArchiveInt32(archive, "_sel", 0);
	int32 end = 0;
	if (archive == NULL || archive->FindInt32("_sel", 1, &end) != B_OK)
		end = start;
	Select(start, end);
	// Last, so that the text above could be set.
	MakeEditable(!BPrivate::ArchiveBool(archive, "_nedit", false));
	MakeSelectable(!BPrivate::ArchiveBool(archive, "_nsel", false));
}

BArchivable*
BTextView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BTextView"))
		return NULL;
	return new BTextView(archive);
}

status_t
BTextView::Archive(BMessage* into, bool deep) const
{
	fData->FinishLoad();
	status_t status = BView::Archive(into, deep);
	if (status == B_OK)
		status = into->AddString("_text", Text());
	if (status == B_OK)
		status = into->AddRect("_trect", TextRect());
	if (status == B_OK)
		status = into->AddInt32("_align", Alignment());
	if (status == B_OK)
		status = into->AddFloat("_tab", TabWidth());
	if (status == B_OK)
		status = into->AddBool("_wrap", DoesWordWrap());
	if (status == B_OK && DoesAutoindent())
		status = into->AddBool("_autoindent", true);
	if (status == B_OK)
		status = into->AddBool("_stylable", IsStylable());
	if (status == B_OK && !DoesUndo())
		status = into->AddBool("_noundo", true);
	if (status == B_OK)
		status = into->AddInt32("_max", MaxBytes());
	int32 start, end;
	GetSelection(&start, &end);
	if (status == B_OK)
		status = into->AddInt32("_sel", start);
	if (status == B_OK)
		status = into->AddInt32("_sel", end);
	if (status == B_OK && !IsEditable())
		status = into->AddBool("_nedit", true);
	if (status == B_OK && !IsSelectable())
		status = into->AddBool("_nsel", true);
	return status;
}

void BTextView::_Init(BRect textRect, const BFont* font, const rgb_color* color)
{
	Data& d = *fData;
	d.textRect = textRect;
	BFont viewFont;
	GetFont(&viewFont);
	const BFont& typingFont = font != NULL ? *font : viewFont;
	rgb_color typingColor = color != NULL ? *color : make_color(0, 0, 0, 255);
	d.typing = d.StyleFor(typingFont, typingColor);
	const TextFontSlot& slot = d.Slot(d.typing.font);

	WrapIndex& wrap = d.engine.Wrap();
	wrap.SetWidthFunction([this](const char* bytes, int32 length, int32 offset) {
		return fData->Measure(bytes, length, offset);
	});
	wrap.SetEstimatedAdvance(slot.entry->StringWidth(kAlphabet, 26) / 26);
	wrap.SetDefaultLineHeight(slot.height);
	d.engine.SetText("", 0, &d.typing);
	d.ApplyLayoutSettings();
	SetViewColor(255, 255, 255);
	SetLowColor(255, 255, 255);
}

void BTextView::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (Window() != NULL)
		Window()->SetPulseRate(500000);
	fData->active = Window() != NULL && Window()->IsActive();
	fData->UpdateScrollBars();
}

void BTextView::DetachedFromWindow()
{
	Data& d = *fData;
	if (d.tracking && Window() != NULL && d.savedPulseRate > 0)
		Window()->SetPulseRate(d.savedPulseRate);
	d.tracking = false;
	BView::DetachedFromWindow();
}

// #pragma mark - text

void BTextView::SetText(const char* text, const text_run_array* runs)
{
	fData->FinishLoad();
	SetText(text, text != NULL ? (int32)strlen(text) : 0, runs);
}

static status_t apply_runs(BTextView::Data& d, int32 offset, int32 length,
                           const text_run_array* runs)
{
	if (runs == NULL || runs->count <= 0 || length <= 0)
		return B_OK;
	for (int32 i = 0; i < runs->count; i++) {
		int32 from = offset + std::max(runs->runs[i].offset, (int32)0);
		int32 to = i + 1 < runs->count ? offset + runs->runs[i + 1].offset : offset + length;
		from = std::min(from, offset + length);
		to = std::min(std::max(to, from), offset + length);
		if (to <= from)
			continue;
		RunStyle style = d.StyleFor(runs->runs[i].font, runs->runs[i].color);
		if (d.Slot(style.font).height != d.engine.Wrap().DefaultLineHeight())
			d.mixedHeights = true;
		status_t status = d.engine.Styles().SetStyle(from, to, style);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

// After the whole text was replaced: one style's line height for all, caret at the start.
static void text_replaced(BTextView* view, BTextView::Data& d, const text_run_array* runs)
{
	WrapIndex& wrap = d.engine.Wrap();
	RunStyle style = d.engine.Styles().StyleAt(0);
	wrap.SetDefaultLineHeight(d.Slot(style.font).height);
	d.mixedHeights = false;
	apply_runs(d, 0, d.engine.Length(), runs);
	if (d.mixedHeights)
		d.UpdateLineHeights(0, d.engine.Lines().CountLines() - 1);
	d.undo.Clear();
	d.lastStep = B_UNDO_UNAVAILABLE;
	d.selStart = d.selEnd = d.anchor = 0;
	d.goalX = -1;
	d.caretOn = true;
	if (d.colorizer != NULL)
		d.colorizer->TextReplaced();
	if (view->Window() != NULL) {
		BRect bounds = view->Bounds();
		float bottom = d.MaxScrollY();
		if (bounds.top > bottom)
			view->ScrollTo(bounds.left, bottom);
		view->Invalidate();
	}
	d.TextChanged();
}

void BTextView::Data::FinishLoad()
{
	// Drawing goes on with the first part: the colorizer it asks sees that part too.
	if (!engine.Loading() || drawing)
		return;
	engine.FinishLoad();
	BPrivate::trace_startup("text complete");
	// Nothing could move the caret or change the text meanwhile: all of that waits for this.
	text_replaced(view, *this, NULL);
}

void BTextView::SetText(const char* text, int32 length, const text_run_array* runs)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (text == NULL || length < 0)
		length = 0;
	RunStyle style = runs != NULL && runs->count > 0
	                     ? d.StyleFor(runs->runs[0].font, runs->runs[0].color)
	                     : d.typing;
	if (d.engine.SetText(text != NULL ? text : "", length, &style) != B_OK)
		return;
	text_replaced(this, d, runs);
}

void BTextView::SetText(BFile* file, int32 offset, int32 length, const text_run_array* runs)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (file == NULL || file->InitCheck() != B_OK || offset < 0 || length < 0)
		return;
	int fd = file->Dup();
	if (fd < 0)
		return;
	RunStyle style = runs != NULL && runs->count > 0
	                     ? d.StyleFor(runs->runs[0].font, runs->runs[0].color)
	                     : d.typing;
	BPrivate::trace_startup("text reading");
	// Only a text in one style: runs apply to the whole text, which is not there yet.
	d.finishPosted = false;
	status_t status = runs == NULL && length >= kBackgroundLoad
	                      ? d.engine.BeginLoad(fd, offset, length, kFirstPart, &style)
	                      : d.engine.SetTextFromFile(fd, offset, length, &style);
	close(fd);
	BPrivate::trace_startup("text read");
	if (status != B_OK)
		return;
	text_replaced(this, d, runs);
	BPrivate::trace_startup("text shown");
}

void BTextView::Insert(const char* text, const text_run_array* runs)
{
	fData->FinishLoad();
	Insert(fData->selStart, text, text != NULL ? (int32)strlen(text) : 0, runs);
}

void BTextView::Insert(const char* text, int32 length, const text_run_array* runs)
{
	fData->FinishLoad();
	Insert(fData->selStart, text, length, runs);
}

void BTextView::Insert(int32 offset, const char* text, int32 length, const text_run_array* runs)
{
	fData->FinishLoad();
	if (text == NULL || length <= 0)
		return;
	offset = std::min(std::max(offset, (int32)0), TextLength());
	fData->undo.BreakStep();
	InsertText(text, length, offset, runs);
	fData->undo.BreakStep();
}

void BTextView::Delete()
{
	fData->FinishLoad();
	Delete(fData->selStart, fData->selEnd);
}

void BTextView::Delete(int32 start, int32 finish)
{
	fData->FinishLoad();
	start = std::min(std::max(start, (int32)0), TextLength());
	finish = std::min(std::max(finish, (int32)0), TextLength());
	if (finish < start)
		std::swap(start, finish);
	if (start == finish)
		return;
	fData->undo.BreakStep();
	DeleteText(start, finish);
	fData->undo.BreakStep();
}

void BTextView::InsertText(const char* text, int32 length, int32 offset, const text_run_array* runs)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (text == NULL || length <= 0)
		return;
	offset = std::min(std::max(offset, (int32)0), d.engine.Length());
	Data::Damage damage = d.BeginEdit(offset);
	RunStyle style = runs != NULL && runs->count > 0
	                     ? d.StyleFor(runs->runs[0].font, runs->runs[0].color)
	                     : d.typing;
	if (d.Slot(style.font).height != d.engine.Wrap().DefaultLineHeight())
		d.mixedHeights = true;
	int32 linesBefore = d.engine.Lines().CountLines();
	if (d.engine.Insert(offset, text, length, &style) != B_OK)
		return;
	apply_runs(d, offset, length, runs);
	if (d.doesUndo && !d.applyingUndo)
		d.undo.RecordInsert(offset, text, length, d.typingEdit);
	// Text in front of the selection (or at the caret) moves it; text inside extends it.
	if (offset <= d.selStart) {
		d.selStart += length;
		d.selEnd += length;
	} else if (offset < d.selEnd) {
		d.selEnd += length;
	}
	if (offset <= d.anchor)
		d.anchor += length;
	int32 added = d.engine.Lines().CountLines() - linesBefore;
	d.EndEdit(damage, damage.hardLine + added);
}

void BTextView::DeleteText(int32 fromOffset, int32 toOffset)
{
	fData->FinishLoad();
	Data& d = *fData;
	int32 length = d.engine.Length();
	fromOffset = std::min(std::max(fromOffset, (int32)0), length);
	toOffset = std::min(std::max(toOffset, (int32)0), length);
	if (toOffset <= fromOffset)
		return;
	Data::Damage damage = d.BeginEdit(fromOffset);
	if (d.doesUndo && !d.applyingUndo) {
		const char* bytes = d.engine.Buffer().Span(fromOffset, toOffset - fromOffset, d.scratch);
		d.undo.RecordRemove(fromOffset, bytes, toOffset - fromOffset, d.typingEdit);
	}
	if (d.engine.Remove(fromOffset, toOffset) != B_OK)
		return;
	int32 removed = toOffset - fromOffset;
	auto shift = [&](int32 p) {
		return p <= fromOffset ? p : p >= toOffset ? p - removed : fromOffset;
	};
	d.selStart = shift(d.selStart);
	d.selEnd = shift(d.selEnd);
	d.anchor = shift(d.anchor);
	d.EndEdit(damage, damage.hardLine);
}

const char* BTextView::Text() const
{
	fData->FinishLoad();
	return fData->engine.Text();
}

int32 BTextView::TextLength() const
{
	fData->FinishLoad();
	return fData->engine.Length();
}

void BTextView::GetText(int32 offset, int32 length, char* buffer) const
{
	fData->FinishLoad();
	if (buffer == NULL)
		return;
	int32 copied = 0;
	if (offset >= 0 && length > 0)
		copied = fData->engine.Buffer().GetText(offset, length, buffer);
	buffer[copied < 0 ? 0 : copied] = '\0';
}

uchar BTextView::ByteAt(int32 offset) const
{
	fData->FinishLoad();
	return (uchar)fData->engine.Buffer().ByteAt(offset);
}

// #pragma mark - lines

int32 BTextView::CountLines() const
{
	fData->FinishLoad();
	return fData->engine.Wrap().CountVisualLines();
}

int32 BTextView::CurrentLine() const
{
	fData->FinishLoad();
	return LineAt(fData->selStart);
}

void BTextView::GoToLine(int32 lineNumber)
{
	fData->FinishLoad();
	Select(OffsetAt(lineNumber), OffsetAt(lineNumber));
}

int32 BTextView::LineAt(int32 offset) const
{
	fData->FinishLoad();
	Data& d = *fData;
	offset = std::min(std::max(offset, (int32)0), d.engine.Length());
	return d.engine.Wrap().VisualLineAt(offset);
}

int32 BTextView::LineAt(BPoint point) const
{
	fData->FinishLoad();
	return LineAt(OffsetAt(point));
}

BPoint BTextView::PointAt(int32 offset, float* height) const
{
	fData->FinishLoad();
	Data& d = *fData;
	offset = std::min(std::max(offset, (int32)0), d.engine.Length());
	float x, h;
	double y;
	WrapIndex& wrap = d.engine.Wrap();
	wrap.PointAt(offset, &x, &y, &h);
	if (height != NULL)
		*height = h;
	return BPoint(d.textRect.left + d.AlignOffset(wrap.VisualLineAt(offset)) + x,
	              d.textRect.top + y);
}

int32 BTextView::OffsetAt(BPoint point) const
{
	fData->FinishLoad();
	Data& d = *fData;
	WrapIndex& wrap = d.engine.Wrap();
	double y = (double)point.y - d.textRect.top;
	if (y < 0)
		return 0;
	if (y >= wrap.TextHeight()) {
		int32 last = wrap.CountVisualLines() - 1;
		wrap.LayOut(last, last);
		if (y >= wrap.TextHeight())
			return d.engine.Length();
	}
	int32 visual = wrap.VisualLineAtY(y);
	wrap.LayOut(visual, visual);
	visual = wrap.VisualLineAtY(y);
	return wrap.OffsetAt(visual, point.x - d.textRect.left - d.AlignOffset(visual));
}

int32 BTextView::OffsetAt(int32 line) const
{
	fData->FinishLoad();
	Data& d = *fData;
	WrapIndex& wrap = d.engine.Wrap();
	if (line < 0)
		return 0;
	if (line >= wrap.CountVisualLines())
		return d.engine.Length();
	return wrap.VisualLineStart(line);
}

void BTextView::FindWord(int32 offset, int32* start, int32* end)
{
	fData->FinishLoad();
	Data& d = *fData;
	const TextBuffer& text = d.engine.Buffer();
	int32 length = d.engine.Length();
	offset = std::min(std::max(offset, (int32)0), length);
	int32 from = offset;
	int32 to = offset;
	uint8 c = (uint8)text.ByteAt(offset);
	if (offset < length && d.IsWordByte(c)) {
		while (from > 0 && d.IsWordByte((uint8)text.ByteAt(from - 1)))
			from--;
		while (to < length && d.IsWordByte((uint8)text.ByteAt(to)))
			to++;
	} else if (offset < length && (c == ' ' || c == '\t')) {
		while (from > 0 && (text.ByteAt(from - 1) == ' ' || text.ByteAt(from - 1) == '\t'))
			from--;
		while (to < length && (text.ByteAt(to) == ' ' || text.ByteAt(to) == '\t'))
			to++;
	} else if (offset > 0 && d.IsWordByte((uint8)text.ByteAt(offset - 1))) {
		// Just after a word (at the end of a line or before punctuation).
		while (from > 0 && d.IsWordByte((uint8)text.ByteAt(from - 1)))
			from--;
	} else if (offset < length && c != '\n') {
		to = d.CharAfter(offset);
	}
	if (start != NULL)
		*start = from;
	if (end != NULL)
		*end = to;
}

bool BTextView::CanEndLine(int32 offset)
{
	fData->FinishLoad();
	char c = (char)ByteAt(offset);
	return c == ' ' || c == '\t' || c == '\n';
}

float BTextView::LineWidth(int32 lineNumber) const
{
	fData->FinishLoad();
	Data& d = *fData;
	WrapIndex& wrap = d.engine.Wrap();
	if (lineNumber < 0 || lineNumber >= wrap.CountVisualLines())
		return 0;
	int32 start = wrap.VisualLineStart(lineNumber);
	int32 end = wrap.VisualLineEnd(lineNumber);
	if (end > start && d.engine.Buffer().ByteAt(end - 1) == '\n')
		end--;
	return wrap.XAt(end) - wrap.XAt(start);
}

float BTextView::LineHeight(int32 lineNumber) const
{
	fData->FinishLoad();
	WrapIndex& wrap = fData->engine.Wrap();
	lineNumber = std::min(std::max(lineNumber, (int32)0), wrap.CountVisualLines() - 1);
	return wrap.VisualLineHeight(lineNumber);
}

float BTextView::TextHeight(int32 startLine, int32 endLine) const
{
	fData->FinishLoad();
	WrapIndex& wrap = fData->engine.Wrap();
	int32 last = wrap.CountVisualLines() - 1;
	startLine = std::min(std::max(startLine, (int32)0), last);
	endLine = std::min(std::max(endLine, startLine), last);
	return (float)(wrap.VisualLineTop(endLine) + wrap.VisualLineHeight(endLine) -
	               wrap.VisualLineTop(startLine));
}

void BTextView::GetTextRegion(int32 startOffset, int32 endOffset, BRegion* region) const
{
	fData->FinishLoad();
	if (region == NULL)
		return;
	region->MakeEmpty();
	Data& d = *fData;
	int32 length = d.engine.Length();
	startOffset = std::min(std::max(startOffset, (int32)0), length);
	endOffset = std::min(std::max(endOffset, startOffset), length);
	if (startOffset == endOffset)
		return;
	WrapIndex& wrap = d.engine.Wrap();
	int32 first = wrap.VisualLineAt(startOffset);
	int32 last = wrap.VisualLineAt(endOffset);
	for (int32 visual = first; visual <= last; visual++) {
		int32 from = std::max(startOffset, wrap.VisualLineStart(visual));
		int32 to = std::min(endOffset, wrap.VisualLineEnd(visual));
		if (to <= from && visual != first)
			continue;
		float left = d.textRect.left + d.AlignOffset(visual);
		float x0 = left + wrap.XAt(from);
		float x1 = to < wrap.VisualLineEnd(visual) || visual == last ? left + wrap.XAt(to)
		                                                             : d.textRect.right;
		float top = (float)d.LineTop(visual);
		region->Include(
		    BRect(x0, top, std::max(x0, x1 - 1), top + wrap.VisualLineHeight(visual) - 1));
	}
}

// #pragma mark - selection

void BTextView::Select(int32 startOffset, int32 endOffset)
{
	fData->FinishLoad();
	Data& d = *fData;
	int32 length = d.engine.Length();
	startOffset = std::min(std::max(startOffset, (int32)0), length);
	endOffset = std::min(std::max(endOffset, (int32)0), length);
	if (endOffset < startOffset)
		std::swap(startOffset, endOffset);
	d.caretOn = true;
	if (startOffset == d.selStart && endOffset == d.selEnd) {
		if (startOffset == endOffset)
			d.InvalidateRange(startOffset, startOffset);
		return;
	}
	int32 oldStart = d.selStart;
	int32 oldEnd = d.selEnd;
	d.selStart = startOffset;
	d.selEnd = endOffset;
	d.anchor = startOffset;
	d.GapStepsSoon();
	// Moving the caret ends a typing step; typing moves it without ending one.
	if (!d.typingEdit)
		d.undo.BreakStep();
	d.SetTypingStyleFromCaret();
	// Redraw what changed: the two ends when both are selections, else both ranges.
	if (oldStart != oldEnd && startOffset != endOffset) {
		d.InvalidateRange(std::min(oldStart, startOffset), std::max(oldStart, startOffset));
		d.InvalidateRange(std::min(oldEnd, endOffset), std::max(oldEnd, endOffset));
	} else {
		d.InvalidateRange(oldStart, oldEnd);
		d.InvalidateRange(startOffset, endOffset);
	}
}

void BTextView::SelectAll()
{
	fData->FinishLoad();
	Select(0, TextLength());
}

void BTextView::GetSelection(int32* start, int32* end) const
{
	fData->FinishLoad();
	if (start != NULL)
		*start = fData->selStart;
	if (end != NULL)
		*end = fData->selEnd;
}

// #pragma mark - clipboard

void BTextView::Copy(BClipboard* clipboard)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (clipboard == NULL || d.selStart == d.selEnd || !clipboard->Lock())
		return;
	clipboard->Clear();
	if (BMessage* data = clipboard->Data()) {
		int32 length = d.selEnd - d.selStart;
		const char* bytes = d.engine.Buffer().Span(d.selStart, length, d.scratch);
		data->AddData(kTextMime, B_MIME_TYPE, bytes, length);
		clipboard->Commit();
	}
	clipboard->Unlock();
}

void BTextView::Cut(BClipboard* clipboard)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (!d.editable || d.selStart == d.selEnd)
		return;
	Copy(clipboard);
	d.DeleteRange(d.selStart, d.selEnd, false, B_UNDO_CUT);
}

void BTextView::Paste(BClipboard* clipboard)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (clipboard == NULL || !d.editable || !AcceptsPaste(clipboard) || !clipboard->Lock())
		return;
	std::string text;
	if (BMessage* data = clipboard->Data()) {
		const void* bytes = NULL;
		ssize_t size = 0;
		if (data->FindData(kTextMime, B_MIME_TYPE, &bytes, &size) == B_OK && size > 0)
			text.assign((const char*)bytes, size);
	}
	clipboard->Unlock();
	if (!text.empty())
		d.ReplaceSelection(text.data(), (int32)text.size(), false, B_UNDO_PASTE);
}

void BTextView::Clear()
{
	fData->FinishLoad();
	Data& d = *fData;
	if (!d.editable)
		return;
	d.DeleteRange(d.selStart, d.selEnd, false, B_UNDO_CLEAR);
}

bool BTextView::AcceptsPaste(BClipboard* clipboard)
{
	bool accepts = false;
	if (fData->editable && clipboard != NULL && clipboard->Lock()) {
		if (BMessage* data = clipboard->Data())
			accepts = data->HasData(kTextMime, B_MIME_TYPE);
		clipboard->Unlock();
	}
	return accepts;
}

bool BTextView::AcceptsDrop(const BMessage* message)
{
	return fData->editable && message != NULL && message->HasData(kTextMime, B_MIME_TYPE);
}

// #pragma mark - styles

void BTextView::SetFontAndColor(const BFont* font, uint32 mode, const rgb_color* color)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (!d.stylable) {
		SetFontAndColor(0, TextLength(), font, mode, color);
		return;
	}
	SetFontAndColor(d.selStart, d.selEnd, font, mode, color);
}

void BTextView::SetFontAndColor(int32 startOffset, int32 endOffset, const BFont* font, uint32 mode,
                                const rgb_color* color)
{
	fData->FinishLoad();
	Data& d = *fData;
	int32 length = d.engine.Length();
	if (!d.stylable) {
		startOffset = 0;
		endOffset = length;
	}
	startOffset = std::min(std::max(startOffset, (int32)0), length);
	endOffset = std::min(std::max(endOffset, startOffset), length);
	if (font == NULL)
		mode = 0;

	// Typed text takes the new style too.
	BFont typingFont = d.Slot(d.typing.font).font;
	if (font != NULL)
		merge_font(typingFont, *font, mode);
	d.typing = d.StyleFor(typingFont, color != NULL ? *color : color_of(d.typing));
	if (startOffset == endOffset && length > 0) {
		// Only what is typed next changes: the caret may grow with it.
		d.InvalidateRange(startOffset, startOffset);
		return;
	}

	StyleRuns& styles = d.engine.Styles();
	std::vector<StyleRun> runs;
	styles.GetRuns(startOffset, endOffset, runs);
	for (const StyleRun& run : runs) {
		if (run.end <= run.start)
			continue;
		BFont runFont = d.Slot(run.style.font).font;
		if (font != NULL)
			merge_font(runFont, *font, mode);
		RunStyle style = d.StyleFor(runFont, color != NULL ? *color : color_of(run.style));
		styles.SetStyle(run.start, run.end, style);
	}

	WrapIndex& wrap = d.engine.Wrap();
	if (startOffset == 0 && endOffset == length && runs.size() <= 1) {
		// One style for everything: its height is every line's (an empty text's line is
		// as high as what will be typed into it).
		uint32 font = length > 0 ? styles.StyleAt(0).font : d.typing.font;
		wrap.SetDefaultLineHeight(d.Slot(font).height);
		wrap.SetEstimatedAdvance(d.Slot(font).entry->StringWidth(kAlphabet, 26) / 26);
		d.mixedHeights = false;
	} else {
		for (const TextFontSlot& slot : d.fonts) {
			if (slot.height != wrap.DefaultLineHeight())
				d.mixedHeights = true;
		}
	}
	// Widths changed: lay out again.
	wrap.SetWidthFunction([this](const char* bytes, int32 bytesLength, int32 offset) {
		return fData->Measure(bytes, bytesLength, offset);
	});
	if (d.mixedHeights) {
		const LineIndex& lines = d.engine.Lines();
		d.UpdateLineHeights(lines.LineAt(startOffset), lines.LineAt(endOffset));
	}
	if (Window() != NULL)
		Invalidate();
	d.TextChanged();
}

void BTextView::GetFontAndColor(int32 offset, BFont* font, rgb_color* color) const
{
	fData->FinishLoad();
	Data& d = *fData;
	const RunStyle& style =
	    offset >= 0 && offset < d.engine.Length() ? d.engine.Styles().StyleAt(offset) : d.typing;
	if (font != NULL)
		*font = d.Slot(style.font).font;
	if (color != NULL)
		*color = color_of(style);
}

void BTextView::GetFontAndColor(BFont* font, uint32* mode, rgb_color* color, bool* sameColor) const
{
	fData->FinishLoad();
	Data& d = *fData;
	if (d.selStart == d.selEnd) {
		if (font != NULL)
			*font = d.Slot(d.typing.font).font;
		if (mode != NULL)
			*mode = B_FONT_ALL;
		if (color != NULL)
			*color = color_of(d.typing);
		if (sameColor != NULL)
			*sameColor = true;
		return;
	}
	std::vector<StyleRun> runs;
	d.engine.Styles().GetRuns(d.selStart, d.selEnd, runs);
	const BFont& first = d.Slot(runs[0].style.font).font;
	uint32 same = B_FONT_ALL;
	bool colors = true;
	for (const StyleRun& run : runs) {
		const BFont& other = d.Slot(run.style.font).font;
		if (other.FamilyAndStyle() != first.FamilyAndStyle())
			same &= ~(uint32)(B_FONT_FAMILY_AND_STYLE | B_FONT_FACE);
		if (other.Size() != first.Size())
			same &= ~(uint32)B_FONT_SIZE;
		if (other.Shear() != first.Shear())
			same &= ~(uint32)B_FONT_SHEAR;
		if (run.style.red != runs[0].style.red || run.style.green != runs[0].style.green ||
		    run.style.blue != runs[0].style.blue || run.style.alpha != runs[0].style.alpha)
			colors = false;
	}
	if (font != NULL)
		*font = first;
	if (mode != NULL)
		*mode = same;
	if (color != NULL)
		*color = color_of(runs[0].style);
	if (sameColor != NULL)
		*sameColor = colors;
}

void BTextView::SetRunArray(int32 startOffset, int32 endOffset, const text_run_array* runs)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (runs == NULL || !d.stylable)
		return;
	int32 length = d.engine.Length();
	startOffset = std::min(std::max(startOffset, (int32)0), length);
	endOffset = std::min(std::max(endOffset, startOffset), length);
	apply_runs(d, startOffset, endOffset - startOffset, runs);
	d.engine.Wrap().SetWidthFunction([this](const char* bytes, int32 bytesLength, int32 offset) {
		return fData->Measure(bytes, bytesLength, offset);
	});
	if (d.mixedHeights) {
		const LineIndex& lines = d.engine.Lines();
		d.UpdateLineHeights(lines.LineAt(startOffset), lines.LineAt(endOffset));
	}
	if (Window() != NULL)
		Invalidate();
	d.TextChanged();
}

text_run_array* BTextView::RunArray(int32 startOffset, int32 endOffset, int32* length) const
{
	fData->FinishLoad();
	Data& d = *fData;
	int32 textLength = d.engine.Length();
	startOffset = std::min(std::max(startOffset, (int32)0), textLength);
	endOffset = std::min(std::max(endOffset, startOffset), textLength);
	std::vector<StyleRun> runs;
	d.engine.Styles().GetRuns(startOffset, endOffset, runs);
	if (runs.empty())
		runs.push_back(
		    StyleRun{startOffset, endOffset, d.engine.Styles().StyleForInsert(startOffset)});
	text_run_array* array = AllocRunArray((int32)runs.size(), length);
	if (array == NULL)
		return NULL;
	for (size_t i = 0; i < runs.size(); i++) {
		array->runs[i].offset = runs[i].start - startOffset;
		array->runs[i].font = d.Slot(runs[i].style.font).font;
		array->runs[i].color = color_of(runs[i].style);
	}
	return array;
}

text_run_array* BTextView::AllocRunArray(int32 entryCount, int32* outSize)
{
	if (entryCount <= 0)
		return NULL;
	size_t size = sizeof(text_run_array) + (entryCount - 1) * sizeof(text_run);
	void* memory = malloc(size);
	if (memory == NULL)
		return NULL;
	text_run_array* array = (text_run_array*)memory;
	array->count = entryCount;
	for (int32 i = 0; i < entryCount; i++)
		new (&array->runs[i]) text_run{0, BFont(), make_color(0, 0, 0, 255)};
	if (outSize != NULL)
		*outSize = (int32)size;
	return array;
}

void BTextView::FreeRunArray(text_run_array* array)
{
	if (array == NULL)
		return;
	for (int32 i = 0; i < array->count; i++)
		array->runs[i].~text_run();
	free(array);
}

// #pragma mark - scrolling

void BTextView::ScrollToOffset(int32 offset)
{
	fData->FinishLoad();
	if (Window() == NULL)
		return;
	Data& d = *fData;
	WrapIndex& wrap = d.engine.Wrap();
	float height = 0;
	BPoint point;
	BRect bounds = Bounds();
	float x = bounds.left;
	float y = bounds.top;
	// Lines not laid out yet stand at estimated places: lay out the screen to be shown,
	// which may move the caret's line, until it stays put (long wrapped lines above it
	// would otherwise push it out of the view on the first draw).
	for (int pass = 0; pass < 8; pass++) {
		point = PointAt(offset, &height);
		// The line's place as laid out, not as a float holds it: the view's top is a float
		// that shows all of the line.
		int32 visual = wrap.VisualLineAt(offset);
		double lineTop = d.LineTop(visual);
		double lineBottom = lineTop + wrap.VisualLineHeight(visual) - 1;
		double viewHeight = Frame().Height();
		y = bounds.top;
		if (lineTop < bounds.top)
			y = float_at_most(floor(lineTop));
		else if (lineBottom > bounds.top + viewHeight)
			y = std::min(float_at_least(floor(lineBottom - viewHeight)), d.MaxScrollY());
		double top = std::max((double)y - d.textRect.top, 0.0);
		wrap.LayOut(wrap.VisualLineAtY(top), wrap.VisualLineAtY(top + bounds.Height()));
		if (PointAt(offset).y == point.y)
			break;
	}
	if (point.x < bounds.left)
		x = std::max(0.0f, point.x - bounds.Width() / 3);
	else if (point.x > bounds.right - 1)
		x = point.x - bounds.Width() * 2 / 3;
	if (x != bounds.left) {
		// Not past the end of the widest line known, the caret's included.
		d.widest = std::max(d.widest, point.x + 2);
		x = std::min(x, std::max(0.0f, d.MaxScrollX()));
	}
	// The bars' ranges follow the lines just laid out before the bars follow the view.
	d.UpdateScrollBars();
	if (x != bounds.left || y != bounds.top)
		ScrollTo(BPoint(floorf(x), std::max(0.0f, floorf(y))));
}

void BTextView::ScrollToSelection()
{
	fData->FinishLoad();
	ScrollToOffset(fData->selStart);
}

// #pragma mark - settings

void BTextView::SetTextRect(BRect rect)
{
	Data& d = *fData;
	bool widthChanged = rect.Width() != d.textRect.Width();
	d.textRect = rect;
	if (widthChanged)
		d.ApplyLayoutSettings();
	if (Window() != NULL)
		Invalidate();
	d.TextChanged();
}

BRect BTextView::TextRect() const
{
	Data& d = *fData;
	BRect rect = d.textRect;
	rect.bottom = std::max(rect.bottom, (float)d.TextBottom());
	return rect;
}

void BTextView::SetStylable(bool stylable)
{
	fData->stylable = stylable;
}

bool BTextView::IsStylable() const
{
	return fData->stylable;
}

void BTextView::SetTabWidth(float width)
{
	Data& d = *fData;
	if (width <= 0 || width == d.tabWidth)
		return;
	d.tabWidth = width;
	d.ApplyLayoutSettings();
	if (Window() != NULL)
		Invalidate();
	d.TextChanged();
}

float BTextView::TabWidth() const
{
	return fData->tabWidth;
}

void BTextView::MakeSelectable(bool selectable)
{
	Data& d = *fData;
	if (selectable == d.selectable)
		return;
	d.selectable = selectable;
	if (!selectable && d.selStart != d.selEnd)
		d.InvalidateRange(d.selStart, d.selEnd);
}

bool BTextView::IsSelectable() const
{
	return fData->selectable;
}

void BTextView::MakeEditable(bool editable)
{
	Data& d = *fData;
	if (editable == d.editable)
		return;
	d.editable = editable;
	d.InvalidateRange(d.selStart, d.selEnd);
}

bool BTextView::IsEditable() const
{
	return fData->editable;
}

void BTextView::SetWordWrap(bool wrap)
{
	Data& d = *fData;
	if (wrap == d.wordWrap)
		return;
	d.wordWrap = wrap;
	d.ApplyLayoutSettings();
	if (Window() != NULL)
		Invalidate();
	d.TextChanged();
}

bool BTextView::DoesWordWrap() const
{
	return fData->wordWrap;
}

void BTextView::SetMaxBytes(int32 max)
{
	fData->maxBytes = max < 0 ? INT32_MAX : max;
}

int32 BTextView::MaxBytes() const
{
	return fData->maxBytes;
}

void BTextView::DisallowChar(uint32 character)
{
	std::vector<uint32>& list = fData->disallowed;
	if (std::find(list.begin(), list.end(), character) == list.end())
		list.push_back(character);
}

void BTextView::AllowChar(uint32 character)
{
	std::vector<uint32>& list = fData->disallowed;
	list.erase(std::remove(list.begin(), list.end(), character), list.end());
}

void BTextView::SetAlignment(alignment align)
{
	Data& d = *fData;
	if (align != B_ALIGN_LEFT && align != B_ALIGN_RIGHT && align != B_ALIGN_CENTER)
		align = B_ALIGN_LEFT;
	if (align == d.align)
		return;
	d.align = align;
	if (Window() != NULL)
		Invalidate();
}

alignment BTextView::Alignment() const
{
	return fData->align;
}

void BTextView::SetAutoindent(bool state)
{
	fData->autoindent = state;
}

bool BTextView::DoesAutoindent() const
{
	return fData->autoindent;
}

// #pragma mark - undo

void BTextView::SetDoesUndo(bool undo)
{
	Data& d = *fData;
	d.doesUndo = undo;
	if (!undo) {
		d.undo.Clear();
		d.lastStep = B_UNDO_UNAVAILABLE;
	}
}

bool BTextView::DoesUndo() const
{
	return fData->doesUndo;
}

void BTextView::Data::ApplyEdits(const std::vector<TextEdit>& edits)
{
	int32 caret = selStart;
	applyingUndo = true;
	for (const TextEdit& edit : edits) {
		int32 length = (int32)edit.bytes.size();
		if (edit.kind == TextEdit::kInsert) {
			view->InsertText(edit.bytes.data(), length, edit.offset, NULL);
			caret = edit.offset + length;
		} else {
			view->DeleteText(edit.offset, edit.offset + length);
			caret = edit.offset;
		}
	}
	applyingUndo = false;
	view->Select(caret, caret);
	view->ScrollToSelection();
}

void BTextView::Undo(BClipboard*)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (!d.doesUndo || !d.editable)
		return;
	std::vector<TextEdit> edits;
	if (d.undo.Undo(edits) != B_OK)
		return;
	d.ApplyEdits(edits);
}

void BTextView::Redo()
{
	fData->FinishLoad();
	Data& d = *fData;
	if (!d.doesUndo || !d.editable)
		return;
	std::vector<TextEdit> edits;
	if (d.undo.Redo(edits) != B_OK)
		return;
	d.ApplyEdits(edits);
}

undo_state BTextView::UndoState(bool* isRedo) const
{
	Data& d = *fData;
	if (isRedo != NULL)
		*isRedo = !d.undo.CanUndo() && d.undo.CanRedo();
	if (!d.doesUndo || (!d.undo.CanUndo() && !d.undo.CanRedo()))
		return B_UNDO_UNAVAILABLE;
	return d.lastStep != B_UNDO_UNAVAILABLE ? d.lastStep : B_UNDO_TYPING;
}
