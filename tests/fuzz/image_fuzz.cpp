// Decoding of pictures from outside (resources, files): PNG and JPEG must fail cleanly.
#include <cstddef>
#include <cstdint>

#include <Bitmap.h>

#include "translation/ImageDecoder.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BBitmap* bitmap = BPrivate::decode_image(data, size);
	if (bitmap != NULL) {
		// Touch every byte so that a short buffer shows up under the sanitizers.
		const uint8_t* bits = static_cast<const uint8_t*>(bitmap->Bits());
		uint8_t sum = 0;
		for (int32 i = 0; i < bitmap->BitsLength(); i++)
			sum += bits[i];
		volatile uint8_t sink = sum;
		(void)sink;
		delete bitmap;
	}
	return 0;
}
