// Replacing a file's whole content without ever leaving it half written.
//
// The new content goes to a temporary file in the same folder, is flushed to the disk, and
// then renamed over the old file, which keeps its permissions, its owner where the caller may
// set it, and its attributes. On any failure the old file is left exactly as it was and the
// temporary file is removed. A file the caller could not open for writing (read-only, or in
// a read-only place) is refused as an in-place write would be. A path naming a symbolic link
// replaces the file the link points to. A missing file is created (mode 0666 less the umask).
#ifndef _SAFE_SAVE_H
#define _SAFE_SAVE_H

#include <SupportDefs.h>

class BPositionIO;
struct entry_ref;

status_t safe_save_file(const char* path, const void* data, size_t length);
status_t safe_save_file(const entry_ref* ref, const void* data, size_t length);

// writer fills the new content into `out` (positioned at 0, empty) and returns B_OK, or an
// error that cancels the save.
typedef status_t (*safe_save_writer)(BPositionIO* out, void* cookie);
status_t safe_save_file(const char* path, safe_save_writer writer, void* cookie);

#endif // _SAFE_SAVE_H
