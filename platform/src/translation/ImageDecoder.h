// Decoding of the image formats the translation kit reads (PNG, JPEG) into B_RGBA32 pixels.
#ifndef _IMAGE_DECODER_H
#define _IMAGE_DECODER_H

#include <SupportDefs.h>

#include <vector>

class BBitmap;

namespace BPrivate {

// Images larger than this are refused before any pixel memory is allocated, so that a
// small hostile file cannot claim gigabytes.
static const uint32 kMaxImageDimension = 16384;
static const uint64 kMaxImagePixels = 32ull * 1024 * 1024;

struct DecodedImage {
	uint32 width = 0;
	uint32 height = 0;
	// width * height pixels, 4 bytes each in B, G, R, A order (not premultiplied).
	std::vector<uint8> pixels;
};

// B_OK, B_NO_TRANSLATOR (not an image format we read), B_BAD_DATA (damaged or too large),
// B_NO_MEMORY.
status_t decode_image_pixels(const void* data, size_t size, DecodedImage* image);

// A new B_RGBA32 bitmap holding the image, or NULL when the data is no readable image.
BBitmap* decode_image(const void* data, size_t size);

} // namespace BPrivate

#endif // _IMAGE_DECODER_H
