// What a BTextView keeps behind its public header: the text engine, undo, the fonts its style
// runs name, the selection and the state of mouse tracking.
#ifndef _TEXT_VIEW_DATA_H
#define _TEXT_VIEW_DATA_H

#include <TextView.h>

#include "interface/FontEntry.h"
#include "interface/textview/TextEngine.h"
#include "interface/textview/UndoStack.h"

#include <ctype.h>
#include <math.h>
#include <string>
#include <vector>

namespace BPrivate {

// Sent to a view that drew the first part of a file, once the whole file is read.
const uint32 kFinishTextLoad = '_TLF';
const uint32 kMoveGapStep = '_TGS';
const uint32 kGapStepsSoon = '_TGD';

// Length of the character at s (at most avail bytes), or 0 when the byte is shown as a
// boxed hex code instead: NUL and other controls, DEL, bytes outside valid UTF-8.
inline int32 text_char_length(const uint8* s, int32 avail)
{
	uint8 c = s[0];
	if (c < 0x80)
		return c >= 0x20 && c != 0x7f ? 1 : 0;
	int32 n;
	if (c >= 0xc2 && c <= 0xdf)
		n = 2;
	else if (c >= 0xe0 && c <= 0xef)
		n = 3;
	else if (c >= 0xf0 && c <= 0xf4)
		n = 4;
	else
		return 0;
	if (n > avail)
		return 0;
	for (int32 i = 1; i < n; i++) {
		if ((s[i] & 0xc0) != 0x80)
			return 0;
	}
	if ((c == 0xe0 && s[1] < 0xa0) || (c == 0xed && s[1] >= 0xa0) || (c == 0xf0 && s[1] < 0x90) ||
	    (c == 0xf4 && s[1] >= 0x90))
		return 0;
	return n;
}

// The float nearest y on the side asked for: far down a view, floats are pixels apart, and a
// scroll position rounded the wrong way hides the line it was to show.
inline float float_at_least(double y)
{
	float f = (float)y;
	return (double)f < y ? nextafterf(f, INFINITY) : f;
}

inline float float_at_most(double y)
{
	float f = (float)y;
	return (double)f > y ? nextafterf(f, -INFINITY) : f;
}

// How far a view coordinate near y may be from y once stored in a float (0 while floats
// still hold every whole pixel).
inline float rounding_slack(double y)
{
	float f = (float)fabs(y);
	float ulp = nextafterf(f, INFINITY) - f;
	return ulp < 1 ? 0 : 3 * ulp;
}

struct TextFontSlot
{
	BFont font;
	FontEntry* entry;
	float ascent; // rows from a line's top down to its baseline row, included
	float height; // of a line in this font, whole pixels: every glyph row inside

	// The hex codes of bytes shown boxed: their font and the box's width. Found when a
	// text first has such a byte (most never do, and making a font entry takes a few
	// milliseconds of a window's start).
	FontEntry* Small() const;
	float HexWidth() const;

private:
	mutable FontEntry* small = nullptr;
	mutable float hexWidth = 0;
};

} // namespace BPrivate

struct BTextView::Data
{
	explicit Data(BTextView* owner) : view(owner) {}

	BTextView* view;
	BPrivate::TextEngine engine;
	BPrivate::UndoStack undo;
	std::vector<BPrivate::TextFontSlot> fonts; // indexed by RunStyle::font
	BPrivate::RunStyle typing;                 // what typed and inserted text takes
	BTextColorizer* colorizer = nullptr;

	BRect textRect;
	int32 selStart = 0;
	int32 selEnd = 0;
	int32 anchor = 0; // the end of the selection that stays put when Shift extends it
	float goalX = -1; // where up and down arrows aim, while they repeat

	bool editable = true;
	bool selectable = true;
	bool wordWrap = true;
	bool stylable = false;
	bool autoindent = false;
	bool doesUndo = false;
	alignment align = B_ALIGN_LEFT;
	float tabWidth = 28;
	int32 maxBytes = INT32_MAX;
	std::vector<uint32> disallowed;

	bool caretOn = true;
	bool active = false;
	bool mixedHeights = false; // some line is not the default height

	// Edits in progress: undo applying its own steps, typing joining a step.
	bool applyingUndo = false;
	bool typingEdit = false;
	undo_state lastStep = B_UNDO_UNAVAILABLE;

	bool tracking = false;
	int32 clickCount = 0;
	int32 trackFrom = 0; // the unit (character, word, line) clicked first
	int32 trackTo = 0;
	bigtime_t savedPulseRate = 0;
	BPoint lastMouse;

	mutable std::string scratch;

	// A big file comes in on a thread of its own (see TextEngine::BeginLoad) while its first
	// lines are drawn; everything but drawing waits for the whole text first.
	bool drawing = false;
	bool finishPosted = false; // kFinishTextLoad will come
	bool gapStepPosted = false;
	bigtime_t gapStepsAt = 0; // when the caret that jumped far will have rested long enough
	void FinishLoad();
	// Moves the buffer's gap a step towards the caret when it is far, and posts the next step:
	// a gigabyte lies between the ends of a big text, and input goes between the steps.
	void MoveGapWhileIdle();
	// The caret jumped far from the gap: start the steps once it rests there a moment.
	void GapStepsSoon();
	// The window hands the three messages above to this, before any MessageReceived: a
	// subclass's never asked for them (and Kelm's logs every message it gets, a gap step's a
	// millisecond apart). False for any other message or handler.
	static bool DispatchPrivate(BHandler* handler, BMessage* message);

	// What the scroll bars were last told; the widest line drawn (for no wrapping).
	float barMaxY = -1;
	float barProportionY = -1;
	float barMaxX = -1;
	float barProportionX = -1;
	float widest = 0;

	// Fonts and measuring.
	uint32 FontIndex(const BFont& font);
	const BPrivate::TextFontSlot& Slot(uint32 index) const
	{
		return fonts[index < fonts.size() ? index : 0];
	}
	BPrivate::RunStyle StyleFor(const BFont& font, rgb_color color);
	float MeasurePlain(const BPrivate::TextFontSlot& slot, const char* bytes, int32 length) const;
	float Measure(const char* bytes, int32 length, int32 offset) const;
	void ApplyLayoutSettings();

	// Geometry of visual lines in view coordinates, in doubles (see WrapIndex).
	double LineTop(int32 visual) { return textRect.top + engine.Wrap().VisualLineTop(visual); }
	double TextBottom() { return textRect.top + engine.Wrap().TextHeight(); }
	float AlignOffset(int32 visual);
	float LineAscent(int32 visual);
	float HardLineHeight(int32 line);
	bool UpdateLineHeights(int32 firstLine, int32 lastLine);

	// Edits: what the damage started as, and what to redraw afterwards.
	struct Damage
	{
		int32 hardLine;
		int32 firstVisual;
		int32 visualCount;
		int32 lineCount;
		double textHeight;
	};
	Damage BeginEdit(int32 offset);
	void EndEdit(const Damage& damage, int32 lastLine);

	// Redrawing.
	void InvalidateLines(int32 firstVisual, int32 lastVisual);
	void InvalidateRange(int32 from, int32 to);
	void InvalidateFrom(int32 visual);
	void TextChanged();
	void UpdateScrollBars();
	float MaxScrollY();
	float MaxScrollX();

	// Caret and units.
	int32 CharBefore(int32 offset) const;
	int32 CharAfter(int32 offset) const;
	bool IsWordByte(uint8 c) const { return c >= 0x80 || c == '_' || isalnum(c); }
	int32 WordStart(int32 offset) const;
	int32 WordEnd(int32 offset) const;
	void SetTypingStyleFromCaret();

	// User edits: replace the selection, through the hooks, as one undo step.
	void ReplaceSelection(const char* bytes, int32 length, bool typing, undo_state kind);
	void DeleteRange(int32 from, int32 to, bool typing, undo_state kind);
	void ApplyEdits(const std::vector<BPrivate::TextEdit>& edits);
	void MoveCaret(int32 offset, bool extend);
	// A selection made by the user becomes the display's primary selection.
	void OfferPrimary();
	void AutoScroll(BPoint where);
};

#endif // _TEXT_VIEW_DATA_H
