// Between paths and entry_refs, for the roster and the launch hand-over.
#ifndef _REF_PATH_H
#define _REF_PATH_H

#include <Entry.h>

#include <string>

namespace BPrivate {

// The ref of an existing file or folder (the path is made absolute, links resolved).
status_t ref_from_path(const char* path, entry_ref* ref);
// The absolute path a ref names; "" for an incomplete ref.
std::string path_from_ref(const entry_ref& ref);

} // namespace BPrivate

#endif // _REF_PATH_H
