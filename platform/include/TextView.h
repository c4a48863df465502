// BTextView: a multi-line text editor view. Text is bytes (offsets count bytes, a character
// is the offset of its first byte); every change to it goes through the InsertText and
// DeleteText hooks.
#ifndef _TEXTVIEW_H
#define _TEXTVIEW_H

#include <Font.h>
#include <InterfaceDefs.h>
#include <View.h>

class BClipboard;
class BFile;
class BMessage;
class BRegion;

struct text_run
{
	int32 offset; // from the start of the text the array describes
	BFont font;
	rgb_color color;
};

struct text_run_array
{
	int32 count;
	text_run runs[1]; // count of them
};

// A colour from offset up to the next span's offset; alpha 0 keeps the style run's own colour.
struct text_color_span
{
	int32 offset;
	rgb_color color;
};

// Colours laid over the style runs' as the view draws itself (on screen and on paper), asked
// for one paragraph, a hard line, at a time; the text and its runs stay as they are.
class BTextColorizer
{
public:
	virtual ~BTextColorizer() {}
	// Spans for paragraph [start, end), its '\n' left out, sorted by offset; NULL or a count
	// of 0 for the runs' own colours. Valid until the next call.
	virtual const text_color_span* ColorParagraph(int32 paragraph, int32 start, int32 end,
	                                              int32* count) = 0;
	// SetText replaced the whole text (InsertText and DeleteText see every other change).
	virtual void TextReplaced() {}
};

enum undo_state {
	B_UNDO_UNAVAILABLE,
	B_UNDO_TYPING,
	B_UNDO_CUT,
	B_UNDO_PASTE,
	B_UNDO_CLEAR,
	B_UNDO_DROP
};

class BTextView : public BView
{
public:
	BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode, uint32 flags);
	BTextView(BRect frame, const char* name, BRect textRect, const BFont* font,
	          const rgb_color* color, uint32 resizingMode, uint32 flags);
	virtual ~BTextView();
	BTextView(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void Pulse();
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void MakeFocus(bool focus = true);
	virtual void MessageReceived(BMessage* message);
	virtual void WindowActivated(bool active);

	// The whole text. A NULL text empties the view. Without runs the text takes the
	// current style (the one SetFontAndColor last set).
	void SetText(const char* text, const text_run_array* runs = NULL);
	void SetText(const char* text, int32 length, const text_run_array* runs = NULL);
	// length bytes of file from offset, read straight into the view.
	void SetText(BFile* file, int32 offset, int32 length, const text_run_array* runs = NULL);

	// At the selection's start, or at offset.
	void Insert(const char* text, const text_run_array* runs = NULL);
	void Insert(const char* text, int32 length, const text_run_array* runs = NULL);
	void Insert(int32 offset, const char* text, int32 length, const text_run_array* runs = NULL);
	// The selection, or [start, finish).
	void Delete();
	void Delete(int32 start, int32 finish);

	// Valid until the next change; NUL-terminated (the text may hold NULs of its own).
	const char* Text() const;
	int32 TextLength() const;
	// length bytes from offset into buffer, NUL-terminated (buffer holds length + 1).
	void GetText(int32 offset, int32 length, char* buffer) const;
	uchar ByteAt(int32 offset) const;

	// Lines as laid out in the view (wrapped lines count as several).
	int32 CountLines() const;
	int32 CurrentLine() const;
	void GoToLine(int32 lineNumber);

	virtual void Cut(BClipboard* clipboard);
	virtual void Copy(BClipboard* clipboard);
	virtual void Paste(BClipboard* clipboard);
	// Deletes the selection without the clipboard.
	void Clear();
	virtual bool AcceptsPaste(BClipboard* clipboard);
	virtual bool AcceptsDrop(const BMessage* message);

	virtual void Select(int32 startOffset, int32 endOffset);
	void SelectAll();
	void GetSelection(int32* start, int32* end) const;

	// The selection and the text typed afterwards (the whole text when not stylable).
	void SetFontAndColor(const BFont* font, uint32 mode = B_FONT_ALL,
	                     const rgb_color* color = NULL);
	void SetFontAndColor(int32 startOffset, int32 endOffset, const BFont* font,
	                     uint32 mode = B_FONT_ALL, const rgb_color* color = NULL);
	void GetFontAndColor(int32 offset, BFont* font, rgb_color* color = NULL) const;
	// Of the selection: mode gets the attributes all of it shares.
	void GetFontAndColor(BFont* font, uint32* mode, rgb_color* color = NULL,
	                     bool* sameColor = NULL) const;
	void SetRunArray(int32 startOffset, int32 endOffset, const text_run_array* runs);
	// The runs of [start, end), allocated with AllocRunArray; the caller frees it.
	text_run_array* RunArray(int32 startOffset, int32 endOffset, int32* length = NULL) const;
	static text_run_array* AllocRunArray(int32 entryCount, int32* outSize = NULL);
	static void FreeRunArray(text_run_array* array);

	int32 LineAt(int32 offset) const;
	int32 LineAt(BPoint point) const;
	// Top-left of the caret at offset, in view coordinates, and its line's height.
	BPoint PointAt(int32 offset, float* height = NULL) const;
	int32 OffsetAt(BPoint point) const;
	int32 OffsetAt(int32 line) const;
	virtual void FindWord(int32 offset, int32* start, int32* end);
	virtual bool CanEndLine(int32 offset);

	float LineWidth(int32 lineNumber = 0) const;
	float LineHeight(int32 lineNumber = 0) const;
	float TextHeight(int32 startLine, int32 endLine) const;
	void GetTextRegion(int32 startOffset, int32 endOffset, BRegion* region) const;

	virtual void ScrollToOffset(int32 offset);
	void ScrollToSelection();

	// Text wraps at the rectangle's width; its height grows with the text.
	void SetTextRect(BRect rect);
	BRect TextRect() const;

	void SetStylable(bool stylable);
	bool IsStylable() const;
	void SetTabWidth(float width);
	float TabWidth() const;
	void MakeSelectable(bool selectable = true);
	bool IsSelectable() const;
	void MakeEditable(bool editable = true);
	bool IsEditable() const;
	void SetWordWrap(bool wrap);
	bool DoesWordWrap() const;
	void SetMaxBytes(int32 max);
	int32 MaxBytes() const;
	void DisallowChar(uint32 character);
	void AllowChar(uint32 character);
	void SetAlignment(alignment align);
	alignment Alignment() const;
	// Not owned; NULL draws the runs' own colours.
	void SetColorizer(BTextColorizer* colorizer);
	BTextColorizer* Colorizer() const;
	// Paragraphs are hard lines: one more after every '\n', whatever the wrapping.
	int32 CountParagraphs() const;
	int32 ParagraphAt(int32 offset) const;
	int32 ParagraphStart(int32 paragraph) const;

	void SetAutoindent(bool state);
	bool DoesAutoindent() const;

	// Multi-level: each Undo takes back one step, each Redo brings one back.
	void SetDoesUndo(bool undo);
	bool DoesUndo() const;
	virtual void Undo(BClipboard* clipboard);
	void Redo();
	undo_state UndoState(bool* isRedo) const;

protected:
	// Every change of the text comes through these two.
	virtual void InsertText(const char* text, int32 length, int32 offset,
	                        const text_run_array* runs);
	virtual void DeleteText(int32 fromOffset, int32 toOffset);

public:
	// Internal: the state behind this header.
	struct Data;

private:
	friend struct Data;

	BTextView(const BTextView&) = delete;
	BTextView& operator=(const BTextView&) = delete;

	void _Init(BRect textRect, const BFont* font, const rgb_color* color);

	Data* fData;
};

#endif // _TEXTVIEW_H
