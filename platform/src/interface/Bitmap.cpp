// BBitmap: pixels in malloc'ed memory; conversions go through ColorConversion.
#include <Bitmap.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <Message.h>

#include "ColorConversion.h"
#include "interface/WindowPrivate.h"

#include <cairo.h>

#include <View.h>
#include <Window.h>

using namespace BPrivate;

namespace {

// Largest bitmap the platform makes: 32768 pixels a side and 1 GiB of memory.
const int32 kMaxSide = 32768;
const int64 kMaxBytes = 1LL << 30;

} // namespace

int32
BBitmap::RowBytesFor(color_space colorSpace, int32 width)
{
	int32 bits = bits_per_pixel(colorSpace);
	if (bits == 0 || width < 0 || width > kMaxSide)
		return -1;
	int32 bytes = (int32)(((int64)width * bits + 7) / 8);
	return (bytes + 3) & ~3;
}

BBitmap::BBitmap(BRect bounds, uint32 flags, color_space colorSpace, int32 bytesPerRow,
	screen_id)
{
	_Init(bounds, flags, colorSpace, bytesPerRow);
}

BBitmap::BBitmap(BRect bounds, color_space colorSpace, bool acceptsViews, bool needContiguous)
{
	_Init(bounds,
		(acceptsViews ? B_BITMAP_ACCEPTS_VIEWS : 0)
			| (needContiguous ? B_BITMAP_IS_CONTIGUOUS : 0),
		colorSpace, B_ANY_BYTES_PER_ROW);
}

BBitmap::BBitmap(const BBitmap& source, uint32 flags)
{
	_Init(source.Bounds(), flags, source.fColorSpace, source.fBytesPerRow);
	if (fInitStatus == B_OK && source.fBits != nullptr)
		memcpy(fBits, source.fBits, fBitsLength);
}

BBitmap::BBitmap(const BBitmap& source)
	:
	BArchivable()
{
	_Init(source.Bounds(), source.fFlags, source.fColorSpace, source.fBytesPerRow);
	if (fInitStatus == B_OK && source.fBits != nullptr)
		memcpy(fBits, source.fBits, fBitsLength);
}

BBitmap::BBitmap(const BBitmap* source, bool acceptsViews, bool needContiguous)
{
	if (source == nullptr || !source->IsValid()) {
		fBits = nullptr;
		fBitsLength = 0;
		fBytesPerRow = 0;
		fWidth = fHeight = 0;
		fColorSpace = B_NO_COLOR_SPACE;
		fFlags = 0;
		fInitStatus = B_BAD_VALUE;
		fWindow = nullptr;
		fLockCount = 0;
		return;
	}
	_Init(source->Bounds(),
		(acceptsViews ? B_BITMAP_ACCEPTS_VIEWS : 0)
			| (needContiguous ? B_BITMAP_IS_CONTIGUOUS : 0),
		source->fColorSpace, source->fBytesPerRow);
	if (fInitStatus == B_OK)
		memcpy(fBits, source->fBits, fBitsLength);
}

BBitmap::BBitmap(BMessage* archive)
	:
	BArchivable(archive)
{
	fBits = nullptr;
	fBitsLength = 0;
	fBytesPerRow = 0;
	fWidth = fHeight = 0;
	fColorSpace = B_NO_COLOR_SPACE;
	fFlags = 0;
	fInitStatus = B_BAD_VALUE;
	fWindow = nullptr;
	fLockCount = 0;
	if (archive == nullptr)
		return;

	// Archives come from files: every field is checked before anything is allocated.
	BRect frame;
	int32 space = 0;
	int32 flags = 0;
	int32 rowBytes = 0;
	const void* data = nullptr;
	ssize_t size = 0;
	if (archive->FindRect("_frame", &frame) != B_OK
		|| archive->FindInt32("_cspace", &space) != B_OK
		|| archive->FindInt32("_rowbytes", &rowBytes) != B_OK
		|| archive->FindData("_data", B_RAW_TYPE, &data, &size) != B_OK) {
		fInitStatus = B_BAD_DATA;
		return;
	}
	if (archive->FindInt32("_bmflags", &flags) != B_OK)
		flags = 0;
	if (!frame.IsValid() || !(frame.Width() < kMaxSide) || !(frame.Height() < kMaxSide)
		|| !can_convert(space)) {
		fInitStatus = B_BAD_DATA;
		return;
	}
	int32 width = (int32)floorf(frame.Width()) + 1;
	int32 height = (int32)floorf(frame.Height()) + 1;
	int32 minRow = RowBytesFor((color_space)space, width);
	if (minRow < 0 || rowBytes < minRow || (int64)rowBytes * height > kMaxBytes
		|| size != (ssize_t)rowBytes * height) {
		fInitStatus = B_BAD_DATA;
		return;
	}
	_Init(frame, (uint32)flags & ~(uint32)B_BITMAP_CLEAR_TO_WHITE, (color_space)space, rowBytes);
	if (fInitStatus == B_OK)
		memcpy(fBits, data, fBitsLength);
}

BArchivable*
BBitmap::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BBitmap"))
		return nullptr;
	BBitmap* bitmap = new BBitmap(archive);
	if (bitmap->InitCheck() != B_OK) {
		delete bitmap;
		return nullptr;
	}
	return bitmap;
}

status_t
BBitmap::Archive(BMessage* archive, bool deep) const
{
	if (archive == nullptr)
		return B_BAD_VALUE;
	if (!IsValid())
		return B_NO_INIT;
	status_t status = BArchivable::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddRect("_frame", Bounds());
	if (status == B_OK)
		status = archive->AddInt32("_cspace", (int32)fColorSpace);
	if (status == B_OK)
		status = archive->AddInt32("_bmflags", (int32)fFlags);
	if (status == B_OK)
		status = archive->AddInt32("_rowbytes", fBytesPerRow);
	if (status == B_OK)
		status = archive->AddData("_data", B_RAW_TYPE, fBits, fBitsLength);
	return status;
}

BBitmap::~BBitmap()
{
	_Free();
}

BBitmap&
BBitmap::operator=(const BBitmap& source)
{
	if (this == &source)
		return *this;
	_Free();
	_Init(source.Bounds(), source.fFlags, source.fColorSpace, source.fBytesPerRow);
	if (fInitStatus == B_OK && source.fBits != nullptr)
		memcpy(fBits, source.fBits, fBitsLength);
	return *this;
}

void
BBitmap::_Free()
{
	if (fWindow != nullptr) {
		// The views go with the bitmap, as they would with a window.
		fWindow->Lock();
		fWindow->Quit();
		fWindow = nullptr;
	}
	free(fBits);
	fBits = nullptr;
	fBitsLength = 0;
}

void
BBitmap::_Init(BRect bounds, uint32 flags, color_space colorSpace, int32 bytesPerRow)
{
	fBits = nullptr;
	fBitsLength = 0;
	fBytesPerRow = 0;
	fWidth = 0;
	fHeight = 0;
	fColorSpace = colorSpace;
	fFlags = flags;
	fInitStatus = B_BAD_VALUE;
	fWindow = nullptr;
	fLockCount = 0;

	if (!bounds.IsValid() || !(bounds.Width() < kMaxSide) || !(bounds.Height() < kMaxSide))
		return;
	int32 width = (int32)floorf(bounds.Width()) + 1;
	int32 height = (int32)floorf(bounds.Height()) + 1;
	int32 minRow = RowBytesFor(colorSpace, width);
	if (minRow < 0)
		return;
	if (bytesPerRow == B_ANY_BYTES_PER_ROW)
		bytesPerRow = minRow;
	if (bytesPerRow < minRow || (int64)bytesPerRow * height > kMaxBytes)
		return;

	fBits = (uint8*)calloc((size_t)bytesPerRow * height, 1);
	if (fBits == nullptr) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fWidth = width;
	fHeight = height;
	fBytesPerRow = bytesPerRow;
	fBitsLength = bytesPerRow * height;
	fInitStatus = B_OK;

	if ((flags & B_BITMAP_CLEAR_TO_WHITE) != 0) {
		std::vector<rgb_color> white(width, make_color(255, 255, 255));
		for (int32 y = 0; y < height; y++)
			write_row(white.data(), width, colorSpace, fBits + (size_t)y * fBytesPerRow, 0);
	}
	if ((flags & B_BITMAP_ACCEPTS_VIEWS) != 0)
		_InitViews();
}

status_t
BBitmap::InitCheck() const
{
	return fInitStatus;
}

bool
BBitmap::IsValid() const
{
	return fInitStatus == B_OK && fBits != nullptr;
}

status_t
BBitmap::LockBits(uint32*)
{
	return IsValid() ? B_OK : B_NO_INIT;
}

void
BBitmap::UnlockBits()
{
}

area_id
BBitmap::Area() const
{
	return B_ERROR;
}

void*
BBitmap::Bits() const
{
	return fBits;
}

int32
BBitmap::BitsLength() const
{
	return fBitsLength;
}

int32
BBitmap::BytesPerRow() const
{
	return fBytesPerRow;
}

color_space
BBitmap::ColorSpace() const
{
	return fColorSpace;
}

BRect
BBitmap::Bounds() const
{
	if (!IsValid())
		return BRect();
	return BRect(0, 0, fWidth - 1, fHeight - 1);
}

uint32
BBitmap::Flags() const
{
	return fFlags;
}

void
BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space colorSpace)
{
	ImportBits(data, length, B_ANY_BYTES_PER_ROW, offset, colorSpace);
}

status_t
BBitmap::ImportBits(const void* data, int32 length, int32 bytesPerRow, int32 offset,
	color_space colorSpace)
{
	if (!IsValid())
		return B_NO_INIT;
	if (data == nullptr || length < 0 || offset < 0 || !can_convert(colorSpace))
		return B_BAD_VALUE;
	int32 sourceRow = RowBytesFor(colorSpace, fWidth);
	if (bytesPerRow == B_ANY_BYTES_PER_ROW)
		bytesPerRow = sourceRow;
	if (bytesPerRow < sourceRow || offset >= fBitsLength)
		return B_BAD_VALUE;

	const uint8* source = (const uint8*)data;
	if (colorSpace == fColorSpace && bytesPerRow == fBytesPerRow) {
		int32 count = length < fBitsLength - offset ? length : fBitsLength - offset;
		memcpy(fBits + offset, source, count);
		return B_OK;
	}

	// Conversion starts at the pixel `offset` falls on and runs on row by row for as
	// many source bytes as there are.
	int32 destinationBits = bits_per_pixel(fColorSpace);
	int32 sourceBits = bits_per_pixel(colorSpace);
	int32 y = offset / fBytesPerRow;
	int32 x = (int32)((int64)(offset % fBytesPerRow) * 8 / destinationBits);
	if (x >= fWidth) {
		x = 0;
		y++;
	}
	std::vector<rgb_color> pixels(fWidth);
	int64 consumed = 0;
	while (y < fHeight && consumed < length) {
		int64 available = length - consumed;
		int32 rowPixels = fWidth - x;
		int64 rowBits = (int64)rowPixels * sourceBits;
		if (rowBits > available * 8)
			rowPixels = (int32)(available * 8 / sourceBits);
		if (rowPixels <= 0)
			break;
		// Source rows hold the same pixels as destination rows: pixel x of a source row
		// sits x * sourceBits into it.
		read_row(source + consumed - (int64)x * sourceBits / 8, colorSpace, x, rowPixels,
			pixels.data());
		write_row(pixels.data(), rowPixels, fColorSpace, fBits + (size_t)y * fBytesPerRow, x);
		consumed += bytesPerRow - (int64)x * sourceBits / 8;
		x = 0;
		y++;
	}
	return B_OK;
}

status_t
BBitmap::ImportBits(const void* data, int32 length, int32 bytesPerRow, color_space colorSpace,
	BPoint from, BPoint to, int32 width, int32 height)
{
	if (!IsValid())
		return B_NO_INIT;
	if (data == nullptr || length < 0 || !can_convert(colorSpace) || width < 0 || height < 0)
		return B_BAD_VALUE;
	int32 sourceBits = bits_per_pixel(colorSpace);
	if (bytesPerRow == B_ANY_BYTES_PER_ROW)
		bytesPerRow = RowBytesFor(colorSpace, (int32)floorf(from.x) + width);
	int32 fromX = (int32)floorf(from.x);
	int32 fromY = (int32)floorf(from.y);
	int32 toX = (int32)floorf(to.x);
	int32 toY = (int32)floorf(to.y);
	if (fromX < 0 || fromY < 0 || bytesPerRow <= 0)
		return B_BAD_VALUE;
	// Clip to the destination.
	if (toX < 0) {
		width += toX;
		fromX -= toX;
		toX = 0;
	}
	if (toY < 0) {
		height += toY;
		fromY -= toY;
		toY = 0;
	}
	if (toX + width > fWidth)
		width = fWidth - toX;
	if (toY + height > fHeight)
		height = fHeight - toY;
	if (width <= 0 || height <= 0)
		return B_OK;
	// And to the source data.
	int64 sourceRowPixels = (int64)bytesPerRow * 8 / sourceBits;
	if (fromX + width > sourceRowPixels)
		width = (int32)(sourceRowPixels - fromX);
	if (width <= 0)
		return B_BAD_VALUE;
	std::vector<rgb_color> pixels(width);
	const uint8* source = (const uint8*)data;
	for (int32 row = 0; row < height; row++) {
		int64 start = (int64)(fromY + row) * bytesPerRow;
		int64 end = start + ((int64)(fromX + width) * sourceBits + 7) / 8;
		if (end > length)
			break;
		read_row(source + start, colorSpace, fromX, width, pixels.data());
		write_row(pixels.data(), width, fColorSpace, fBits + (size_t)(toY + row) * fBytesPerRow,
			toX);
	}
	return B_OK;
}

status_t
BBitmap::ImportBits(const BBitmap* bitmap)
{
	if (bitmap == nullptr || !bitmap->IsValid())
		return B_BAD_VALUE;
	return ImportBits(bitmap->Bits(), bitmap->BitsLength(), bitmap->BytesPerRow(), 0,
		bitmap->ColorSpace());
}

status_t
BBitmap::ImportBits(const BBitmap* bitmap, BPoint from, BPoint to, int32 width, int32 height)
{
	if (bitmap == nullptr || !bitmap->IsValid())
		return B_BAD_VALUE;
	return ImportBits(bitmap->Bits(), bitmap->BitsLength(), bitmap->BytesPerRow(),
		bitmap->ColorSpace(), from, to, width, height);
}

// #pragma mark - views

namespace BPrivate {

// Surface pixels (premultiplied) of `area` into the bitmap's bits.
static void
surface_to_bits(BBitmap* bitmap, cairo_surface_t* surface, BRect area)
{
	BRect bounds = bitmap->Bounds();
	area = area & bounds;
	if (!area.IsValid())
		return;
	cairo_surface_flush(surface);
	const uint8* data = cairo_image_surface_get_data(surface);
	int32 stride = cairo_image_surface_get_stride(surface);
	int32 left = (int32)area.left;
	int32 count = (int32)area.right - left + 1;
	std::vector<rgb_color> row(count);
	for (int32 y = (int32)area.top; y <= (int32)area.bottom; y++) {
		const uint32* pixels = (const uint32*)(data + (size_t)y * stride) + left;
		for (int32 i = 0; i < count; i++) {
			uint32 p = pixels[i];
			uint8 a = p >> 24;
			rgb_color& c = row[i];
			c.alpha = a;
			if (a == 0) {
				c.red = c.green = c.blue = 0;
			} else {
				c.red = (uint8)((((p >> 16) & 0xff) * 255 + a / 2) / a);
				c.green = (uint8)((((p >> 8) & 0xff) * 255 + a / 2) / a);
				c.blue = (uint8)(((p & 0xff) * 255 + a / 2) / a);
			}
		}
		write_row(row.data(), count, bitmap->ColorSpace(),
			(uint8*)bitmap->Bits() + (size_t)y * bitmap->BytesPerRow(), left);
	}
}

// The bitmap's bits into its surface, so that drawing goes over what the bitmap holds.
static void
bits_to_surface(const BBitmap* bitmap, cairo_surface_t* surface)
{
	cairo_surface_flush(surface);
	uint8* data = cairo_image_surface_get_data(surface);
	int32 stride = cairo_image_surface_get_stride(surface);
	int32 width = cairo_image_surface_get_width(surface);
	int32 height = cairo_image_surface_get_height(surface);
	std::vector<rgb_color> row(width);
	for (int32 y = 0; y < height; y++) {
		read_row((const uint8*)bitmap->Bits() + (size_t)y * bitmap->BytesPerRow(),
			bitmap->ColorSpace(), 0, width, row.data());
		uint32* pixels = (uint32*)(data + (size_t)y * stride);
		for (int32 x = 0; x < width; x++) {
			const rgb_color& c = row[x];
			uint32 a = c.alpha;
			pixels[x] = (a << 24) | ((c.red * a + 127) / 255 << 16)
				| ((c.green * a + 127) / 255 << 8) | ((c.blue * a + 127) / 255);
		}
	}
	cairo_surface_mark_dirty(surface);
}

void
offscreen_drawn(BWindow* window, BRect area)
{
	BBitmap* bitmap = WindowPrivate::Offscreen(window);
	if (bitmap == nullptr)
		return;
	if (cairo_surface_t* surface = WindowPrivate::Surface(window))
		surface_to_bits(bitmap, surface, area);
}

} // namespace BPrivate

void
BBitmap::_InitViews()
{
	// An offscreen window that never shows, never runs its thread and is not one of the
	// application's windows; its lock is the bitmap's.
	fWindow = new BWindow(Bounds(), "offscreen bitmap", B_NO_BORDER_WINDOW_LOOK,
		B_NORMAL_WINDOW_FEEL, B_AVOID_FOCUS);
	BPrivate::window_registry_remove(fWindow);
	BPrivate::WindowPrivate::SetOffscreen(fWindow, this);
	if (BPrivate::WindowPrivate::Surface(fWindow) == nullptr) {
		fWindow->Quit();
		fWindow = nullptr;
		return;
	}
	fWindow->Unlock();
}

void
BBitmap::AddChild(BView* view)
{
	if (fWindow == nullptr || view == nullptr)
		return;
	if (!Lock())
		return;
	fWindow->AddChild(view);
	Unlock();
}

bool
BBitmap::RemoveChild(BView* view)
{
	if (fWindow == nullptr || !Lock())
		return false;
	bool removed = fWindow->RemoveChild(view);
	Unlock();
	return removed;
}

int32
BBitmap::CountChildren() const
{
	return fWindow ? fWindow->CountChildren() : 0;
}

BView*
BBitmap::ChildAt(int32 index) const
{
	return fWindow ? fWindow->ChildAt(index) : nullptr;
}

BView*
BBitmap::FindView(const char* name) const
{
	return fWindow ? fWindow->FindView(name) : nullptr;
}

BView*
BBitmap::FindView(BPoint point) const
{
	return fWindow ? fWindow->FindView(point) : nullptr;
}

bool
BBitmap::Lock()
{
	if (fWindow == nullptr || !fWindow->Lock())
		return false;
	// Pixels set through Bits() meanwhile are where the views draw next.
	if (fLockCount++ == 0) {
		if (cairo_surface_t* surface = BPrivate::WindowPrivate::Surface(fWindow))
			BPrivate::bits_to_surface(this, surface);
	}
	return true;
}

void
BBitmap::Unlock()
{
	if (fWindow == nullptr || !fWindow->IsLocked())
		return;
	fLockCount--;
	fWindow->Unlock();
}

bool
BBitmap::IsLocked() const
{
	return fWindow != nullptr && fWindow->IsLocked();
}
