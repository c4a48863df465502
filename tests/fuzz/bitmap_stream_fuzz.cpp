// Translator bitmap streams as translators and files hand them over. Whatever the bytes,
// written in two pieces, the stream either refuses them or holds a bitmap whose pixels it
// can read back in full.
#include <Bitmap.h>
#include <BitmapStream.h>
#include <TranslatorRoster.h>
#include <DataIO.h>

#include <stdint.h>
#include <stdlib.h>

#include <vector>

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BBitmapStream stream;
	size_t half = size / 2;
	if (stream.WriteAt(0, data, half) < 0)
		return 0;
	stream.WriteAt(half, data + half, size - half);
	if (stream.Size() > 32) {
		std::vector<uint8_t> back(stream.Size());
		if (stream.ReadAt(0, back.data(), back.size()) != (ssize_t)back.size())
			abort();
	}
	// The whole data through the roster as well: a PNG written from it, or a refusal.
	BMemoryIO source(data, size);
	BMallocIO out;
	BTranslatorRoster::Default()->Translate(&source, NULL, NULL, &out, B_PNG_FORMAT);
	return 0;
}
