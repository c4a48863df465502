// Visual lines: the hard lines of a text as wrapped at a width, laid out lazily.
//
// Every hard line has a count of visual lines, exact once the line has been laid out and an
// estimate from its length before that, kept in a Partition so that the first visual line of
// a hard line and the hard line of a visual line are binary searches, and a changed count is
// an O(1) amortised step. Heights are per hard line (all its visual lines alike); while every
// line has the default height, y is visual line * height, and only the first other height
// brings in a second Partition of y positions. Break offsets are kept for a bounded set of
// recently laid-out lines that wrap; a line that fits needs none.
//
// A line longer than a few pages is laid out in pieces, as far as asked: its visual lines up
// to there are exact, the rest counted as at the density seen so far (so it is not exact).
//
// Costs: building after a load is O(hard lines) without touching the text; laying out a line
// is O(its length) in width calls, a long one O(the piece asked for), however long its words;
// retyping in a laid-out line re-wraps from a visual line whose start the edit cannot move
// (the one before the edited word's, or before the edit inside a word wider than the line)
// until the breaks fall back in step with the old ones, or a piece past the edit in a long
// line, so it is O(the visual lines that changed); offset <-> visual line, y <-> visual line
// are O(log lines) plus the layout of the line concerned.
//
// Wrapping: text wraps after spaces and tabs when the next word would cross the width; a
// word wider than the whole width is broken between characters (UTF-8 sequences stay whole;
// any other byte counts as a character of its own); tabs advance to the next multiple of the
// tab width, counted from the start of the visual line; spaces and tabs at the end of a
// visual line hang past the edge; every visual line holds at least one character. Widths
// are taken to grow with the text: a word whose first part does not fit does not fit.
#ifndef _TEXTVIEW_WRAP_INDEX_H
#define _TEXTVIEW_WRAP_INDEX_H

#include "interface/textview/CountPartition.h"
#include "interface/textview/FlagRuns.h"
#include "interface/textview/Partition.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

class LineIndex;
class TextBuffer;

class WrapIndex
{
public:
	// Width in pixels of bytes (never holding '\n' or '\t'), which start at offset in the
	// text, so a styled view can pick the run's font.
	typedef std::function<float(const char* bytes, int32 length, int32 offset)> WidthFunction;

	WrapIndex(const TextBuffer& text, const LineIndex& lines);

	// Each of these drops the layout (heights stay).
	void SetWidthFunction(const WidthFunction& function);
	// 0 or less: no wrapping, one visual line per hard line.
	void SetWrapWidth(float width);
	void SetTabWidth(float width);
	// Average byte width used to guess the wrap of lines not laid out yet.
	void SetEstimatedAdvance(float advance);

	float WrapWidth() const { return fWrapWidth; }
	float TabWidth() const { return fTabWidth; }

	void SetDefaultLineHeight(float height);
	float DefaultLineHeight() const { return fDefaultHeight; }
	status_t SetLineHeight(int32 hardLine, float height);
	float LineHeight(int32 hardLine) const;

	// The whole text was replaced (after the TextBuffer and LineIndex were): guesses for all.
	status_t Reset();
	// length bytes went in at offset bringing addedLines line starts, or [from, to) went out
	// taking removedLines; called after the TextBuffer and LineIndex have changed. Laid-out
	// lines touched are laid out again at once (a long one a piece past the edit).
	status_t Inserted(int32 offset, int32 length, int32 addedLines);
	status_t Removed(int32 from, int32 to, int32 removedLines);

	// The visual line count, exact when IsExact(); never walks the text.
	int32 CountVisualLines() const { return fVisual.Total(); }
	bool IsExact() const { return fUnmeasured == 0; }
	// Heights and y positions are doubles: a 32-bit float cannot tell neighbouring pixel
	// rows apart past 2^24, a few hundred thousand lines down.
	double TextHeight() const;

	int32 HardLineOf(int32 visualLine) const;
	// First visual line of a hard line, and its count; lays the line out (a long one only its
	// first piece, the count then not exact).
	int32 FirstVisualLine(int32 hardLine);
	int32 CountVisualLines(int32 hardLine);

	// These lay out the lines they need.
	int32 VisualLineAt(int32 offset);
	int32 VisualLineStart(int32 visualLine);
	// Where the next visual line starts (the hard line's '\n' included).
	int32 VisualLineEnd(int32 visualLine);
	double VisualLineTop(int32 visualLine);
	float VisualLineHeight(int32 visualLine);
	int32 VisualLineAtY(double y);
	// x of the caret at offset, from the left of its visual line.
	float XAt(int32 offset);
	// The caret offset nearest x on the visual line.
	int32 OffsetAt(int32 visualLine, float x);

	// Top-left of the caret at offset and its line's height; the offset nearest a point.
	void PointAt(int32 offset, float* x, double* y, float* height = nullptr);
	int32 OffsetAtPoint(float x, double y);

	// Lays out every hard line showing in the visual lines [first, last] (a screen).
	status_t LayOut(int32 firstVisual, int32 lastVisual);
	status_t LayOutAll();

	size_t MemoryUsage() const;

private:
	struct CachedBreaks
	{
		int32 line;
		std::vector<int32> breaks; // offsets from the line start where visual lines start
		// False: the line is laid out only up to the visual line starting at breaks.back().
		bool complete;
	};

	bool _Wraps() const { return fWrapWidth > 0 && fWidth; }
	void _Content(int32 line, int32* start, int32* end) const;
	int32 _Estimate(int32 line) const;
	float _Measure(int32 offset, int32 length) const;
	int32 _CharLength(int32 offset, int32 end) const;
	int32 _NextBreak(int32 start, int32 end) const;
	int32 _Rest(int32 line, const std::vector<int32>& breaks) const;

	int64 _UnitsPerVisualLine(int32 line) const;
	void _SetCount(int32 line, int32 count, int64 unitsPerVisualLine);
	void _SetMeasured(int32 line, bool measured);
	// Whether visual line index of line, and the one holding offset relative to its start, are
	// laid out; _LayOut lays out that far (a short line: all of it).
	bool _Covers(int32 line, int32 index, int32 relative);
	status_t _LayOut(int32 line, int32 index, int32 relative, int64 units = -1);
	status_t _LayOutLine(int32 line, int64 units = -1);
	void _Settle(int32 line, std::vector<int32>&& breaks, bool complete, int64 units);
	status_t _Relayout(int32 line, int32 editOffset, int32 delta);
	int32 _EnsureHardLineOf(int32 visualLine);

	CachedBreaks* _Cached(int32 line);
	void _Store(int32 line, std::vector<int32>&& breaks, bool complete);
	void _Drop(int32 first, int32 last);
	void _ShiftCache(int32 afterLine, int32 delta);

	status_t _Rebuild(bool keepHeights);
	status_t _BuildHeights();

	const TextBuffer& fText;
	const LineIndex& fLines;
	WidthFunction fWidth;
	float fWrapWidth;
	float fTabWidth;
	float fAdvance;
	float fDefaultHeight;

	CountPartition fVisual;               // items are hard lines, lengths their visual line counts
	std::unique_ptr<Partition<int64>> fY; // items are hard lines, lengths in 1/64 pixels
	FlagRuns fMeasured; // whether each hard line's count is exact
	int32 fUnmeasured;
	std::vector<CachedBreaks> fCache; // sorted by line
	mutable std::string fScratch;
};

} // namespace BPrivate

#endif // _TEXTVIEW_WRAP_INDEX_H
