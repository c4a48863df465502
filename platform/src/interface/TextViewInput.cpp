// A BTextView's keyboard, mouse, commands and caret blinking.
#include <TextView.h>

#include <AppDefs.h>
#include <Clipboard.h>
#include <Message.h>
#include <Window.h>

#include "interface/TextViewData.h"
#include "app/SendLater.h"
#include "server/DisplayServer.h"

#include <algorithm>
#include <math.h>
#include <stdlib.h>
#include <string.h>

using namespace BPrivate;

namespace {

const bigtime_t kTrackingPulse = 40000; // auto-scroll steps while the mouse is held outside
const float kWheelLines = 3;
const int32 kIdleGapDistance = 256 * 1024;
// What one idle step moves the gap by: about a millisecond of copying.
const int32 kIdleGapStep = 8 * 1024 * 1024;
// How long a caret that jumped rests before the gap follows it.
const bigtime_t kGapStepsDelay = 40000;

uint32 current_modifiers(BWindow* window, int32* rawChar = NULL)
{
	int32 modifiers = 0;
	if (window != NULL) {
		if (BMessage* message = window->CurrentMessage()) {
			message->FindInt32("modifiers", &modifiers);
			if (rawChar != NULL && message->FindInt32("raw_char", rawChar) != B_OK)
				*rawChar = 0;
		}
	}
	return (uint32)modifiers;
}

// The code point of the first UTF-8 character of bytes, for DisallowChar.
uint32 first_char(const char* bytes, int32 length)
{
	const uint8* s = (const uint8*)bytes;
	int32 n = text_char_length(s, length);
	if (n <= 1)
		return s[0];
	uint32 c = s[0] & (0xff >> (n + 1));
	for (int32 i = 1; i < n; i++)
		c = (c << 6) | (s[i] & 0x3f);
	return c;
}

} // namespace

void BTextView::Data::MoveCaret(int32 offset, bool extend)
{
	if (extend) {
		int32 keep = anchor;
		view->Select(std::min(keep, offset), std::max(keep, offset));
		anchor = keep;
	} else {
		view->Select(offset, offset);
	}
	view->ScrollToOffset(offset);
	if (extend)
		OfferPrimary();
}

void BTextView::Data::OfferPrimary()
{
	if (selStart >= selEnd || view->Window() == NULL || !DisplayServer::CanStart())
		return;
	if (DisplayServer* display = DisplayServer::Get()) {
		std::string scratch;
		const char* bytes = engine.Buffer().Span(selStart, selEnd - selStart, scratch);
		display->SetPrimarySelectionText(std::string(bytes, selEnd - selStart));
	}
}

// The middle button pastes the primary selection where it is pressed.
static void paste_primary(BTextView* view, BTextView::Data& d, BPoint where)
{
	if (!d.editable || !DisplayServer::CanStart())
		return;
	DisplayServer* display = DisplayServer::Get();
	std::string text;
	if (display == NULL || !display->GetPrimarySelectionText(text) || text.empty())
		return;
	int32 offset = view->OffsetAt(where);
	view->Select(offset, offset);
	d.ReplaceSelection(text.data(), (int32)text.size(), false, B_UNDO_PASTE);
	view->ScrollToSelection();
}

// Scrolls towards the pointer while it is held above or below (or beside) the view.
void BTextView::Data::AutoScroll(BPoint where)
{
	BRect bounds = view->Bounds();
	float dy = 0;
	float dx = 0;
	if (where.y < bounds.top)
		dy = where.y - bounds.top;
	else if (where.y > bounds.bottom)
		dy = where.y - bounds.bottom;
	if (!wordWrap) {
		if (where.x < bounds.left)
			dx = where.x - bounds.left;
		else if (where.x > bounds.right)
			dx = where.x - bounds.right;
	}
	if (dx == 0 && dy == 0)
		return;
	float y = std::min(std::max(bounds.top + dy, 0.0f), std::max(MaxScrollY(), bounds.top));
	float x = std::min(std::max(bounds.left + dx, 0.0f), std::max(MaxScrollX(), bounds.left));
	if (x != bounds.left || y != bounds.top)
		view->ScrollTo(BPoint(floorf(x), floorf(y)));
}

// #pragma mark - keyboard

void BTextView::KeyDown(const char* bytes, int32 numBytes)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (bytes == NULL || numBytes <= 0)
		return;
	int32 rawChar = 0;
	uint32 modifiers = current_modifiers(Window(), &rawChar);
	bool shift = (modifiers & B_SHIFT_KEY) != 0;
	bool command = (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) != 0;
	WrapIndex& wrap = d.engine.Wrap();
	int32 length = d.engine.Length();
	int32 caret = d.anchor == d.selStart ? d.selEnd : d.selStart; // the moving end
	if (d.selStart == d.selEnd)
		caret = d.selStart;

	// Undo and redo: Command or Control with Z, Shift for redo.
	if (command && (rawChar == 'z' || rawChar == 'Z' || bytes[0] == 'z' || bytes[0] == 'Z' ||
	                bytes[0] == 0x1a)) {
		if (shift)
			Redo();
		else
			Undo(be_clipboard);
		return;
	}

	uint8 c = (uint8)bytes[0];
	bool controlLetter =
	    (modifiers & B_CONTROL_KEY) && rawChar >= 'a' && rawChar <= 'z' && c < 0x20;
	if (numBytes == 1 && !controlLetter) {
		bool vertical = c == B_UP_ARROW || c == B_DOWN_ARROW || c == B_PAGE_UP || c == B_PAGE_DOWN;
		if (!vertical)
			d.goalX = -1;
		switch (c) {
			case B_LEFT_ARROW:
				if (!d.selectable)
					return;
				if (!shift && d.selStart != d.selEnd && !command)
					d.MoveCaret(d.selStart, false);
				else
					d.MoveCaret(command ? d.WordStart(caret) : d.CharBefore(caret), shift);
				return;
			case B_RIGHT_ARROW:
				if (!d.selectable)
					return;
				if (!shift && d.selStart != d.selEnd && !command)
					d.MoveCaret(d.selEnd, false);
				else
					d.MoveCaret(command ? d.WordEnd(caret) : d.CharAfter(caret), shift);
				return;
			case B_UP_ARROW:
			case B_DOWN_ARROW:
			case B_PAGE_UP:
			case B_PAGE_DOWN: {
				if (!d.selectable)
					return;
				int32 visual = wrap.VisualLineAt(caret);
				if (d.goalX < 0)
					d.goalX = wrap.XAt(caret);
				int32 lines = 1;
				if (c == B_PAGE_UP || c == B_PAGE_DOWN) {
					lines = std::max(1, (int32)(Bounds().Height() / LineHeight(visual)) - 1);
					float delta = lines * LineHeight(visual);
					BRect bounds = Bounds();
					float y = c == B_PAGE_UP ? std::max(0.0f, bounds.top - delta)
					                         : std::min(d.MaxScrollY(), bounds.top + delta);
					if (y != bounds.top && Window() != NULL)
						ScrollTo(BPoint(bounds.left, y));
				}
				bool up = c == B_UP_ARROW || c == B_PAGE_UP;
				int32 target = up ? visual - lines : visual + lines;
				int32 offset;
				if (target < 0)
					offset = 0;
				else if (target >= wrap.CountVisualLines())
					offset = length;
				else
					offset = wrap.OffsetAt(target, d.goalX);
				float goal = d.goalX;
				d.MoveCaret(offset, shift);
				d.goalX = goal;
				return;
			}
			case B_HOME:
			case B_END: {
				if (!d.selectable)
					return;
				int32 offset;
				if (command) {
					offset = c == B_HOME ? 0 : length;
				} else {
					int32 visual = wrap.VisualLineAt(caret);
					if (c == B_HOME) {
						offset = wrap.VisualLineStart(visual);
					} else {
						offset = wrap.VisualLineEnd(visual);
						if (offset > wrap.VisualLineStart(visual) &&
						    (d.engine.Buffer().ByteAt(offset - 1) == '\n' || offset < length))
							offset = d.CharBefore(offset);
					}
				}
				d.MoveCaret(offset, shift);
				return;
			}
			case B_BACKSPACE:
				if (!d.editable)
					return;
				if (d.selStart != d.selEnd)
					d.DeleteRange(d.selStart, d.selEnd, true, B_UNDO_TYPING);
				else if (d.selStart > 0)
					d.DeleteRange(command ? d.WordStart(d.selStart) : d.CharBefore(d.selStart),
					              d.selStart, true, B_UNDO_TYPING);
				return;
			case B_DELETE:
				if (!d.editable)
					return;
				if (d.selStart != d.selEnd)
					d.DeleteRange(d.selStart, d.selEnd, true, B_UNDO_TYPING);
				else if (d.selStart < length)
					d.DeleteRange(d.selStart,
					              command ? d.WordEnd(d.selStart) : d.CharAfter(d.selStart), true,
					              B_UNDO_TYPING);
				return;
			case B_ENTER: {
				if (!d.editable)
					return;
				std::string line("\n");
				if (d.autoindent) {
					// The new line starts with the white space the current one starts with.
					const TextBuffer& text = d.engine.Buffer();
					int32 p = d.engine.Lines().OffsetOf(d.engine.Lines().LineAt(d.selStart));
					while (p < d.selStart && (text.ByteAt(p) == ' ' || text.ByteAt(p) == '\t'))
						line += text.ByteAt(p++);
				}
				d.ReplaceSelection(line.data(), (int32)line.size(), true, B_UNDO_TYPING);
				return;
			}
			case B_TAB:
				// Read-only views and Control-Tab move the focus instead.
				if (!d.editable || (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY))) {
					BView::KeyDown(bytes, numBytes);
					return;
				}
				d.ReplaceSelection("\t", 1, true, B_UNDO_TYPING);
				return;
			case B_ESCAPE:
			case B_INSERT:
			case B_FUNCTION_KEY:
				return;
		}
	}
	// Other controls, and letters with Command, are not text.
	if (c < 0x20 || c == 0x7f || (modifiers & B_COMMAND_KEY)) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	if (!d.editable)
		return;
	uint32 character = first_char(bytes, numBytes);
	if (std::find(d.disallowed.begin(), d.disallowed.end(), character) != d.disallowed.end())
		return;
	d.goalX = -1;
	d.ReplaceSelection(bytes, numBytes, true, B_UNDO_TYPING);
}

// #pragma mark - mouse

void BTextView::MouseDown(BPoint where)
{
	fData->FinishLoad();
	Data& d = *fData;
	if (!d.selectable && !d.editable)
		return;
	MakeFocus(true);
	int32 clicks = 1;
	uint32 modifiers = 0;
	int32 buttons = B_PRIMARY_MOUSE_BUTTON;
	if (Window() != NULL) {
		if (BMessage* message = Window()->CurrentMessage()) {
			message->FindInt32("clicks", &clicks);
			message->FindInt32("buttons", &buttons);
			int32 value = 0;
			if (message->FindInt32("modifiers", &value) == B_OK)
				modifiers = (uint32)value;
		}
	}
	if (buttons == B_TERTIARY_MOUSE_BUTTON) {
		paste_primary(this, d, where);
		return;
	}
	if (!d.selectable)
		return;
	d.goalX = -1;
	int32 offset = OffsetAt(where);
	d.clickCount = std::min(std::max(clicks, (int32)1), (int32)3);
	int32 from = offset;
	int32 to = offset;
	if (d.clickCount == 2) {
		FindWord(offset, &from, &to);
	} else if (d.clickCount == 3) {
		const LineIndex& lines = d.engine.Lines();
		int32 line = lines.LineAt(offset);
		from = lines.OffsetOf(line);
		to = lines.EndOf(line);
	}
	if ((modifiers & B_SHIFT_KEY) && d.clickCount == 1) {
		// Extend from the end that stays.
		int32 keep = d.selStart == d.selEnd ? d.selStart : d.anchor;
		d.trackFrom = d.trackTo = keep;
		Select(std::min(keep, offset), std::max(keep, offset));
		d.anchor = keep;
	} else {
		d.trackFrom = from;
		d.trackTo = to;
		Select(from, to);
		d.anchor = from;
	}
	d.tracking = true;
	d.lastMouse = where;
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	if (Window() != NULL) {
		d.savedPulseRate = Window()->PulseRate();
		Window()->SetPulseRate(kTrackingPulse);
	}
}

// Extends the selection being dragged to where.
static void track_to(BTextView* view, BTextView::Data& d, BPoint where)
{
	int32 offset = view->OffsetAt(where);
	int32 from = offset;
	int32 to = offset;
	if (d.clickCount == 2) {
		view->FindWord(offset, &from, &to);
	} else if (d.clickCount == 3) {
		const LineIndex& lines = d.engine.Lines();
		int32 line = lines.LineAt(offset);
		from = lines.OffsetOf(line);
		to = lines.EndOf(line);
	}
	int32 start = std::min(from, d.trackFrom);
	int32 end = std::max(to, d.trackTo);
	view->Select(start, end);
	d.anchor = offset < d.trackFrom ? d.trackTo : d.trackFrom;
}

void BTextView::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	Data& d = *fData;
	(void)transit;
	(void)dragMessage;
	if (!d.tracking)
		return;
	d.lastMouse = where;
	d.AutoScroll(where);
	track_to(this, d, where);
}

void BTextView::MouseUp(BPoint where)
{
	Data& d = *fData;
	if (!d.tracking)
		return;
	track_to(this, d, where);
	d.tracking = false;
	if (Window() != NULL && d.savedPulseRate > 0)
		Window()->SetPulseRate(d.savedPulseRate);
	d.OfferPrimary();
}

// #pragma mark - hooks

void BTextView::Pulse()
{
	Data& d = *fData;
	if (d.tracking) {
		// The mouse may rest outside the view: keep scrolling towards it.
		BPoint where;
		uint32 buttons = 0;
		GetMouse(&where, &buttons, false);
		if (buttons == 0) {
			MouseUp(where);
		} else {
			d.AutoScroll(where);
			track_to(this, d, where);
		}
		return;
	}
	if (!IsFocus() || !d.active || !d.editable)
		return;
	// Typing is likely where the caret went: move the buffer's gap there now, while idle,
	// rather than on the next keystroke (tens of megabytes may lie in between).
	d.MoveGapWhileIdle();
	if (d.selStart != d.selEnd)
		return;
	d.caretOn = !d.caretOn;
	float height = 0;
	BPoint point = PointAt(d.selStart, &height);
	Invalidate(BRect(floorf(point.x) - 1, point.y, floorf(point.x) + 1, point.y + height - 1));
}

void BTextView::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
	fData->UpdateScrollBars();
}

void BTextView::MakeFocus(bool focus)
{
	Data& d = *fData;
	bool was = IsFocus();
	BView::MakeFocus(focus);
	if (was == IsFocus())
		return;
	d.caretOn = true;
	d.active = Window() != NULL && Window()->IsActive();
	d.undo.BreakStep();
	if (d.selStart == d.selEnd)
		d.InvalidateRange(d.selStart, d.selStart);
	else
		d.InvalidateRange(d.selStart, d.selEnd);
}

void BTextView::WindowActivated(bool active)
{
	Data& d = *fData;
	BView::WindowActivated(active);
	d.active = active;
	d.caretOn = true;
	d.InvalidateRange(d.selStart, d.selEnd);
}

void BTextView::Data::MoveGapWhileIdle()
{
	const TextBuffer& buffer = engine.Buffer();
	if (gapStepPosted || abs(buffer.GapStart() - selStart) <= kIdleGapDistance)
		return;
	if (!buffer.MoveGapToward(selStart, kIdleGapStep) && view->Window() != NULL)
		gapStepPosted = view->Window()->PostMessage(kMoveGapStep, view) == B_OK;
}

// Not at once: until the jump's frame is out the move would slow it, and a caret that goes on
// (a key held, jumps back and forth) would start moves it never needs. Not at the next pulse
// either, half a second away: a gigabyte takes a tenth of a second to step through.
void BTextView::Data::GapStepsSoon()
{
	if (abs(engine.Buffer().GapStart() - selStart) <= kIdleGapDistance
		|| view->Window() == NULL)
		return;
	gapStepsAt = system_time() + kGapStepsDelay;
	BPrivate::send_later(BMessenger(view), kGapStepsSoon, kGapStepsDelay);
}

bool BTextView::Data::DispatchPrivate(BHandler* handler, BMessage* message)
{
	if (message->what != kFinishTextLoad && message->what != kMoveGapStep
		&& message->what != kGapStepsSoon)
		return false;
	BTextView* target = dynamic_cast<BTextView*>(handler);
	if (target == NULL)
		return false;
	Data& d = *target->fData;
	switch (message->what) {
		case kFinishTextLoad:
			d.finishPosted = false;
			d.FinishLoad();
			break;
		case kMoveGapStep:
			d.gapStepPosted = false;
			d.FinishLoad();
			d.MoveGapWhileIdle();
			break;
		case kGapStepsSoon:
			// A later jump's own message comes later.
			if (system_time() >= d.gapStepsAt && target->IsFocus() && d.active && d.editable) {
				d.FinishLoad();
				d.MoveGapWhileIdle();
			}
			break;
	}
	return true;
}

void BTextView::MessageReceived(BMessage* message)
{
	Data& d = *fData;
	d.FinishLoad();
	switch (message->what) {
		case B_CUT:
			Cut(be_clipboard);
			return;
		case B_COPY:
			Copy(be_clipboard);
			return;
		case B_PASTE:
			Paste(be_clipboard);
			return;
		case B_SELECT_ALL:
			SelectAll();
			d.OfferPrimary();
			return;
		case B_UNDO:
			Undo(be_clipboard);
			return;
		case B_REDO:
			Redo();
			return;
		case B_MOUSE_WHEEL_CHANGED: {
			float dy = 0;
			float dx = 0;
			message->FindFloat("be:wheel_delta_y", &dy);
			message->FindFloat("be:wheel_delta_x", &dx);
			BRect bounds = Bounds();
			float step = kWheelLines * LineHeight(LineAt(OffsetAt(bounds.LeftTop())));
			float y = std::min(std::max(bounds.top + dy * step, 0.0f), d.MaxScrollY());
			float x = d.wordWrap
			              ? bounds.left
			              : std::min(std::max(bounds.left + dx * step, 0.0f), d.MaxScrollX());
			if (y != bounds.top || x != bounds.left)
				ScrollTo(BPoint(floorf(x), floorf(y)));
			return;
		}
		case B_SIMPLE_DATA:
		case B_MIME_DATA:
			if (message->WasDropped() && AcceptsDrop(message)) {
				const void* bytes = NULL;
				ssize_t size = 0;
				if (message->FindData("text/plain", B_MIME_TYPE, &bytes, &size) == B_OK &&
				    size > 0) {
					BPoint where = ConvertFromScreen(message->DropPoint());
					int32 offset = OffsetAt(where);
					Select(offset, offset);
					d.ReplaceSelection((const char*)bytes, (int32)size, false, B_UNDO_DROP);
				}
				return;
			}
			break;
	}
	BView::MessageReceived(message);
}
