#include "ImageDecoder.h"

#include <Bitmap.h>

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <new>

namespace BPrivate {

namespace {

bool
IsPng(const uint8* data, size_t size)
{
	static const uint8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
	return size >= sizeof(kSignature) && memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

bool
IsJpeg(const uint8* data, size_t size)
{
	return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

bool
AcceptableSize(uint64 width, uint64 height)
{
	return width > 0 && height > 0 && width <= kMaxImageDimension
		&& height <= kMaxImageDimension && width * height <= kMaxImagePixels;
}

status_t
Allocate(DecodedImage* image, uint32 width, uint32 height)
{
	try {
		image->pixels.assign((size_t)width * height * 4, 0);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	image->width = width;
	image->height = height;
	return B_OK;
}

status_t
DecodePng(const uint8* data, size_t size, DecodedImage* image)
{
	png_image png;
	memset(&png, 0, sizeof(png));
	png.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_memory(&png, data, size))
		return B_BAD_DATA;
	if (!AcceptableSize(png.width, png.height)) {
		png_image_free(&png);
		return B_BAD_DATA;
	}
	png.format = PNG_FORMAT_BGRA;
	status_t status = Allocate(image, png.width, png.height);
	if (status != B_OK) {
		png_image_free(&png);
		return status;
	}
	if (!png_image_finish_read(&png, NULL, image->pixels.data(), 0, NULL)) {
		png_image_free(&png);
		return B_BAD_DATA;
	}
	png_image_free(&png);
	return B_OK;
}

status_t
DecodeJpeg(const uint8* data, size_t size, DecodedImage* image)
{
	if (size > (size_t)0xffffffffu)
		return B_BAD_DATA;
	tjhandle handle = tjInitDecompress();
	if (handle == NULL)
		return B_NO_MEMORY;
	int width = 0;
	int height = 0;
	int subsampling = 0;
	int colorspace = 0;
	status_t status = B_OK;
	if (tjDecompressHeader3(handle, data, (unsigned long)size, &width, &height, &subsampling,
			&colorspace) != 0
		|| !AcceptableSize((uint64)width, (uint64)height))
		status = B_BAD_DATA;
	if (status == B_OK)
		status = Allocate(image, (uint32)width, (uint32)height);
	if (status == B_OK) {
		// A truncated or corrupt stream is a warning to libjpeg; for us it is a damaged file.
		int flags = TJFLAG_STOPONWARNING;
#ifdef TJFLAG_LIMITSCANS
		flags |= TJFLAG_LIMITSCANS;
#endif
		if (tjDecompress2(handle, data, (unsigned long)size, image->pixels.data(), width,
				width * 4, height, TJPF_BGRA, flags) != 0)
			status = B_BAD_DATA;
	}
	tjDestroy(handle);
	return status;
}

} // namespace

status_t
decode_image_pixels(const void* data, size_t size, DecodedImage* image)
{
	if (image == NULL || (data == NULL && size > 0))
		return B_BAD_VALUE;
	*image = DecodedImage();
	const uint8* bytes = static_cast<const uint8*>(data);
	status_t status;
	if (IsPng(bytes, size))
		status = DecodePng(bytes, size, image);
	else if (IsJpeg(bytes, size))
		status = DecodeJpeg(bytes, size, image);
	else
		return B_NO_TRANSLATOR;
	if (status != B_OK)
		*image = DecodedImage();
	return status;
}

BBitmap*
decode_image(const void* data, size_t size)
{
	DecodedImage image;
	if (decode_image_pixels(data, size, &image) != B_OK)
		return NULL;
	BBitmap* bitmap = new (std::nothrow)
		BBitmap(BRect(0, 0, image.width - 1, image.height - 1), B_RGBA32);
	if (bitmap == NULL)
		return NULL;
	if (bitmap->InitCheck() != B_OK
		|| bitmap->ImportBits(image.pixels.data(), (int32)image.pixels.size(),
			   (int32)image.width * 4, 0, B_RGBA32)
			!= B_OK) {
		delete bitmap;
		return NULL;
	}
	return bitmap;
}

} // namespace BPrivate
