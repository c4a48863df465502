// Shape archives from outside: a flattened BMessage turned back into a BShape, which is then
// walked, measured and drawn into a bitmap. Whatever the bytes, nothing reads past a point.
#include <Archivable.h>
#include <Bitmap.h>
#include <Message.h>
#include <Shape.h>
#include <View.h>

#include <stdint.h>
#include <stdlib.h>

namespace {

struct Walker : BShapeIterator {
	float sum = 0;
	status_t IterateMoveTo(BPoint* p) override { sum += p->x; return B_OK; }
	status_t IterateLineTo(int32 count, BPoint* points) override
	{
		for (int32 i = 0; i < count; i++)
			sum += points[i].y;
		return B_OK;
	}
	status_t IterateBezierTo(int32 count, BPoint* points) override
	{
		for (int32 i = 0; i < count * 3; i++)
			sum += points[i].x;
		return B_OK;
	}
};

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage archive;
	if (archive.Unflatten((const char*)data, (ssize_t)size) != B_OK)
		return 0;
	BArchivable* object = instantiate_object(&archive);
	if (BShape* shape = dynamic_cast<BShape*>(object)) {
		Walker walker;
		walker.Iterate(shape);
		shape->Bounds();
		// Drawn small and offscreen, clipped to the bitmap whatever the points.
		BBitmap bitmap(BRect(0, 0, 15, 15), B_RGBA32, true);
		BView* view = new BView(bitmap.Bounds(), "v", B_FOLLOW_NONE, 0);
		bitmap.AddChild(view);
		if (bitmap.Lock()) {
			view->FillShape(shape);
			view->StrokeShape(shape);
			bitmap.Unlock();
		}
		BMessage again;
		if (shape->Archive(&again) != B_OK)
			abort();
	}
	delete object;
	return 0;
}
