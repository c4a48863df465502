#include "interface/TextInput.h"

#include <Clipboard.h>
#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include <ctype.h>
#include <math.h>

#include <string>

namespace BPrivate {

TextInput::TextInput(BRect frame, BTextControl* owner)
	: BTextView(frame, "_input_", BRect(2, 0, 10000, 10), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
		  B_WILL_DRAW | B_NAVIGABLE),
	  fOwner(owner), fChanged(false), fEdited(false), fLosingFocus(false), fQuiet(false)
{
	SetWordWrap(false);
	SetStylable(false);
	SetDoesUndo(true);
	UpdateTextRect();
}

void
TextInput::AttachedToWindow()
{
	BTextView::AttachedToWindow();
	UpdateTextRect();
}

void
TextInput::UpdateTextRect()
{
	// One line, centred in the field's height, never wrapped.
	font_height fh;
	GetFontHeight(&fh);
	float lineHeight = ceilf(fh.ascent) + ceilf(fh.descent) + ceilf(fh.leading);
	float top = floorf((Bounds().Height() + 1 - lineHeight) / 2);
	if (top < 0)
		top = 0;
	SetTextRect(BRect(2, top, 100000, top + lineHeight - 1));
}

void
TextInput::FrameResized(float width, float height)
{
	BTextView::FrameResized(width, height);
	UpdateTextRect();
}

void
TextInput::InsertText(const char* text, int32 length, int32 offset, const text_run_array* runs)
{
	// One line: line breaks and tabs that come in (pasted, dropped) become spaces.
	std::string clean(text, length);
	for (char& c : clean) {
		if (c == '\n' || c == '\r' || c == '\t')
			c = ' ';
	}
	BTextView::InsertText(clean.data(), (int32)clean.size(), offset, runs);
	if (!fQuiet)
		fChanged = fEdited = true;
}

void
TextInput::DeleteText(int32 fromOffset, int32 toOffset)
{
	BTextView::DeleteText(fromOffset, toOffset);
	if (!fQuiet)
		fChanged = fEdited = true;
}

void
TextInput::_ReportEdit()
{
	if (!fChanged)
		return;
	fChanged = false;
	if (fOwner)
		fOwner->_Modified();
}

void
TextInput::SetTextQuietly(const char* text)
{
	fQuiet = true;
	SetText(text);
	fQuiet = false;
	fChanged = false;
	fEdited = false;
}

void
TextInput::Enter()
{
	_ReportEdit();
	fEdited = false;
	SelectAll();
	if (fOwner)
		fOwner->_Entered();
}

void
TextInput::KeyDown(const char* bytes, int32 numBytes)
{
	int32 modifiers = 0;
	if (Window() && Window()->CurrentMessage())
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
	bool command = modifiers & B_COMMAND_KEY;
	if (numBytes == 1) {
		switch (bytes[0]) {
			case B_ENTER:
				Enter();
				return;
			case B_TAB:
			case B_ESCAPE:
				BView::KeyDown(bytes, numBytes);
				return;
		}
		if (command && IsEditable()) {
			int32 start, end;
			GetSelection(&start, &end);
			switch (tolower((uint8)bytes[0])) {
				case 'z':
					if (modifiers & B_SHIFT_KEY)
						Redo();
					else
						Undo(be_clipboard);
					_ReportEdit();
					return;
				case B_BACKSPACE:
					// Command-Backspace takes the word before the caret.
					if (start == end && start > 0) {
						int32 wordStart, wordEnd;
						int32 at = start - 1;
						while (at > 0 && isspace(ByteAt(at)))
							at--;
						FindWord(at, &wordStart, &wordEnd);
						Delete(wordStart < start ? wordStart : start - 1, start);
					} else {
						Delete();
					}
					_ReportEdit();
					return;
			}
		}
	}
	BTextView::KeyDown(bytes, numBytes);
	_ReportEdit();
}

void
TextInput::MessageReceived(BMessage* message)
{
	BTextView::MessageReceived(message);
	_ReportEdit();
}

void
TextInput::MouseUp(BPoint where)
{
	BTextView::MouseUp(where);
	_ReportEdit();
}

void
TextInput::MakeFocus(bool focus)
{
	if (focus == IsFocus() || fLosingFocus)
		return;
	if (!focus) {
		// The focus leaving after an edit finishes it, as Enter does.
		fLosingFocus = true;
		_ReportEdit();
		bool edited = fEdited;
		fEdited = false;
		BTextView::MakeFocus(false);
		fLosingFocus = false;
		if (edited && fOwner)
			fOwner->_Entered();
		if (fOwner)
			fOwner->Invalidate();
		return;
	}
	BTextView::MakeFocus(true);
	fEdited = false;
	// Tabbing in selects everything, as in every text field.
	SelectAll();
	if (fOwner)
		fOwner->Invalidate();
}

void
TextInput::WindowActivated(bool active)
{
	BTextView::WindowActivated(active);
	if (fOwner)
		fOwner->Invalidate();
}

} // namespace BPrivate
