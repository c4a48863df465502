// Bitmap archives as resources hold them: a flattened BMessage turned back into a
// BBitmap. Whatever the bytes, the result is either no bitmap or a consistent one.
#include <Archivable.h>
#include <Bitmap.h>
#include <Message.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage archive;
	if (archive.Unflatten((const char*)data, (ssize_t)size) != B_OK)
		return 0;
	BArchivable* object = instantiate_object(&archive);
	BBitmap* bitmap = dynamic_cast<BBitmap*>(object);
	if (bitmap != nullptr) {
		BRect bounds = bitmap->Bounds();
		int32 height = (int32)bounds.Height() + 1;
		if (bitmap->BytesPerRow() * height != bitmap->BitsLength())
			abort();
		if (bitmap->BytesPerRow() < BBitmap::RowBytesFor(bitmap->ColorSpace(), (int32)bounds.Width() + 1))
			abort();
		// Touch every byte, and convert, so that a wrong length shows under ASan.
		uint32_t sum = 0;
		const uint8_t* bits = (const uint8_t*)bitmap->Bits();
		for (int32 i = 0; i < bitmap->BitsLength(); i++)
			sum += bits[i];
		if (sum == 0xffffffffu)
			abort(); // cannot happen; keeps the reads from being dropped
		BBitmap converted(bounds, B_RGBA32);
		converted.ImportBits(bitmap);
		BMessage again;
		if (bitmap->Archive(&again) != B_OK)
			abort();
	}
	delete object;
	return 0;
}
