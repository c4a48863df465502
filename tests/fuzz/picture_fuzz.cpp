// Flattened pictures from outside: read by BPicture::Unflatten, written again and read back,
// then drawn into a bitmap. Whatever the bytes, they are refused or give a drawable picture.
#include <Bitmap.h>
#include <DataIO.h>
#include <Picture.h>
#include <View.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

// Text brings in fontconfig, whose configuration lives until exit by design.
extern "C" const char*
__lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n";
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMemoryIO input(data, size);
	BPicture picture;
	if (picture.Unflatten(&input) != B_OK) {
		if (picture.CountOperations() != 0)
			abort();
		return 0;
	}
	BMallocIO output;
	if (picture.Flatten(&output) != B_OK)
		abort();
	output.Seek(0, SEEK_SET);
	BPicture again;
	if (again.Unflatten(&output) != B_OK || again.CountOperations() != picture.CountOperations())
		abort();
	BBitmap bitmap(BRect(0, 0, 31, 31), B_RGBA32, true);
	BView* view = new BView(bitmap.Bounds(), "canvas", B_FOLLOW_NONE, B_WILL_DRAW);
	bitmap.AddChild(view);
	if (bitmap.Lock()) {
		view->DrawPicture(&again, BPoint(0, 0));
		view->Sync();
		bitmap.Unlock();
	}
	return 0;
}
