// BTranslationUtils: loading pictures (PNG, JPEG) from files, streams and the application's
// resources into new B_RGBA32 bitmaps. The caller owns the bitmap; NULL means no picture.
#ifndef _TRANSLATION_UTILS_H
#define _TRANSLATION_UTILS_H

// Four-character codes are this API's idiom; programs including the header should not be
// warned about them.
#pragma GCC system_header

#include <SupportDefs.h>

class BBitmap;
class BPositionIO;
class BTranslatorRoster;
struct entry_ref;

// Type code of resources that hold a picture in one of the formats read here.
#ifndef B_TRANSLATOR_BITMAP
#define B_TRANSLATOR_BITMAP 'bits'
#endif

class BTranslationUtils {
public:
	// The application's resource of type B_TRANSLATOR_BITMAP with this name, else its
	// resource of any type with this name, else the file at this path.
	static BBitmap* GetBitmap(const char* name, BTranslatorRoster* use = NULL);
	static BBitmap* GetBitmap(const entry_ref* ref, BTranslatorRoster* use = NULL);
	// The application's resource of that type with that id or name.
	static BBitmap* GetBitmap(uint32 type, int32 id, BTranslatorRoster* use = NULL);
	static BBitmap* GetBitmap(uint32 type, const char* name, BTranslatorRoster* use = NULL);
	// Reads the stream from its current position to its end.
	static BBitmap* GetBitmap(BPositionIO* stream, BTranslatorRoster* use = NULL);
	static BBitmap* GetBitmapFile(const char* path, BTranslatorRoster* use = NULL);

private:
	BTranslationUtils();
};

#endif // _TRANSLATION_UTILS_H
