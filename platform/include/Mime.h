// MIME type support: icon sizes, verbs, and (through MimeType.h) BMimeType.
#ifndef _MIME_H
#define _MIME_H

#include <StorageDefs.h>
#include <SupportDefs.h>

enum icon_size {
	B_LARGE_ICON = 32,
	B_MINI_ICON = 16,
};

enum app_verb {
	B_OPEN = 0,
};

// Gives files under path that have no type ("BEOS:TYPE") the type their name and contents
// suggest; with force, every file. Folders and links keep none. The work is always done
// before the call returns, whatever synchronous says. B_NOT_SUPPORTED for a NULL path (every
// volume).
#ifdef __cplusplus
extern "C" {
#endif
status_t update_mime_info(const char* path, int recursive, int synchronous, int force);
#ifdef __cplusplus
}
#endif

#include <MimeType.h>

#endif // _MIME_H
