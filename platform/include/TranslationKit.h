// The translation kit: images read into bitmaps and bitmaps written as images.
// One header per line; a new public header of the kit is added here.
#ifndef _TRANSLATION_KIT_H
#define _TRANSLATION_KIT_H

#include <BitmapStream.h>
#include <TranslationDefs.h>
#include <TranslationUtils.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>

#endif // _TRANSLATION_KIT_H
