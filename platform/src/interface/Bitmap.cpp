// BBitmap: pixels in malloc'ed memory; conversions go through ColorConversion.
#include <Bitmap.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <Message.h>

#include "ColorConversion.h"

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
		|| !can_convert((color_space)space)) {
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
