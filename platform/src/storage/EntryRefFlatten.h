// The flattened form of an entry_ref, as B_REF_TYPE message fields carry it.
#ifndef _ENTRY_REF_FLATTEN_H
#define _ENTRY_REF_FLATTEN_H

#include <Entry.h>

#include <string>

namespace BPrivate {

// Appends the flattened ref to *out (which is not cleared).
status_t flatten_entry_ref(const entry_ref& ref, std::string* out);
// Reads exactly size bytes; B_BAD_DATA for anything malformed, and *ref is then untouched.
status_t unflatten_entry_ref(const void* data, size_t size, entry_ref* ref);

} // namespace BPrivate

#endif // _ENTRY_REF_FLATTEN_H
