#include "interface/LineEditor.h"

#include <AppDefs.h>
#include <Clipboard.h>
#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include "interface/ControlLook.h"

#include <ctype.h>
#include <math.h>

namespace BPrivate {

namespace {
const size_t kMaxUndo = 100;

bool
is_continuation(char c)
{
	return ((uint8)c & 0xc0) == 0x80;
}

bool
is_word(char c)
{
	return isalnum((uint8)c) || c == '_' || ((uint8)c & 0x80);
}
} // namespace

LineEditor::LineEditor(BRect frame, BTextControl* owner)
	: BView(frame, "_input_", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE),
	  fOwner(owner), fCaret(0), fAnchor(0), fScrollX(0), fAlign(B_ALIGN_LEFT), fEditable(true),
	  fSelecting(false)
{
	SetViewColor(255, 255, 255);
	SetLowColor(255, 255, 255);
}

float
LineEditor::_TextLeft() const
{
	float left = 2 - fScrollX;
	if (fAlign != B_ALIGN_LEFT) {
		float room = Bounds().Width() - 4;
		float width = StringWidth(fText.c_str());
		if (width < room)
			left = 2 + (fAlign == B_ALIGN_RIGHT ? room - width : floorf((room - width) / 2));
	}
	return left;
}

float
LineEditor::_XOf(int32 offset) const
{
	return _TextLeft() + StringWidth(fText.c_str(), offset);
}

int32
LineEditor::_OffsetAt(float x) const
{
	float left = _TextLeft();
	int32 best = 0;
	float bestDistance = fabsf(x - left);
	for (int32 i = _Next(0); i <= (int32)fText.size(); i = _Next(i)) {
		float distance = fabsf(x - (left + StringWidth(fText.c_str(), i)));
		if (distance < bestDistance) {
			best = i;
			bestDistance = distance;
		}
		if (i == (int32)fText.size())
			break;
	}
	return best;
}

int32
LineEditor::_Prev(int32 offset) const
{
	if (offset <= 0)
		return 0;
	offset--;
	while (offset > 0 && is_continuation(fText[offset]))
		offset--;
	return offset;
}

int32
LineEditor::_Next(int32 offset) const
{
	int32 length = (int32)fText.size();
	if (offset >= length)
		return length;
	offset++;
	while (offset < length && is_continuation(fText[offset]))
		offset++;
	return offset;
}

int32
LineEditor::_WordStart(int32 offset) const
{
	while (offset > 0 && !is_word(fText[offset - 1]))
		offset--;
	while (offset > 0 && is_word(fText[offset - 1]))
		offset--;
	return offset;
}

int32
LineEditor::_WordEnd(int32 offset) const
{
	int32 length = (int32)fText.size();
	while (offset < length && !is_word(fText[offset]))
		offset++;
	while (offset < length && is_word(fText[offset]))
		offset++;
	return offset;
}

void
LineEditor::Draw(BRect)
{
	BRect bounds = Bounds();
	bool active = IsFocus() && Window() && Window()->IsActive();
	font_height fh;
	GetFontHeight(&fh);
	float textHeight = ceilf(fh.ascent) + ceilf(fh.descent);
	float baseline = floorf((bounds.Height() + 1 - textHeight) / 2 + ceilf(fh.ascent)) - 1;
	int32 from = fCaret < fAnchor ? fCaret : fAnchor;
	int32 to = fCaret < fAnchor ? fAnchor : fCaret;
	if (from != to) {
		BRect selection(_XOf(from), baseline - ceilf(fh.ascent), _XOf(to) - 1,
			baseline + ceilf(fh.descent));
		ControlLook::DrawListSelection(this, selection, active);
	}
	SetDrawingMode(B_OP_OVER);
	bool enabled = fOwner == NULL || fOwner->IsEnabled();
	SetHighColor(enabled ? make_color(0, 0, 0) : make_color(140, 140, 140));
	DrawString(fText.c_str(), BPoint(_TextLeft(), baseline));
	SetDrawingMode(B_OP_COPY);
	if (active && from == to && fEditable) {
		float x = _XOf(fCaret);
		SetHighColor(0, 0, 0);
		StrokeLine(BPoint(x, baseline - ceilf(fh.ascent)), BPoint(x, baseline + ceilf(fh.descent)));
	}
}

void
LineEditor::_ScrollToCaret()
{
	float room = Bounds().Width() - 4;
	float caret = StringWidth(fText.c_str(), fCaret);
	if (caret - fScrollX > room)
		fScrollX = caret - room;
	if (caret < fScrollX)
		fScrollX = caret;
	// No empty room at the right while text is scrolled out at the left.
	float width = StringWidth(fText.c_str());
	if (fScrollX > 0 && width - fScrollX < room)
		fScrollX = width - room;
	if (fScrollX < 0)
		fScrollX = 0;
}

void
LineEditor::_MoveCaret(int32 offset, bool extend)
{
	fCaret = offset;
	if (!extend)
		fAnchor = offset;
	_ScrollToCaret();
	Invalidate();
}

void
LineEditor::MouseDown(BPoint where)
{
	if (!IsFocus())
		MakeFocus(true);
	int32 clicks = 1, modifiers = 0;
	if (Window() && Window()->CurrentMessage()) {
		Window()->CurrentMessage()->FindInt32("clicks", &clicks);
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
	}
	int32 offset = _OffsetAt(where.x);
	if (clicks >= 3) {
		fAnchor = 0;
		fCaret = (int32)fText.size();
	} else if (clicks == 2) {
		fAnchor = _WordStart(_Next(offset) > offset && offset < (int32)fText.size()
				&& is_word(fText[offset]) ? _Next(offset) : offset);
		fCaret = _WordEnd(fAnchor);
	} else {
		_MoveCaret(offset, (modifiers & B_SHIFT_KEY) != 0);
		fSelecting = true;
		SetMouseEventMask(B_POINTER_EVENTS, B_NO_POINTER_HISTORY);
	}
	Invalidate();
}

void
LineEditor::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!fSelecting)
		return;
	int32 offset = _OffsetAt(where.x);
	if (offset != fCaret)
		_MoveCaret(offset, true);
}

void
LineEditor::MouseUp(BPoint)
{
	fSelecting = false;
}

void
LineEditor::_PushUndo()
{
	fUndo.push_back(Snapshot{fText, fCaret, fAnchor});
	if (fUndo.size() > kMaxUndo)
		fUndo.erase(fUndo.begin());
	fRedo.clear();
}

void
LineEditor::_Changed()
{
	_ScrollToCaret();
	Invalidate();
	if (fOwner)
		fOwner->_Modified();
}

void
LineEditor::Insert(const std::string& text)
{
	if (!fEditable)
		return;
	std::string clean;
	for (char c : text) {
		// One line: line breaks and tabs become spaces, other controls are dropped.
		if (c == '\n' || c == '\r' || c == '\t')
			clean += ' ';
		else if ((uint8)c >= 0x20 && c != 0x7f)
			clean += c;
	}
	int32 from = fCaret < fAnchor ? fCaret : fAnchor;
	int32 to = fCaret < fAnchor ? fAnchor : fCaret;
	if (clean.empty() && from == to)
		return;
	_PushUndo();
	fText.replace(from, to - from, clean);
	fCaret = fAnchor = from + (int32)clean.size();
	_Changed();
}

void
LineEditor::DeleteSelection()
{
	if (!fEditable || fCaret == fAnchor)
		return;
	Insert(std::string());
}

void
LineEditor::Undo()
{
	if (fUndo.empty())
		return;
	fRedo.push_back(Snapshot{fText, fCaret, fAnchor});
	Snapshot s = fUndo.back();
	fUndo.pop_back();
	fText = s.text;
	fCaret = s.caret;
	fAnchor = s.anchor;
	_Changed();
}

void
LineEditor::Redo()
{
	if (fRedo.empty())
		return;
	fUndo.push_back(Snapshot{fText, fCaret, fAnchor});
	Snapshot s = fRedo.back();
	fRedo.pop_back();
	fText = s.text;
	fCaret = s.caret;
	fAnchor = s.anchor;
	_Changed();
}

void
LineEditor::Copy()
{
	int32 from = fCaret < fAnchor ? fCaret : fAnchor;
	int32 to = fCaret < fAnchor ? fAnchor : fCaret;
	if (from == to || !be_clipboard || !be_clipboard->Lock())
		return;
	be_clipboard->Clear();
	std::string text = fText.substr(from, to - from);
	be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, text.data(), (ssize_t)text.size());
	be_clipboard->Commit();
	be_clipboard->Unlock();
}

void
LineEditor::Cut()
{
	if (!fEditable)
		return;
	Copy();
	DeleteSelection();
}

void
LineEditor::Paste()
{
	if (!fEditable || !be_clipboard || !be_clipboard->Lock())
		return;
	const void* data = NULL;
	ssize_t size = 0;
	std::string text;
	if (be_clipboard->Data()->FindData("text/plain", B_MIME_TYPE, &data, &size) == B_OK && data)
		text.assign((const char*)data, (size_t)size);
	be_clipboard->Unlock();
	if (!text.empty())
		Insert(text);
}

void
LineEditor::KeyDown(const char* bytes, int32 numBytes)
{
	int32 modifiers = 0;
	if (Window() && Window()->CurrentMessage())
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
	bool shift = modifiers & B_SHIFT_KEY;
	bool command = modifiers & (B_COMMAND_KEY | B_CONTROL_KEY);
	if (command && numBytes == 1) {
		switch (tolower((uint8)bytes[0])) {
			case 'z':
				if (shift)
					Redo();
				else
					Undo();
				return;
			case 'y':
				Redo();
				return;
			case 'a':
				fAnchor = 0;
				_MoveCaret((int32)fText.size(), true);
				return;
			case 'c':
				Copy();
				return;
			case 'x':
				Cut();
				return;
			case 'v':
				Paste();
				return;
		}
	}
	if (numBytes == 1) {
		switch (bytes[0]) {
			case B_ENTER:
				if (fOwner)
					fOwner->_Entered();
				return;
			case B_TAB:
			case B_ESCAPE:
				BView::KeyDown(bytes, numBytes);
				return;
			case B_BACKSPACE:
				if (!fEditable)
					return;
				if (fCaret == fAnchor)
					fAnchor = command ? _WordStart(fCaret) : _Prev(fCaret);
				DeleteSelection();
				return;
			case B_DELETE:
				if (!fEditable)
					return;
				if (fCaret == fAnchor)
					fAnchor = command ? _WordEnd(fCaret) : _Next(fCaret);
				DeleteSelection();
				return;
			case B_LEFT_ARROW:
				if (!shift && fCaret != fAnchor)
					_MoveCaret(fCaret < fAnchor ? fCaret : fAnchor, false);
				else
					_MoveCaret(command ? _WordStart(fCaret) : _Prev(fCaret), shift);
				return;
			case B_RIGHT_ARROW:
				if (!shift && fCaret != fAnchor)
					_MoveCaret(fCaret > fAnchor ? fCaret : fAnchor, false);
				else
					_MoveCaret(command ? _WordEnd(fCaret) : _Next(fCaret), shift);
				return;
			case B_HOME:
			case B_UP_ARROW:
				_MoveCaret(0, shift);
				return;
			case B_END:
			case B_DOWN_ARROW:
				_MoveCaret((int32)fText.size(), shift);
				return;
			case B_FUNCTION_KEY:
			case B_PAGE_UP:
			case B_PAGE_DOWN:
			case B_INSERT:
				return;
		}
		if ((uint8)bytes[0] < 0x20)
			return;
	}
	if (command)
		return;
	Insert(std::string(bytes, numBytes));
}

void
LineEditor::MakeFocus(bool focus)
{
	if (focus == IsFocus())
		return;
	BView::MakeFocus(focus);
	// Tabbing in selects everything, as in every text field.
	if (focus) {
		fAnchor = 0;
		fCaret = (int32)fText.size();
		_ScrollToCaret();
	} else {
		fAnchor = fCaret;
	}
	Invalidate();
	if (fOwner)
		fOwner->Invalidate();
}

void
LineEditor::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_CUT:
			Cut();
			break;
		case B_COPY:
			Copy();
			break;
		case B_PASTE:
			Paste();
			break;
		case B_SELECT_ALL:
			fAnchor = 0;
			_MoveCaret((int32)fText.size(), true);
			break;
		case B_UNDO:
			Undo();
			break;
		default:
			BView::MessageReceived(message);
			break;
	}
}

void
LineEditor::WindowActivated(bool)
{
	Invalidate();
	if (fOwner)
		fOwner->Invalidate();
}

void
LineEditor::FrameResized(float, float)
{
	_ScrollToCaret();
	Invalidate();
}

void
LineEditor::SetText(const char* text)
{
	fText = text ? text : "";
	for (char& c : fText) {
		if (c == '\n' || c == '\r' || c == '\t')
			c = ' ';
	}
	fCaret = fAnchor = (int32)fText.size();
	fScrollX = 0;
	fUndo.clear();
	fRedo.clear();
	_ScrollToCaret();
	Invalidate();
}

void
LineEditor::Select(int32 start, int32 end)
{
	int32 length = (int32)fText.size();
	start = start < 0 ? 0 : start > length ? length : start;
	end = end < start ? start : end > length ? length : end;
	fAnchor = start;
	fCaret = end;
	_ScrollToCaret();
	Invalidate();
}

void
LineEditor::GetSelection(int32* start, int32* end) const
{
	if (start)
		*start = fCaret < fAnchor ? fCaret : fAnchor;
	if (end)
		*end = fCaret < fAnchor ? fAnchor : fCaret;
}

void
LineEditor::SetAlignment(alignment align)
{
	fAlign = align;
	Invalidate();
}

void
LineEditor::SetEditable(bool editable)
{
	fEditable = editable;
	Invalidate();
}

} // namespace BPrivate
