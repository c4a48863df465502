// The file panel's list of a folder's entries: icon, name, size and date in columns, folders
// first; mouse and keyboard selection with type-ahead. Only the rows on screen are looked at.
#ifndef _BPRIVATE_FILE_LIST_VIEW_H
#define _BPRIVATE_FILE_LIST_VIEW_H

#include <String.h>
#include <View.h>

#include "storage/FolderListing.h"

#include <memory>
#include <vector>

namespace BPrivate {

class FileListView : public BView {
public:
	// Told on the window's thread.
	class Listener {
	public:
		virtual ~Listener() {}
		virtual void ListSelectionChanged() = 0;
		// Double click or Enter on `row`.
		virtual void ListInvoked(int32 row) = 0;
		// Backspace or Command-Up.
		virtual void ListParentRequested() = 0;
		// Entries came or went in the shown folder.
		virtual void ListFolderChanged() = 0;
	};

	FileListView(BRect frame, const char* name, Listener* listener);
	virtual ~FileListView();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focus = true);
	virtual void FrameResized(float width, float height);
	virtual void TargetedByScrollView(BScrollView* scrollView);
	virtual void WindowActivated(bool active);
	virtual void MessageReceived(BMessage* message);
	virtual void Pulse();

	// Takes the listing over; the selection is cleared.
	void SetListing(FolderListing* listing);
	FolderListing* Listing() const { return fListing.get(); }
	void SetShowHidden(bool show);
	bool ShowsHidden() const { return fShowHidden; }
	void SetMultipleSelection(bool multiple);
	// Shown in place of the rows (a folder that could not be read); empty for none.
	void SetMessageText(const char* text);
	const char* MessageText() const { return fMessage.String(); }

	int32 CountRows() const { return (int32)fRows.size(); }
	const FolderEntry& RowAt(int32 row) const;
	int32 RowOf(const char* name) const;
	BRect RowFrame(int32 row) const;
	float RowHeight() const { return fRowHeight; }

	void Select(int32 row, bool extend = false);
	// Selects the rows of these names again, quietly (after a re-read).
	void RestoreSelection(const std::vector<std::string>& names, const char* cursor);
	void DeselectAll();
	bool IsRowSelected(int32 row) const;
	// The selected rows in order.
	std::vector<int32> Selection() const;
	int32 CursorRow() const { return fCursor; }
	void ScrollToRow(int32 row);

	// The order of the rows; kept for the folders shown later.
	void SetSort(FolderListing::sort_key key, bool descending);
	FolderListing::sort_key SortKey() const { return fSortKey; }
	bool SortsDescending() const { return fDescending; }

	// Column edges in view coordinates, for the header.
	void GetColumns(float* nameLeft, float* sizeLeft, float* sizeRight, float* dateLeft) const;

	// Text of the size and date columns.
	static BString SizeText(off_t size);
	static BString DateText(time_t when, time_t now);

private:
	void _Rebuild();
	void _SetCursor(int32 row, bool extend, bool toggle);
	void _Changed();
	void _FixupScrollBar();
	void _TypeAhead(const char* bytes);
	int32 _RowAt(BPoint where) const;

	Listener* fListener;
	std::unique_ptr<FolderListing> fListing;
	std::vector<int32> fRows; // listing index of each shown row
	std::vector<uint8> fSelected;
	BString fMessage;
	BString fTypeAhead;
	bigtime_t fTypeAheadTime;
	float fRowHeight;
	float fBaseline;
	int32 fCursor;
	int32 fAnchor;
	bool fShowHidden;
	bool fMultiple;
	FolderListing::sort_key fSortKey;
	bool fDescending;
};

} // namespace BPrivate

#endif
