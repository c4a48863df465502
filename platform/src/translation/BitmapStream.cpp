#include <BitmapStream.h>

#include <Bitmap.h>
#include <ByteOrder.h>

#include <stdio.h>
#include <string.h>

#include "ImageDecoder.h"

namespace {

const size_t kHeaderSize = 32;

void
put32(unsigned char* at, uint32 value)
{
	at[0] = value >> 24;
	at[1] = value >> 16;
	at[2] = value >> 8;
	at[3] = value;
}

uint32
get32(const unsigned char* at)
{
	return ((uint32)at[0] << 24) | ((uint32)at[1] << 16) | ((uint32)at[2] << 8) | at[3];
}

void
put_float(unsigned char* at, float value)
{
	uint32 bits;
	memcpy(&bits, &value, 4);
	put32(at, bits);
}

float
get_float(const unsigned char* at)
{
	uint32 bits = get32(at);
	float value;
	memcpy(&value, &bits, 4);
	return value;
}

// The colour spaces bitmaps hold, checked before the header's number becomes a color_space.
bool
known_space(uint32 value)
{
	static const color_space kSpaces[] = {B_RGB32, B_RGBA32, B_RGB32_BIG, B_RGBA32_BIG, B_RGB24,
		B_RGB24_BIG, B_RGB16, B_RGB16_BIG, B_RGB15, B_RGB15_BIG, B_RGBA15, B_RGBA15_BIG, B_CMAP8,
		B_GRAY8, B_GRAY1};
	for (color_space space : kSpaces) {
		if ((uint32)space == value)
			return true;
	}
	return false;
}

bool
whole(float value)
{
	return value == value && value >= -1e7f && value <= 1e7f && value == (float)(int32)value;
}

} // namespace

BBitmapStream::BBitmapStream(BBitmap* bitmap)
	: fBitmap(bitmap), fDetached(false), fHeaderBytes(0), fPosition(0), fSize(0)
{
	memset(fHeader, 0, sizeof(fHeader));
	if (fBitmap != NULL)
		_MakeHeader();
}

BBitmapStream::~BBitmapStream()
{
	if (!fDetached)
		delete fBitmap;
}

void
BBitmapStream::_MakeHeader()
{
	BRect bounds = fBitmap->Bounds();
	put32(fHeader, B_TRANSLATOR_BITMAP);
	put_float(fHeader + 4, bounds.left);
	put_float(fHeader + 8, bounds.top);
	put_float(fHeader + 12, bounds.right);
	put_float(fHeader + 16, bounds.bottom);
	put32(fHeader + 20, fBitmap->BytesPerRow());
	put32(fHeader + 24, fBitmap->ColorSpace());
	put32(fHeader + 28, fBitmap->BitsLength());
	fHeaderBytes = kHeaderSize;
	fSize = kHeaderSize + fBitmap->BitsLength();
}

ssize_t
BBitmapStream::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (fBitmap == NULL || fDetached)
		return B_NO_INIT;
	if (position >= fSize)
		return 0;
	size_t available = (size_t)(fSize - position);
	if (size > available)
		size = available;
	unsigned char* out = (unsigned char*)buffer;
	size_t done = 0;
	if (position < (off_t)kHeaderSize) {
		size_t part = kHeaderSize - (size_t)position;
		if (part > size)
			part = size;
		memcpy(out, fHeader + position, part);
		done = part;
	}
	if (done < size)
		memcpy(out + done, (const unsigned char*)fBitmap->Bits() + (position + done - kHeaderSize),
			size - done);
	return size;
}

ssize_t
BBitmapStream::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (fDetached)
		return B_NO_INIT;
	const unsigned char* in = (const unsigned char*)buffer;
	size_t done = 0;
	if (position < (off_t)kHeaderSize) {
		if (fBitmap != NULL && fHeaderBytes == kHeaderSize)
			return B_NOT_ALLOWED;
		if ((size_t)position > fHeaderBytes)
			return B_BAD_VALUE;
		size_t part = kHeaderSize - (size_t)position;
		if (part > size)
			part = size;
		memcpy(fHeader + position, in, part);
		if (position + part > fHeaderBytes)
			fHeaderBytes = (size_t)position + part;
		done = part;
		if (fHeaderBytes == kHeaderSize && fBitmap == NULL) {
			BRect bounds(get_float(fHeader + 4), get_float(fHeader + 8),
				get_float(fHeader + 12), get_float(fHeader + 16));
			uint32 rowBytes = get32(fHeader + 20);
			uint32 space = get32(fHeader + 24);
			uint32 dataSize = get32(fHeader + 28);
			if (get32(fHeader) != B_TRANSLATOR_BITMAP || !known_space(space)
				|| !whole(bounds.left) || !whole(bounds.top)
				|| !whole(bounds.right) || !whole(bounds.bottom) || bounds.right < bounds.left
				|| bounds.bottom < bounds.top) {
				fHeaderBytes = 0;
				return B_BAD_DATA;
			}
			double width = bounds.right - bounds.left + 1;
			double height = bounds.bottom - bounds.top + 1;
			if (width > BPrivate::kMaxImageDimension || height > BPrivate::kMaxImageDimension
				|| width * height > BPrivate::kMaxImagePixels) {
				fHeaderBytes = 0;
				return B_BAD_DATA;
			}
			color_space colors = (color_space)space;
			int32 needed = BBitmap::RowBytesFor(colors, (int32)width);
			if (needed <= 0 || rowBytes < (uint32)needed || rowBytes > (uint32)needed + 64
				|| (uint64)rowBytes * (uint64)height != dataSize) {
				fHeaderBytes = 0;
				return B_BAD_DATA;
			}
			BBitmap* bitmap = new BBitmap(bounds, colors);
			if (!bitmap->IsValid() || (uint32)bitmap->BytesPerRow() != rowBytes) {
				delete bitmap;
				fHeaderBytes = 0;
				return B_BAD_DATA;
			}
			fBitmap = bitmap;
			fSize = kHeaderSize;
		}
	}
	if (done < size) {
		if (fBitmap == NULL)
			return B_BAD_VALUE;
		off_t offset = position + done - kHeaderSize;
		size_t length = size - done;
		if (offset + (off_t)length > fBitmap->BitsLength())
			return B_BAD_VALUE;
		memcpy((unsigned char*)fBitmap->Bits() + offset, in + done, length);
		done += length;
	}
	if (position + (off_t)done > fSize)
		fSize = position + done;
	return done;
}

off_t
BBitmapStream::Seek(off_t position, uint32 seekMode)
{
	off_t target;
	switch (seekMode) {
		case SEEK_SET: target = position; break;
		case SEEK_CUR: target = fPosition + position; break;
		case SEEK_END: target = fSize + position; break;
		default: return B_BAD_VALUE;
	}
	if (target < 0)
		return B_BAD_VALUE;
	fPosition = target;
	return fPosition;
}

off_t
BBitmapStream::Position() const
{
	return fPosition;
}

off_t
BBitmapStream::Size() const
{
	return fSize;
}

status_t
BBitmapStream::SetSize(off_t size)
{
	if (size < 0)
		return B_BAD_VALUE;
	off_t most = fBitmap != NULL ? (off_t)kHeaderSize + fBitmap->BitsLength() : kHeaderSize;
	if (size > most)
		return B_BAD_VALUE;
	fSize = size;
	return B_OK;
}

status_t
BBitmapStream::DetachBitmap(BBitmap** bitmap)
{
	if (bitmap == NULL)
		return B_BAD_VALUE;
	if (fBitmap == NULL || fDetached)
		return B_ERROR;
	*bitmap = fBitmap;
	fDetached = true;
	return B_OK;
}
