// BBitmap: an image in memory in one of the platform's colour spaces.
#ifndef _BITMAP_H
#define _BITMAP_H

#include <Archivable.h>
#include <GraphicsDefs.h>
#include <OS.h>
#include <Rect.h>

class BView;
class BWindow;

enum {
	B_BITMAP_CLEAR_TO_WHITE = 0x00000001,
	B_BITMAP_ACCEPTS_VIEWS = 0x00000002,
	B_BITMAP_IS_AREA = 0x00000004,
	B_BITMAP_IS_LOCKED = 0x00000008 | B_BITMAP_IS_AREA,
	B_BITMAP_IS_CONTIGUOUS = 0x00000010 | B_BITMAP_IS_LOCKED,
	B_BITMAP_IS_OFFSCREEN = 0x00000020,
	B_BITMAP_WILL_OVERLAY = 0x00000040 | B_BITMAP_IS_OFFSCREEN,
	B_BITMAP_RESERVE_OVERLAY_CHANNEL = 0x00000080,
	B_BITMAP_NO_SERVER_LINK = 0x00000100
};

#define B_ANY_BYTES_PER_ROW -1

class BBitmap : public BArchivable {
public:
	// `bounds` gives the size (its width + 1 by height + 1 pixels); the bitmap's own
	// bounds start at (0, 0). Rows are padded to 4 bytes unless bytesPerRow is given.
	BBitmap(BRect bounds, uint32 flags, color_space colorSpace,
		int32 bytesPerRow = B_ANY_BYTES_PER_ROW, screen_id screenID = B_MAIN_SCREEN_ID);
	BBitmap(BRect bounds, color_space colorSpace, bool acceptsViews = false,
		bool needContiguous = false);
	BBitmap(const BBitmap& source, uint32 flags);
	BBitmap(const BBitmap& source);
	BBitmap(const BBitmap* source, bool acceptsViews = false, bool needContiguous = false);
	// From an archive; InitCheck() tells whether it was valid.
	BBitmap(BMessage* archive);
	virtual ~BBitmap();

	static BArchivable* Instantiate(BMessage* archive);
	// "class" "BBitmap", "_frame", "_cspace", "_bmflags", "_rowbytes" and the pixels
	// as "_data".
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	status_t InitCheck() const;
	bool IsValid() const;

	status_t LockBits(uint32* state = NULL);
	void UnlockBits();

	area_id Area() const;
	void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;
	color_space ColorSpace() const;
	BRect Bounds() const;
	uint32 Flags() const;

	// Copies `length` bytes of pixels in `colorSpace` into the bitmap, starting
	// `offset` bytes into its memory, converting pixel by pixel. Source rows are as
	// long as this bitmap's rows would be in `colorSpace`.
	void SetBits(const void* data, int32 length, int32 offset, color_space colorSpace);
	// Same with source rows `bytesPerRow` long (B_ANY_BYTES_PER_ROW: padded to 4
	// bytes); B_BAD_VALUE for spaces it cannot convert.
	status_t ImportBits(const void* data, int32 length, int32 bytesPerRow, int32 offset,
		color_space colorSpace);
	status_t ImportBits(const void* data, int32 length, int32 bytesPerRow,
		color_space colorSpace, BPoint from, BPoint to, int32 width, int32 height);
	status_t ImportBits(const BBitmap* bitmap);
	status_t ImportBits(const BBitmap* bitmap, BPoint from, BPoint to, int32 width,
		int32 height);

	BBitmap& operator=(const BBitmap& source);

	// A bitmap made with B_BITMAP_ACCEPTS_VIEWS holds views that draw into it. Lock it
	// around drawing; what the views draw is in Bits() when each drawing call returns
	// (Sync() on a view waits for nothing more).
	void AddChild(BView* view);
	bool RemoveChild(BView* view);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;
	BView* FindView(BPoint point) const;
	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// Bytes per row of a `width` pixels wide row in `colorSpace`, padded to 4 bytes;
	// -1 for spaces without a layout.
	static int32 RowBytesFor(color_space colorSpace, int32 width);

private:
	void _Init(BRect bounds, uint32 flags, color_space colorSpace, int32 bytesPerRow);
	void _Free();
	void _InitViews();

	BWindow* fWindow; // the views' offscreen window, with B_BITMAP_ACCEPTS_VIEWS
	int32 fLockCount;

	uint8* fBits;
	int32 fBitsLength;
	int32 fBytesPerRow;
	int32 fWidth;
	int32 fHeight;
	color_space fColorSpace;
	uint32 fFlags;
	status_t fInitStatus;
};

#endif // _BITMAP_H
