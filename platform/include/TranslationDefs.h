// What the translation kit says about formats and the translators that read and write them.
#ifndef _TRANSLATION_DEFS_H
#define _TRANSLATION_DEFS_H

#include <Mime.h>
#include <SupportDefs.h>

typedef uint32 translator_id;

struct translation_format {
	uint32 type;
	uint32 group;
	float quality;
	float capability;
	char MIME[B_MIME_TYPE_LENGTH];
	char name[B_MIME_TYPE_LENGTH];
};

struct translator_info {
	uint32 type;
	translator_id translator;
	uint32 group;
	float quality;
	float capability;
	char name[B_MIME_TYPE_LENGTH];
	char MIME[B_MIME_TYPE_LENGTH];
};

#endif // _TRANSLATION_DEFS_H
