// Format codes of the translation kit, and the translator bitmap: the common form every
// image translator reads and writes.
#ifndef _TRANSLATOR_FORMATS_H
#define _TRANSLATOR_FORMATS_H

#pragma GCC system_header

#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

// The groups, which are also the formats every translator of the group speaks.
#ifndef B_TRANSLATOR_BITMAP
#define B_TRANSLATOR_BITMAP 'bits'
#endif
enum {
	B_TRANSLATOR_ANY_TYPE = 0,
	B_TRANSLATOR_PICTURE = 'pict',
	B_TRANSLATOR_TEXT = 'TEXT',
	B_TRANSLATOR_SOUND = 'nois',
	B_TRANSLATOR_MIDI = 'midi',
	B_TRANSLATOR_MEDIA = 'mhi!',
	B_TRANSLATOR_NONE = 'none',
};

enum {
	B_GIF_FORMAT = 'GIF ',
	B_JPEG_FORMAT = 'JPEG',
	B_PNG_FORMAT = 'PNG ',
	B_PPM_FORMAT = 'PPM ',
	B_TGA_FORMAT = 'TGA ',
	B_BMP_FORMAT = 'BMP ',
	B_TIFF_FORMAT = 'TIFF',
};

// Stored before the pixels, every field big-endian; magic is B_TRANSLATOR_BITMAP.
struct TranslatorBitmap {
	uint32 magic;
	BRect bounds;
	uint32 rowBytes;
	color_space colors;
	uint32 dataSize;
};

#endif // _TRANSLATOR_FORMATS_H
