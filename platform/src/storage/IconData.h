// Icons as the storage kit keeps them: raw B_CMAP8 pixels, 32 x 32 or 16 x 16, rows unpadded.
#ifndef _ICON_DATA_H
#define _ICON_DATA_H

#include <Mime.h>

#include <string>

class BBitmap;

namespace BPrivate {

// The attribute (and resource) names of the two icons.
const char* icon_attribute_name(icon_size size);
type_code icon_type_code(icon_size size);
// B_BAD_VALUE for another size; other colour spaces are converted to the colour map.
status_t icon_from_bitmap(const BBitmap* icon, icon_size size, std::string* out);
// Fills a bitmap of exactly the icon's size (in any colour space it can take).
status_t icon_to_bitmap(const void* data, size_t length, icon_size size, BBitmap* icon);

} // namespace BPrivate

#endif // _ICON_DATA_H
