// View and control archives from outside: a flattened BMessage rebuilt by instantiate_object,
// archived again and drawn into a bitmap. Whatever the fields, the object is bounded and usable.
#include <Archivable.h>
#include <Bitmap.h>
#include <Message.h>
#include <OutlineListView.h>
#include <View.h>

#include <stdint.h>
#include <stdlib.h>

#include <vector>

// Labels bring in fontconfig, whose configuration lives until exit by design.
extern "C" const char*
__lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n";
}

// List views leave their items to the program.
static void
delete_items(BView* view)
{
	for (int32 i = 0; i < view->CountChildren(); i++)
		delete_items(view->ChildAt(i));
	BListView* list = dynamic_cast<BListView*>(view);
	if (list == NULL)
		return;
	BOutlineListView* outline = dynamic_cast<BOutlineListView*>(view);
	std::vector<BListItem*> items;
	int32 count = outline != NULL ? outline->FullListCountItems() : list->CountItems();
	for (int32 i = 0; i < count; i++)
		items.push_back(outline != NULL ? outline->FullListItemAt(i) : list->ItemAt(i));
	list->MakeEmpty();
	for (BListItem* item : items)
		delete item;
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage archive;
	if (archive.Unflatten((const char*)data, (ssize_t)size) != B_OK)
		return 0;
	BArchivable* object = instantiate_object(&archive);
	BView* view = dynamic_cast<BView*>(object);
	if (view == NULL) {
		delete object;
		return 0;
	}
	BMessage again;
	if (view->Archive(&again, true) != B_OK)
		abort();
	BBitmap bitmap(BRect(0, 0, 31, 31), B_RGBA32, true);
	bitmap.AddChild(view);
	if (bitmap.Lock()) {
		view->Draw(view->Bounds());
		view->Sync();
		view->RemoveSelf();
		bitmap.Unlock();
	}
	delete_items(view);
	delete view;
	return 0;
}
