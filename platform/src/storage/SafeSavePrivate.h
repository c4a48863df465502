// Test hook of the safe save: called with the temporary file's path after the new content is
// written and flushed, just before the rename; an error from it fails the save there.
#ifndef _SAFE_SAVE_PRIVATE_H
#define _SAFE_SAVE_PRIVATE_H

#include <SupportDefs.h>

namespace BPrivate {

typedef status_t (*safe_save_fault_hook)(const char* temporaryPath);
void set_safe_save_fault_hook(safe_save_fault_hook hook);

} // namespace BPrivate

#endif // _SAFE_SAVE_PRIVATE_H
