#include "IconData.h"

#include <Bitmap.h>
#include <TypeConstants.h>

#include <string.h>

namespace BPrivate {

namespace {

bool
known_size(icon_size size)
{
	return size == B_LARGE_ICON || size == B_MINI_ICON;
}

bool
fits(const BBitmap* icon, icon_size size)
{
	BRect bounds = icon->Bounds();
	return bounds.IntegerWidth() + 1 == (int32)size && bounds.IntegerHeight() + 1 == (int32)size;
}

} // namespace

const char*
icon_attribute_name(icon_size size)
{
	return size == B_LARGE_ICON ? "BEOS:L:STD_ICON" : "BEOS:M:STD_ICON";
}

type_code
icon_type_code(icon_size size)
{
	return size == B_LARGE_ICON ? B_LARGE_ICON_TYPE : B_MINI_ICON_TYPE;
}

status_t
icon_from_bitmap(const BBitmap* icon, icon_size size, std::string* out)
{
	if (icon == NULL || !known_size(size) || icon->InitCheck() != B_OK || !fits(icon, size))
		return B_BAD_VALUE;
	const BBitmap* source = icon;
	BBitmap converted(BRect(0, 0, size - 1, size - 1), B_CMAP8);
	if (icon->ColorSpace() != B_CMAP8) {
		if (converted.InitCheck() != B_OK || converted.ImportBits(icon) != B_OK)
			return B_BAD_VALUE;
		source = &converted;
	}
	out->clear();
	const uint8* bits = (const uint8*)source->Bits();
	for (int32 row = 0; row < (int32)size; row++)
		out->append((const char*)bits + row * source->BytesPerRow(), size);
	return B_OK;
}

status_t
icon_to_bitmap(const void* data, size_t length, icon_size size, BBitmap* icon)
{
	if (icon == NULL || data == NULL || !known_size(size) || icon->InitCheck() != B_OK
		|| !fits(icon, size))
		return B_BAD_VALUE;
	if (length != (size_t)size * size)
		return B_BAD_DATA;
	return icon->ImportBits(data, (int32)length, (int32)size, 0, B_CMAP8);
}

} // namespace BPrivate
