// The translation kit: reading images into bitmaps.
// One header per line; a new public header of the kit is added here.
#ifndef _TRANSLATION_KIT_H
#define _TRANSLATION_KIT_H

#include <TranslationUtils.h>

#endif // _TRANSLATION_KIT_H
