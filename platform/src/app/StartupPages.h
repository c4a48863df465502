// Start-up reads far more of the libraries than the running program uses again: relocation,
// symbol lookup and one-time initialisation touch pages of every library loaded, and each
// touch maps its neighbours too. Once the program has settled, those pages are unmapped from
// the process (they stay in the page cache, shared with whoever else uses them); the ones
// still in use come back on their next touch, from the cache.
#ifndef _APP_STARTUP_PAGES_H
#define _APP_STARTUP_PAGES_H

#include <stddef.h>

namespace BPrivate {

// Unmaps the resident pages of the loaded objects' read-only segments, those never written
// (never copied on write), and hands the allocator's free pages back. Returns the bytes of
// segments it let go of.
size_t release_startup_pages();

} // namespace BPrivate

#endif // _APP_STARTUP_PAGES_H
