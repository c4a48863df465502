// Flattened entry_refs arrive in messages from other processes.
#include <stdint.h>
#include <string.h>

#include <string>

#include "storage/EntryRefFlatten.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	entry_ref ref;
	if (BPrivate::unflatten_entry_ref(data, size, &ref) != B_OK)
		return 0;
	// Whatever was accepted flattens back to the same bytes.
	std::string again;
	if (BPrivate::flatten_entry_ref(ref, &again) != B_OK || again.size() != size
		|| memcmp(again.data(), data, size) != 0)
		__builtin_trap();
	return 0;
}
