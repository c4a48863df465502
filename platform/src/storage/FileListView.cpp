#include "storage/FileListView.h"

#include <AppDefs.h>
#include <Font.h>
#include <Message.h>
#include <OS.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <Window.h>

#include "interface/ControlLook.h"
#include "storage/FilePanelIcons.h"

#include <ctype.h>
#include <math.h>
#include <string.h>
#include <time.h>

namespace BPrivate {

static const float kIconLeft = 6;
static const float kNameLeft = 28;
static const float kSizeWidth = 84;
static const float kDateWidth = 128;
static const bigtime_t kTypeAheadPause = 1000000;

FileListView::FileListView(BRect frame, const char* name, Listener* listener)
	: BView(frame, name, B_FOLLOW_ALL_SIDES,
		  B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE | B_PULSE_NEEDED),
	  fListener(listener),
	  fTypeAheadTime(0),
	  fRowHeight(20),
	  fBaseline(14),
	  fCursor(-1),
	  fAnchor(-1),
	  fShowHidden(false),
	  fMultiple(true),
	  fSortKey(FolderListing::kSortByName),
	  fDescending(false)
{
	SetViewColor(255, 255, 255);
	SetLowColor(255, 255, 255);
	font_height fh;
	be_plain_font->GetHeight(&fh);
	float text = ceilf(fh.ascent) + ceilf(fh.descent);
	fRowHeight = text + 8 > 20 ? text + 8 : 20;
	fBaseline = floorf((fRowHeight - text) / 2 + ceilf(fh.ascent));
}

FileListView::~FileListView()
{
}

void
FileListView::AttachedToWindow()
{
	BView::AttachedToWindow();
	_FixupScrollBar();
}

// #pragma mark - contents

void
FileListView::SetListing(FolderListing* listing)
{
	fListing.reset(listing);
	if (fListing && (fSortKey != FolderListing::kSortByName || fDescending))
		fListing->Sort(fSortKey, fDescending);
	fTypeAhead = "";
	_Rebuild();
	ScrollTo(BPoint(0, 0));
}

void
FileListView::SetShowHidden(bool show)
{
	if (show == fShowHidden)
		return;
	// The selection survives by name.
	std::vector<std::string> selected;
	for (int32 row : Selection())
		selected.push_back(RowAt(row).name);
	std::string cursor = fCursor >= 0 ? RowAt(fCursor).name : "";
	std::string anchor = fAnchor >= 0 ? RowAt(fAnchor).name : "";
	fShowHidden = show;
	_Rebuild();
	for (const std::string& name : selected) {
		int32 row = RowOf(name.c_str());
		if (row >= 0)
			fSelected[row] = 1;
	}
	fCursor = cursor.empty() ? -1 : RowOf(cursor.c_str());
	fAnchor = anchor.empty() ? -1 : RowOf(anchor.c_str());
	Invalidate();
}

void
FileListView::SetSort(FolderListing::sort_key key, bool descending)
{
	fSortKey = key;
	fDescending = descending;
	if (!fListing)
		return;
	std::vector<std::string> selected;
	for (int32 row : Selection())
		selected.push_back(RowAt(row).name);
	std::string cursor = fCursor >= 0 ? RowAt(fCursor).name : "";
	fListing->Sort(key, descending);
	_Rebuild();
	RestoreSelection(selected, cursor.c_str());
	ScrollToRow(fCursor);
}

void
FileListView::SetMultipleSelection(bool multiple)
{
	fMultiple = multiple;
	if (!multiple && Selection().size() > 1) {
		int32 keep = fCursor;
		DeselectAll();
		if (keep >= 0)
			Select(keep);
	}
}

void
FileListView::SetMessageText(const char* text)
{
	fMessage = text ? text : "";
	Invalidate();
}

void
FileListView::_Rebuild()
{
	fRows.clear();
	if (fListing) {
		int32 count = fListing->CountEntries();
		fRows.reserve(count);
		for (int32 i = 0; i < count; i++) {
			if (fShowHidden || !fListing->EntryAt(i).hidden)
				fRows.push_back(i);
		}
	}
	fSelected.assign(fRows.size(), 0);
	fCursor = fAnchor = -1;
	_FixupScrollBar();
	Invalidate();
}

const FolderEntry&
FileListView::RowAt(int32 row) const
{
	return fListing->EntryAt(fRows[row]);
}

int32
FileListView::RowOf(const char* name) const
{
	for (size_t row = 0; row < fRows.size(); row++) {
		if (RowAt(row).name == name)
			return (int32)row;
	}
	return -1;
}

BRect
FileListView::RowFrame(int32 row) const
{
	float top = row * fRowHeight;
	return BRect(0, top, Bounds().right, top + fRowHeight - 1);
}

int32
FileListView::_RowAt(BPoint where) const
{
	if (where.y < 0)
		return -1;
	int32 row = (int32)floorf(where.y / fRowHeight);
	return row < CountRows() ? row : -1;
}

// #pragma mark - selection

void
FileListView::Select(int32 row, bool extend)
{
	if (row < 0 || row >= CountRows())
		return;
	if (!extend || !fMultiple)
		std::fill(fSelected.begin(), fSelected.end(), 0);
	fSelected[row] = 1;
	fCursor = fAnchor = row;
	Invalidate();
	_Changed();
}

void
FileListView::RestoreSelection(const std::vector<std::string>& names, const char* cursor)
{
	for (const std::string& name : names) {
		int32 row = RowOf(name.c_str());
		if (row >= 0)
			fSelected[row] = 1;
	}
	fCursor = fAnchor = cursor && cursor[0] ? RowOf(cursor) : -1;
	Invalidate();
}

void
FileListView::DeselectAll()
{
	bool any = false;
	for (uint8& s : fSelected) {
		any = any || s;
		s = 0;
	}
	if (any) {
		Invalidate();
		_Changed();
	}
}

bool
FileListView::IsRowSelected(int32 row) const
{
	return row >= 0 && row < CountRows() && fSelected[row];
}

std::vector<int32>
FileListView::Selection() const
{
	std::vector<int32> rows;
	for (size_t i = 0; i < fSelected.size(); i++) {
		if (fSelected[i])
			rows.push_back((int32)i);
	}
	return rows;
}

void
FileListView::_SetCursor(int32 row, bool extend, bool toggle)
{
	if (CountRows() == 0)
		return;
	if (row < 0)
		row = 0;
	if (row >= CountRows())
		row = CountRows() - 1;
	if (toggle && fMultiple) {
		fSelected[row] = !fSelected[row];
		fAnchor = row;
	} else if (extend && fMultiple && fAnchor >= 0) {
		std::fill(fSelected.begin(), fSelected.end(), 0);
		int32 from = fAnchor < row ? fAnchor : row;
		int32 to = fAnchor < row ? row : fAnchor;
		for (int32 i = from; i <= to; i++)
			fSelected[i] = 1;
	} else {
		std::fill(fSelected.begin(), fSelected.end(), 0);
		fSelected[row] = 1;
		fAnchor = row;
	}
	fCursor = row;
	ScrollToRow(row);
	Invalidate();
	_Changed();
}

void
FileListView::_Changed()
{
	if (fListener)
		fListener->ListSelectionChanged();
}

void
FileListView::ScrollToRow(int32 row)
{
	if (row < 0 || row >= CountRows())
		return;
	BRect bounds = Bounds();
	BRect frame = RowFrame(row);
	if (frame.top < bounds.top)
		ScrollTo(BPoint(0, frame.top));
	else if (frame.bottom > bounds.bottom)
		ScrollTo(BPoint(0, frame.bottom - bounds.Height()));
}

void
FileListView::_FixupScrollBar()
{
	BScrollView* scrollView = ScrollView();
	if (scrollView == NULL)
		return;
	BScrollBar* bar = scrollView->ScrollBar(B_VERTICAL);
	if (bar == NULL)
		return;
	float total = CountRows() * fRowHeight;
	float visible = Bounds().Height() + 1;
	float max = total - visible;
	bar->SetRange(0, max > 0 ? max : 0);
	bar->SetProportion(total > visible ? visible / total : 1);
	bar->SetSteps(fRowHeight, visible > fRowHeight * 2 ? visible - fRowHeight : fRowHeight);
	if (Bounds().top > 0 && (max <= 0 || Bounds().top > max))
		ScrollTo(BPoint(0, max > 0 ? max : 0));
}

void
FileListView::TargetedByScrollView(BScrollView* scrollView)
{
	BView::TargetedByScrollView(scrollView);
	_FixupScrollBar();
}

void
FileListView::FrameResized(float width, float height)
{
	BView::FrameResized(width, height);
	_FixupScrollBar();
	Invalidate();
}

// #pragma mark - drawing

void
FileListView::GetColumns(float* nameLeft, float* sizeLeft, float* sizeRight,
	float* dateLeft) const
{
	float right = Bounds().Width();
	*dateLeft = right - kDateWidth;
	*sizeRight = *dateLeft - 16;
	*sizeLeft = *sizeRight - kSizeWidth;
	*nameLeft = kNameLeft;
}

BString
FileListView::SizeText(off_t size)
{
	BString text;
	if (size < 1000) {
		text.SetToFormat("%lld %s", (long long)size, size == 1 ? "byte" : "bytes");
		return text;
	}
	static const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB"};
	double value = size;
	int unit = -1;
	while (value >= 1000 && unit < 4) {
		value /= 1000;
		unit++;
	}
	if (value < 10)
		text.SetToFormat("%.1f %s", floor(value * 10) / 10, kUnits[unit]);
	else
		text.SetToFormat("%.0f %s", floor(value), kUnits[unit]);
	return text;
}

BString
FileListView::DateText(time_t when, time_t now)
{
	struct tm date, today;
	localtime_r(&when, &date);
	localtime_r(&now, &today);
	char buffer[64];
	if (date.tm_year == today.tm_year && date.tm_yday == today.tm_yday)
		strftime(buffer, sizeof(buffer), "Today %H:%M", &date);
	else if (date.tm_year == today.tm_year)
		strftime(buffer, sizeof(buffer), "%e %b %H:%M", &date);
	else
		strftime(buffer, sizeof(buffer), "%e %b %Y", &date);
	const char* start = buffer;
	while (*start == ' ')
		start++;
	return BString(start);
}

void
FileListView::Draw(BRect updateRect)
{
	BRect bounds = Bounds();
	if (fMessage.Length() > 0 || CountRows() == 0) {
		SetLowColor(ViewColor());
		FillRect(updateRect, B_SOLID_LOW);
		const char* text = fMessage.Length() > 0 ? fMessage.String() : "This folder is empty.";
		SetHighColor(fMessage.Length() > 0 ? make_color(160, 40, 32) : make_color(128, 128, 128));
		BString line(text);
		BFont font;
		GetFont(&font);
		font.TruncateString(&line, B_TRUNCATE_MIDDLE, bounds.Width() - 20);
		float width = StringWidth(line.String());
		DrawString(line.String(),
			BPoint(floorf(bounds.left + (bounds.Width() - width) / 2), bounds.top + 40));
		return;
	}

	float nameLeft, sizeLeft, sizeRight, dateLeft;
	GetColumns(&nameLeft, &sizeLeft, &sizeRight, &dateLeft);
	bool focused = IsFocus() && Window() && Window()->IsActive();
	time_t now = time(NULL);
	int32 first = (int32)floorf(updateRect.top / fRowHeight);
	int32 last = (int32)floorf(updateRect.bottom / fRowHeight);
	if (first < 0)
		first = 0;
	BFont font;
	GetFont(&font);
	for (int32 row = first; row <= last; row++) {
		BRect frame = RowFrame(row);
		if (row >= CountRows()) {
			SetHighColor(ViewColor());
			FillRect(frame & updateRect);
			continue;
		}
		const FolderEntry& entry = fListing->StatEntry(fRows[row]);
		if (fSelected[row]) {
			ControlLook::DrawListSelection(this, frame, focused);
		} else {
			SetHighColor(row % 2 ? make_color(244, 246, 249) : make_color(255, 255, 255));
			FillRect(frame);
		}
		if (row == fCursor && focused) {
			SetHighColor(tint_color(ControlLook::Focus(), B_LIGHTEN_1_TINT));
			StrokeRect(frame);
		}
		file_panel_icon icon = entry.broken ? kIconLinkBroken
			: entry.folder ? kIconFolder : kIconFile;
		draw_file_panel_icon(this, BPoint(kIconLeft, frame.top + floorf((fRowHeight - 16) / 2)),
			icon, entry.link);

		SetDrawingMode(B_OP_OVER);
		SetHighColor(entry.hidden ? make_color(96, 96, 96) : make_color(0, 0, 0));
		BString name(entry.name.c_str());
		font.TruncateString(&name, B_TRUNCATE_END, sizeLeft - nameLeft - 8);
		DrawString(name.String(), BPoint(nameLeft, frame.top + fBaseline));

		SetHighColor(96, 96, 96);
		if (!entry.folder && !entry.broken) {
			BString size = SizeText(entry.size);
			DrawString(size.String(),
				BPoint(sizeRight - StringWidth(size.String()), frame.top + fBaseline));
		}
		if (entry.modified != 0) {
			BString date = DateText(entry.modified, now);
			DrawString(date.String(), BPoint(dateLeft, frame.top + fBaseline));
		}
		SetDrawingMode(B_OP_COPY);
	}
}

// #pragma mark - input

void
FileListView::MouseDown(BPoint where)
{
	if (!IsFocus())
		MakeFocus(true);
	int32 clicks = 1, modifiers = 0;
	if (Window() && Window()->CurrentMessage()) {
		Window()->CurrentMessage()->FindInt32("clicks", &clicks);
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
	}
	int32 row = _RowAt(where);
	if (row < 0) {
		DeselectAll();
		return;
	}
	if (clicks >= 2 && fSelected[row]) {
		if (fListener)
			fListener->ListInvoked(row);
		return;
	}
	bool toggle = (modifiers & (B_CONTROL_KEY | B_COMMAND_KEY)) != 0;
	bool extend = (modifiers & B_SHIFT_KEY) != 0;
	_SetCursor(row, extend, toggle);
}

void
FileListView::MouseUp(BPoint)
{
}

void
FileListView::KeyDown(const char* bytes, int32 numBytes)
{
	int32 modifiers = 0;
	if (Window() && Window()->CurrentMessage())
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
	bool shift = (modifiers & B_SHIFT_KEY) != 0;
	int32 page = (int32)floorf((Bounds().Height() + 1) / fRowHeight) - 1;
	if (page < 1)
		page = 1;
	if (numBytes == 1) {
		switch (bytes[0]) {
			case B_UP_ARROW:
				if (modifiers & B_COMMAND_KEY) {
					if (fListener)
						fListener->ListParentRequested();
					return;
				}
				_SetCursor(fCursor < 0 ? CountRows() - 1 : fCursor - 1, shift, false);
				return;
			case B_DOWN_ARROW:
				_SetCursor(fCursor < 0 ? 0 : fCursor + 1, shift, false);
				return;
			case B_PAGE_UP:
				_SetCursor(fCursor < 0 ? 0 : fCursor - page, shift, false);
				return;
			case B_PAGE_DOWN:
				_SetCursor(fCursor < 0 ? 0 : fCursor + page, shift, false);
				return;
			case B_HOME:
				_SetCursor(0, shift, false);
				return;
			case B_END:
				_SetCursor(CountRows() - 1, shift, false);
				return;
			case B_ENTER:
				if (fListener && fCursor >= 0 && fSelected[fCursor])
					fListener->ListInvoked(fCursor);
				else if (fListener && !Selection().empty())
					fListener->ListInvoked(Selection()[0]);
				return;
			case B_BACKSPACE:
				if (fListener)
					fListener->ListParentRequested();
				return;
			case B_SPACE:
				if (fTypeAhead.Length() == 0 || system_time() - fTypeAheadTime > kTypeAheadPause) {
					if (fCursor >= 0)
						_SetCursor(fCursor, false, (modifiers & B_CONTROL_KEY) != 0);
					return;
				}
				break;
			case B_TAB:
			case B_ESCAPE:
			case B_LEFT_ARROW:
			case B_RIGHT_ARROW:
			case B_DELETE:
			case B_INSERT:
			case B_FUNCTION_KEY:
				BView::KeyDown(bytes, numBytes);
				return;
		}
	}
	if ((uint8)bytes[0] >= ' ' && !(modifiers & (B_COMMAND_KEY | B_CONTROL_KEY))) {
		_TypeAhead(bytes);
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

static bool
starts_with_folded(const std::string& name, const BString& prefix)
{
	if ((int32)name.size() < prefix.Length())
		return false;
	for (int32 i = 0; i < prefix.Length(); i++) {
		unsigned char a = name[i], b = prefix.String()[i];
		if ((a < 128 ? tolower(a) : a) != (b < 128 ? tolower(b) : b))
			return false;
	}
	return true;
}

void
FileListView::_TypeAhead(const char* bytes)
{
	bigtime_t now = system_time();
	if (now - fTypeAheadTime > kTypeAheadPause)
		fTypeAhead = "";
	fTypeAheadTime = now;
	fTypeAhead << bytes;
	int32 count = CountRows();
	// The whole prefix from the current row on; then, for one letter typed again, the next
	// entry with that letter.
	int32 start = fCursor < 0 ? 0 : fCursor;
	for (int32 i = 0; i < count; i++) {
		int32 row = (start + i) % count;
		if (starts_with_folded(RowAt(row).name, fTypeAhead)) {
			_SetCursor(row, false, false);
			return;
		}
	}
	const char* typed = fTypeAhead.String();
	bool sameLetter = fTypeAhead.Length() > 1;
	for (int32 i = 1; sameLetter && i < fTypeAhead.Length(); i++)
		sameLetter = typed[i] == typed[0];
	if (sameLetter) {
		BString one(typed, 1);
		for (int32 i = 1; i <= count; i++) {
			int32 row = (start + i) % count;
			if (starts_with_folded(RowAt(row).name, one)) {
				_SetCursor(row, false, false);
				return;
			}
		}
	}
}

void
FileListView::Pulse()
{
	// One stat of the folder a pulse keeps the list current without a file monitor.
	if (fListing && fListener && !Window()->IsHidden() && fListing->HasChanged())
		fListener->ListFolderChanged();
}

void
FileListView::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
	if (ScrollView())
		ScrollView()->SetBorderHighlighted(focus);
	Invalidate();
}

void
FileListView::WindowActivated(bool active)
{
	BView::WindowActivated(active);
	Invalidate();
}

void
FileListView::MessageReceived(BMessage* message)
{
	if (message->what == B_SELECT_ALL && fMultiple) {
		std::fill(fSelected.begin(), fSelected.end(), 1);
		Invalidate();
		_Changed();
		return;
	}
	BView::MessageReceived(message);
}

} // namespace BPrivate
