// entry_ref fields. The flattened form of a ref belongs to the storage kit.
#include <Message.h>

#include "MessageFormat.h"

namespace BPrivate {

status_t
CheckFlatRef(const void*, size_t size)
{
	return size > 0 ? B_OK : B_BAD_VALUE;
}

void
AppendFlatRef(const void*, size_t size, std::string* out)
{
	*out += "entry_ref(";
	*out += std::to_string(size);
	*out += " bytes)";
}

} // namespace BPrivate
