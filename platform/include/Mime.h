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

#include <MimeType.h>

#endif // _MIME_H
