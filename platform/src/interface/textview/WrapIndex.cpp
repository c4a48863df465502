#include "interface/textview/WrapIndex.h"

#include "interface/textview/LineIndex.h"
#include "interface/textview/TextBuffer.h"

#include <algorithm>
#include <math.h>

namespace BPrivate {

// Break lists kept at most: a few screens' worth; evicted lines keep their exact count.
static const size_t kCacheLimit = 1024;
// New lines from one edit are laid out at once up to this many bytes, guessed beyond.
static const int32 kEagerBytes = 64 * 1024;
// Lines longer than this are laid out in pieces of at least kPieceBytes, as far as asked.
static const int32 kLazyBytes = 16 * 1024;
static const int32 kPieceBytes = 4 * 1024;
// A word is measured in prefixes growing from this many bytes.
static const int32 kFirstPrefix = 64;
static const float kUnitsPerPixel = 64.0f;

static int64 to_units(float pixels)
{
	return (int64)llroundf(pixels * kUnitsPerPixel);
}

static bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

WrapIndex::WrapIndex(const TextBuffer& text, const LineIndex& lines)
    : fText(text), fLines(lines), fWrapWidth(0), fTabWidth(28), fAdvance(7), fDefaultHeight(16),
      fUnmeasured(0)
{
	Reset();
}

void WrapIndex::SetWidthFunction(const WidthFunction& function)
{
	fWidth = function;
	_Rebuild(true);
}

void WrapIndex::SetWrapWidth(float width)
{
	fWrapWidth = width > 0 ? width : 0;
	_Rebuild(true);
}

void WrapIndex::SetTabWidth(float width)
{
	fTabWidth = width > 0 ? width : 1;
	_Rebuild(true);
}

void WrapIndex::SetEstimatedAdvance(float advance)
{
	fAdvance = advance > 0 ? advance : 1;
	_Rebuild(true);
}

void WrapIndex::SetDefaultLineHeight(float height)
{
	// Per-line heights are derived from fonts, which the caller sets again after this.
	fDefaultHeight = height > 0 ? height : 1;
	fY.reset();
}

status_t WrapIndex::_BuildHeights()
{
	std::unique_ptr<Partition<int64>> heights(new (std::nothrow) Partition<int64>);
	if (!heights)
		return B_NO_MEMORY;
	int64 units = to_units(fDefaultHeight);
	int32 count = fVisual.Count();
	heights->BeginBuild(count);
	for (int32 line = 1; line < count; line++) {
		if (!heights->AppendStart(fVisual.Start(line) * units))
			return B_NO_MEMORY;
	}
	if (!heights->EndBuild(fVisual.Total() * units))
		return B_NO_MEMORY;
	fY = std::move(heights);
	return B_OK;
}

status_t WrapIndex::SetLineHeight(int32 line, float height)
{
	if (line < 0 || line >= fVisual.Count())
		return B_BAD_VALUE;
	int64 units = to_units(height > 0 ? height : fDefaultHeight);
	if (units < 1)
		units = 1;
	if (!fY) {
		if (units == to_units(fDefaultHeight))
			return B_OK;
		status_t status = _BuildHeights();
		if (status != B_OK)
			return status;
	}
	fY->AddToItem(line, fVisual.Length(line) * units - fY->Length(line));
	return B_OK;
}

float WrapIndex::LineHeight(int32 line) const
{
	if (!fY || line < 0 || line >= fVisual.Count())
		return fDefaultHeight;
	return _UnitsPerVisualLine(line) / kUnitsPerPixel;
}

int64 WrapIndex::_UnitsPerVisualLine(int32 line) const
{
	if (!fY)
		return to_units(fDefaultHeight);
	return fY->Length(line) / fVisual.Length(line);
}

void WrapIndex::_SetCount(int32 line, int32 count, int64 units)
{
	fVisual.AddToItem(line, count - fVisual.Length(line));
	if (fY)
		fY->AddToItem(line, count * units - fY->Length(line));
}

void WrapIndex::_SetMeasured(int32 line, bool measured)
{
	if (fMeasured[line] == measured || !fMeasured.Set(line, measured))
		return;
	fUnmeasured += measured ? -1 : 1;
}

void WrapIndex::_Content(int32 line, int32* start, int32* end) const
{
	*start = fLines.OffsetOf(line);
	*end = fLines.OffsetOf(line + 1);
	// Every line but the last ends in its '\n'.
	if (line + 1 < fLines.CountLines())
		(*end)--;
}

int32 WrapIndex::_Estimate(int32 line) const
{
	if (!_Wraps())
		return 1;
	int32 start;
	int32 end;
	_Content(line, &start, &end);
	float lines = ceilf((end - start) * fAdvance / fWrapWidth);
	if (lines < 1)
		return 1;
	if (lines > 1e9f)
		return 1000000000;
	return (int32)lines;
}

float WrapIndex::_Measure(int32 offset, int32 length) const
{
	if (!fWidth)
		return length * fAdvance;
	const char* bytes = fText.Span(offset, length, fScratch);
	return fWidth(bytes, length, offset);
}

int32 WrapIndex::_CharLength(int32 offset, int32 end) const
{
	uint8 lead = (uint8)fText.ByteAt(offset);
	int32 length;
	if (lead < 0xc2 || lead > 0xf4)
		return 1;
	else if (lead < 0xe0)
		length = 2;
	else if (lead < 0xf0)
		length = 3;
	else
		length = 4;
	if (offset + length > end)
		return 1;
	for (int32 i = 1; i < length; i++) {
		if (((uint8)fText.ByteAt(offset + i) & 0xc0) != 0x80)
			return 1;
	}
	return length;
}

// Where the visual line starting at start ends (the next one starts), or end when the rest
// of the hard line fits. A word is measured in growing prefixes: one that does not fit means
// the word does not, so a word far wider than the line costs a line's worth, not its length.
int32 WrapIndex::_NextBreak(int32 start, int32 end) const
{
	float x = 0;
	int32 p = start;
	while (p < end) {
		char c = fText.ByteAt(p);
		if (c == ' ') {
			int32 q = p + 1;
			while (q < end && fText.ByteAt(q) == ' ')
				q++;
			x += _Measure(p, q - p);
			p = q;
			continue;
		}
		if (c == '\t') {
			x = (floorf(x / fTabWidth) + 1) * fTabWidth;
			p++;
			continue;
		}
		int32 q = p + 1;
		int32 prefix = kFirstPrefix;
		bool fits;
		float width;
		for (;;) {
			int32 limit = end - p > prefix ? p + prefix : end;
			while (q < limit && !is_blank(fText.ByteAt(q)))
				q++;
			// Never measure half a UTF-8 sequence.
			while (q < end && ((uint8)fText.ByteAt(q) & 0xc0) == 0x80)
				q++;
			width = _Measure(p, q - p);
			if (x + width > fWrapWidth) {
				fits = false;
				break;
			}
			if (q >= end || is_blank(fText.ByteAt(q))) {
				fits = true;
				break;
			}
			prefix = prefix < (1 << 29) ? prefix * 2 : prefix;
		}
		if (fits) {
			x += width;
			p = q;
			continue;
		}
		if (p > start)
			return p;
		// A word wider than the line: as many characters as fit, at least one.
		int32 r = p;
		while (r < end && !is_blank(fText.ByteAt(r))) {
			int32 length = _CharLength(r, end);
			float charWidth = _Measure(r, length);
			if (r > p && x + charWidth > fWrapWidth)
				return r;
			x += charWidth;
			r += length;
		}
		p = r;
	}
	return end;
}

int32 WrapIndex::_Rest(int32 line, const std::vector<int32>& breaks) const
{
	int32 start;
	int32 end;
	_Content(line, &start, &end);
	// At the density of the part laid out: close for the long even lines that get here.
	double perLine = breaks.back() / (double)breaks.size();
	double rest = ceil((end - start - breaks.back()) / perLine);
	if (rest < 1)
		return 1;
	return rest > 1e9 ? 1000000000 : (int32)rest;
}

void WrapIndex::_Settle(int32 line, std::vector<int32>&& breaks, bool complete, int64 units)
{
	int32 count = (int32)breaks.size() + 1;
	if (!complete)
		count = (int32)breaks.size() + _Rest(line, breaks);
	_SetCount(line, count, units);
	_SetMeasured(line, complete);
	if (breaks.empty())
		_Drop(line, line);
	else
		_Store(line, std::move(breaks), complete);
}

bool WrapIndex::_Covers(int32 line, int32 index, int32 relative)
{
	if (!_Wraps())
		return true;
	CachedBreaks* cached = _Cached(line);
	if (cached == nullptr)
		return fMeasured[line] != 0 && fVisual.Length(line) == 1;
	return cached->complete ||
	       ((int32)cached->breaks.size() > index && cached->breaks.back() > relative);
}

status_t WrapIndex::_LayOut(int32 line, int32 index, int32 relative, int64 units)
{
	if (units < 0)
		units = _UnitsPerVisualLine(line);
	if (!_Wraps()) {
		_SetCount(line, 1, units);
		_SetMeasured(line, true);
		return B_OK;
	}
	int32 lineStart;
	int32 end;
	_Content(line, &lineStart, &end);
	std::vector<int32> breaks;
	CachedBreaks* cached = _Cached(line);
	if (cached != nullptr && !cached->complete)
		breaks = std::move(cached->breaks);
	bool lazy = end - lineStart > kLazyBytes;
	int32 from = breaks.empty() ? 0 : breaks.back();
	int32 start = from;
	bool complete = false;
	for (;;) {
		int32 next = _NextBreak(lineStart + start, end);
		if (next >= end) {
			complete = true;
			break;
		}
		start = next - lineStart;
		breaks.push_back(start);
		if (lazy && (int32)breaks.size() > index && start > relative && start - from >= kPieceBytes)
			break;
	}
	_Settle(line, std::move(breaks), complete, units);
	return B_OK;
}

status_t WrapIndex::_LayOutLine(int32 line, int64 units)
{
	return _LayOut(line, INT32_MAX, INT32_MAX, units);
}

// Re-wraps a laid-out line after an edit inside it, from a visual line whose start the edit
// cannot move, until a break lands where an old one (moved by delta) was: from there on the
// old breaks still hold, since a visual line's layout depends only on where it starts. A
// long line whose breaks stay out of step is re-wrapped a piece past the edit, the rest left
// to be laid out when asked.
status_t WrapIndex::_Relayout(int32 line, int32 editOffset, int32 delta)
{
	int32 lineStart;
	int32 end;
	_Content(line, &lineStart, &end);
	int32 edit = editOffset - lineStart;
	int32 editEnd = edit + (delta > 0 ? delta : 0);
	CachedBreaks* cached = _Cached(line);
	if (cached == nullptr)
		return _LayOut(line, -1, editEnd);
	std::vector<int32> old = std::move(cached->breaks);
	bool oldComplete = cached->complete;
	int64 units = _UnitsPerVisualLine(line);
	if (!oldComplete && edit > old.back() + kPieceBytes) {
		// Beyond what was laid out and what laying it out has read.
		_Settle(line, std::move(old), false, units);
		return B_OK;
	}
	auto visualStart = [&old](int32 visual) { return visual > 0 ? old[visual - 1] : 0; };
	int32 visual = (int32)(std::upper_bound(old.begin(), old.end(), edit) - old.begin());
	int32 first = 0;
	if (visual > 0) {
		int32 floor = visualStart(visual - 1);
		int32 wordStart = edit;
		while (wordStart > floor && !is_blank(fText.ByteAt(lineStart + wordStart - 1)))
			wordStart--;
		if (wordStart > floor) {
			// The visual line before the edited word's may take it in.
			int32 holding =
			    (int32)(std::upper_bound(old.begin(), old.end(), wordStart) - old.begin());
			first = std::max(holding - 1, 0);
		} else if (edit > visualStart(visual) + 3) {
			// Inside a word that is broken at the start of the edited visual line, with whole
			// characters between: the word is still wider than a line, so that break and all
			// before it stay.
			first = visual - 1;
		} else {
			first = std::max(visual - 2, 0);
		}
	}
	std::vector<int32> breaks(old.begin(), old.begin() + first);
	bool lazy = end - lineStart > kLazyBytes;
	bool complete = false;
	int32 start = visualStart(first);
	for (;;) {
		int32 next = _NextBreak(lineStart + start, end);
		if (next >= end) {
			complete = true;
			break;
		}
		int32 relative = next - lineStart;
		breaks.push_back(relative);
		if (relative > editEnd) {
			auto same = std::lower_bound(old.begin(), old.end(), relative - delta);
			if (same != old.end() && *same == relative - delta) {
				for (++same; same != old.end(); ++same)
					breaks.push_back(*same + delta);
				complete = oldComplete;
				break;
			}
			if (lazy && relative - editEnd >= kPieceBytes)
				break;
		}
		start = relative;
	}
	_Settle(line, std::move(breaks), complete, units);
	return B_OK;
}

status_t WrapIndex::_Rebuild(bool keepHeights)
{
	fCache.clear();
	int32 count = fLines.CountLines();
	std::vector<int64> heights;
	if (keepHeights && fY && fY->Count() == count) {
		heights.resize(count);
		for (int32 line = 0; line < count; line++)
			heights[line] = _UnitsPerVisualLine(line);
	}
	fY.reset();

	bool wraps = _Wraps();
	fVisual.BeginBuild(count);
	int32 total = 0;
	// Lines shorter than this surely fit, at the estimated advance.
	int32 fits = wraps ? (int32)(fWrapWidth / fAdvance) : INT32_MAX;
	int32 start = 0;
	// The line ends a batch at a time: one look-up each was a good part of a big load.
	int32 ends[1024];
	for (int32 line = 0; line < count;) {
		int32 batch = count - line < 1024 ? count - line : 1024;
		fLines.OffsetsOf(line + 1, batch, ends);
		for (int32 k = 0; k < batch; k++, line++) {
			if (line > 0 && !fVisual.AppendStart(total))
				return B_NO_MEMORY;
			int32 next = ends[k];
			total += next - start <= fits ? 1 : _Estimate(line);
			start = next;
		}
	}
	if (!fVisual.EndBuild(total))
		return B_NO_MEMORY;

	fMeasured.Assign(!wraps, count);
	fUnmeasured = wraps ? count : 0;

	if (!heights.empty()) {
		std::unique_ptr<Partition<int64>> y(new (std::nothrow) Partition<int64>);
		if (!y)
			return B_NO_MEMORY;
		y->BeginBuild(count);
		int64 units = 0;
		for (int32 line = 0; line < count; line++) {
			if (line > 0 && !y->AppendStart(units))
				return B_NO_MEMORY;
			units += fVisual.Length(line) * heights[line];
		}
		if (!y->EndBuild(units))
			return B_NO_MEMORY;
		fY = std::move(y);
	}
	return B_OK;
}

status_t WrapIndex::Reset()
{
	return _Rebuild(false);
}

status_t WrapIndex::Inserted(int32 offset, int32 length, int32 addedLines)
{
	if (length <= 0)
		return B_OK;
	int32 line = fLines.LineAt(offset);
	if (addedLines > 0 && line + addedLines >= fLines.CountLines())
		return B_BAD_VALUE;
	bool wasMeasured = fMeasured[line] != 0;
	int64 units = _UnitsPerVisualLine(line);
	bool wraps = _Wraps();
	if (addedLines > 0) {
		if (!fVisual.InsertItemsAfter(line, addedLines, 1) ||
		    (fY && !fY->InsertItemsAfter(line, addedLines, units)) ||
		    !fMeasured.InsertFill(line + 1, !wraps, addedLines))
			return B_NO_MEMORY;
		if (wraps)
			fUnmeasured += addedLines;
		_Drop(line, line);
		_ShiftCache(line, addedLines);
		if (!wraps)
			return B_OK;
		int32 last = line + addedLines;
		bool eager =
		    wasMeasured && fLines.OffsetOf(last + 1) - fLines.OffsetOf(line) <= kEagerBytes;
		for (int32 i = line; i <= last; i++) {
			if (eager) {
				_LayOutLine(i);
			} else {
				_SetCount(i, _Estimate(i), units);
				_SetMeasured(i, false);
			}
		}
		return B_OK;
	}
	if (!wraps)
		return B_OK;
	if (!wasMeasured && _Cached(line) == nullptr) {
		_SetCount(line, _Estimate(line), units);
		return B_OK;
	}
	return _Relayout(line, offset, length);
}

status_t WrapIndex::Removed(int32 from, int32 to, int32 removedLines)
{
	if (to <= from)
		return B_OK;
	int32 line = fLines.LineAt(from);
	if (removedLines < 0 || line + removedLines >= fVisual.Count())
		return B_BAD_VALUE;
	bool wasMeasured = fMeasured[line] != 0 || _Cached(line) != nullptr;
	int64 units = _UnitsPerVisualLine(line);
	bool wraps = _Wraps();
	if (removedLines > 0) {
		fUnmeasured -= fMeasured.CountFlag(false, line + 1, removedLines);
		fVisual.RemoveStarts(line + 1, removedLines);
		if (fY)
			fY->RemoveStarts(line + 1, removedLines);
		fMeasured.Remove(line + 1, removedLines);
		_Drop(line, line + removedLines);
		_ShiftCache(line + removedLines, -removedLines);
		if (!wraps) {
			_SetCount(line, 1, units);
			return B_OK;
		}
		if (wasMeasured)
			return _LayOut(line, -1, from - fLines.OffsetOf(line), units);
		_SetCount(line, _Estimate(line), units);
		return B_OK;
	}
	if (!wraps)
		return B_OK;
	if (!wasMeasured) {
		_SetCount(line, _Estimate(line), units);
		return B_OK;
	}
	return _Relayout(line, from, from - to);
}

double WrapIndex::TextHeight() const
{
	if (!fY)
		return fVisual.Total() * (double)fDefaultHeight;
	return fY->Total() / (double)kUnitsPerPixel;
}

int32 WrapIndex::HardLineOf(int32 visualLine) const
{
	return fVisual.Find(visualLine < 0 ? 0 : visualLine);
}

int32 WrapIndex::FirstVisualLine(int32 line)
{
	if (line < 0 || line >= fVisual.Count())
		return line < 0 ? 0 : fVisual.Total();
	if (!_Covers(line, 0, -1))
		_LayOut(line, 0, -1);
	return fVisual.Start(line);
}

int32 WrapIndex::CountVisualLines(int32 line)
{
	if (line < 0 || line >= fVisual.Count())
		return 0;
	if (!_Covers(line, 0, -1))
		_LayOut(line, 0, -1);
	return fVisual.Length(line);
}

// Lays out until the hard line holding visualLine is known that far.
int32 WrapIndex::_EnsureHardLineOf(int32 visualLine)
{
	for (;;) {
		int32 visual = std::min(std::max(visualLine, 0), fVisual.Total() - 1);
		int32 line = fVisual.Find(visual);
		int32 index = visual - fVisual.Start(line);
		if (_Covers(line, index, -1))
			return line;
		_LayOut(line, index, -1);
	}
}

int32 WrapIndex::VisualLineAt(int32 offset)
{
	int32 line = fLines.LineAt(offset);
	int32 relative = offset - fLines.OffsetOf(line);
	if (!_Covers(line, -1, relative))
		_LayOut(line, -1, relative);
	const CachedBreaks* cached = _Wraps() ? _Cached(line) : nullptr;
	int32 index = 0;
	if (cached != nullptr) {
		const std::vector<int32>& breaks = cached->breaks;
		index = (int32)(std::upper_bound(breaks.begin(), breaks.end(), relative) - breaks.begin());
	}
	return fVisual.Start(line) + index;
}

int32 WrapIndex::VisualLineStart(int32 visualLine)
{
	int32 line = _EnsureHardLineOf(visualLine);
	int32 index = std::min(std::max(visualLine, 0), fVisual.Total() - 1) - fVisual.Start(line);
	int32 start = fLines.OffsetOf(line);
	if (index == 0)
		return start;
	const CachedBreaks* cached = _Cached(line);
	if (cached == nullptr || index > (int32)cached->breaks.size())
		return start;
	return start + cached->breaks[index - 1];
}

int32 WrapIndex::VisualLineEnd(int32 visualLine)
{
	int32 line = _EnsureHardLineOf(visualLine);
	int32 index = std::min(std::max(visualLine, 0), fVisual.Total() - 1) - fVisual.Start(line);
	const CachedBreaks* cached = _Wraps() ? _Cached(line) : nullptr;
	if (cached == nullptr || index >= (int32)cached->breaks.size())
		return fLines.OffsetOf(line + 1);
	return fLines.OffsetOf(line) + cached->breaks[index];
}

double WrapIndex::VisualLineTop(int32 visualLine)
{
	if (visualLine <= 0)
		return 0;
	if (visualLine >= fVisual.Total())
		return TextHeight();
	if (!fY)
		return visualLine * (double)fDefaultHeight;
	int32 line = fVisual.Find(visualLine);
	int64 units = fY->Start(line) + (visualLine - fVisual.Start(line)) * _UnitsPerVisualLine(line);
	return units / (double)kUnitsPerPixel;
}

float WrapIndex::VisualLineHeight(int32 visualLine)
{
	if (!fY)
		return fDefaultHeight;
	return _UnitsPerVisualLine(HardLineOf(visualLine)) / kUnitsPerPixel;
}

int32 WrapIndex::VisualLineAtY(double y)
{
	if (y <= 0)
		return 0;
	int32 last = fVisual.Total() - 1;
	if (!fY)
		return (int32)std::min(floor(y / fDefaultHeight), (double)last);
	int64 units = (int64)(y * kUnitsPerPixel);
	int32 line = fY->Find(units);
	int64 index = (units - fY->Start(line)) / _UnitsPerVisualLine(line);
	if (index >= fVisual.Length(line))
		index = fVisual.Length(line) - 1;
	return std::min(fVisual.Start(line) + (int32)index, last);
}

float WrapIndex::XAt(int32 offset)
{
	int32 visual = VisualLineAt(offset);
	int32 p = VisualLineStart(visual);
	float x = 0;
	// The same pieces as the wrap measures: runs of spaces, words, tabs.
	while (p < offset) {
		char c = fText.ByteAt(p);
		if (c == '\n')
			break;
		if (c == '\t') {
			x = (floorf(x / fTabWidth) + 1) * fTabWidth;
			p++;
			continue;
		}
		int32 q = p + 1;
		if (c == ' ') {
			while (q < offset && fText.ByteAt(q) == ' ')
				q++;
		} else {
			while (q < offset && !is_blank(fText.ByteAt(q)) && fText.ByteAt(q) != '\n')
				q++;
		}
		x += _Measure(p, q - p);
		p = q;
	}
	return x;
}

int32 WrapIndex::OffsetAt(int32 visualLine, float x)
{
	int32 start = VisualLineStart(visualLine);
	int32 end = VisualLineEnd(visualLine);
	int32 line = fLines.LineAt(start);
	int32 limit;
	if (end == fLines.OffsetOf(line + 1)) {
		int32 contentStart;
		_Content(line, &contentStart, &limit);
	} else {
		// A soft break: the caret stops before the last character, its end being the start
		// of the next visual line.
		limit = start;
		for (int32 p = start; p < end; p += _CharLength(p, end))
			limit = p;
	}
	float position = 0;
	int32 p = start;
	while (p < limit) {
		char c = fText.ByteAt(p);
		float next;
		int32 length = 1;
		if (c == '\t') {
			next = (floorf(position / fTabWidth) + 1) * fTabWidth;
		} else {
			length = _CharLength(p, limit);
			next = position + _Measure(p, length);
		}
		if (x < (position + next) / 2)
			return p;
		position = next;
		p += length;
	}
	return limit;
}

void WrapIndex::PointAt(int32 offset, float* x, double* y, float* height)
{
	int32 visual = VisualLineAt(offset);
	if (x != nullptr)
		*x = XAt(offset);
	if (y != nullptr)
		*y = VisualLineTop(visual);
	if (height != nullptr)
		*height = VisualLineHeight(visual);
}

int32 WrapIndex::OffsetAtPoint(float x, double y)
{
	// The line under y may change while the lines around it are laid out: settle it first.
	int32 visual = VisualLineAtY(y);
	LayOut(visual, visual);
	return OffsetAt(VisualLineAtY(y), x);
}

status_t WrapIndex::LayOut(int32 firstVisual, int32 lastVisual)
{
	int32 visual = std::max(firstVisual, 0);
	while (visual <= lastVisual && visual < fVisual.Total()) {
		int32 line = _EnsureHardLineOf(visual);
		const CachedBreaks* cached = _Wraps() ? _Cached(line) : nullptr;
		if (cached != nullptr && !cached->complete)
			visual = fVisual.Start(line) + (int32)cached->breaks.size();
		else
			visual = fVisual.Start(line + 1);
	}
	return B_OK;
}

status_t WrapIndex::LayOutAll()
{
	for (int32 line = 0; line < fVisual.Count(); line++) {
		if (fMeasured[line] == 0)
			_LayOutLine(line);
	}
	return B_OK;
}

size_t WrapIndex::MemoryUsage() const
{
	size_t bytes = fVisual.MemoryUsage() + fMeasured.MemoryUsage();
	if (fY)
		bytes += fY->MemoryUsage();
	for (const CachedBreaks& cached : fCache)
		bytes += sizeof(CachedBreaks) + cached.breaks.capacity() * sizeof(int32);
	return bytes;
}

WrapIndex::CachedBreaks* WrapIndex::_Cached(int32 line)
{
	auto it = std::lower_bound(
	    fCache.begin(), fCache.end(), line,
	    [](const CachedBreaks& cached, int32 value) { return cached.line < value; });
	if (it == fCache.end() || it->line != line)
		return nullptr;
	return &*it;
}

void WrapIndex::_Store(int32 line, std::vector<int32>&& breaks, bool complete)
{
	auto it = std::lower_bound(
	    fCache.begin(), fCache.end(), line,
	    [](const CachedBreaks& cached, int32 value) { return cached.line < value; });
	if (it != fCache.end() && it->line == line) {
		it->breaks = std::move(breaks);
		it->complete = complete;
		return;
	}
	it = fCache.insert(it, CachedBreaks{line, std::move(breaks), complete});
	if (fCache.size() <= kCacheLimit)
		return;
	// Keep the half nearest the line just laid out.
	size_t position = it - fCache.begin();
	size_t keep = kCacheLimit / 2;
	size_t first = position > keep / 2 ? position - keep / 2 : 0;
	if (first + keep > fCache.size())
		first = fCache.size() - keep;
	fCache.erase(fCache.begin() + first + keep, fCache.end());
	fCache.erase(fCache.begin(), fCache.begin() + first);
}

void WrapIndex::_Drop(int32 first, int32 last)
{
	auto from = std::lower_bound(
	    fCache.begin(), fCache.end(), first,
	    [](const CachedBreaks& cached, int32 value) { return cached.line < value; });
	auto to = from;
	while (to != fCache.end() && to->line <= last)
		++to;
	fCache.erase(from, to);
}

void WrapIndex::_ShiftCache(int32 afterLine, int32 delta)
{
	for (auto it = fCache.rbegin(); it != fCache.rend() && it->line > afterLine; ++it)
		it->line += delta;
}

} // namespace BPrivate
