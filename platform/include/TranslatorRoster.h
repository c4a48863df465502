// BTranslatorRoster: the translators a program can use. The platform's own are built in
// (PNG and JPEG images to and from translator bitmaps); add-on translators are not loaded.
#ifndef _TRANSLATOR_ROSTER_H
#define _TRANSLATOR_ROSTER_H

#include <TranslationDefs.h>
#include <TranslatorFormats.h>

class BMessage;
class BPositionIO;

class BTranslatorRoster {
public:
	BTranslatorRoster();
	virtual ~BTranslatorRoster();

	static BTranslatorRoster* Default();

	// With NULL, the built-in translators (always there): B_OK. A folder of add-ons:
	// B_NOT_SUPPORTED.
	status_t AddTranslators(const char* path = NULL);

	// The list is new[]-allocated for the caller to delete[].
	status_t GetAllTranslators(translator_id** list, int32* count);
	status_t GetTranslatorInfo(translator_id id, const char** name, const char** info,
		int32* version);
	status_t GetInputFormats(translator_id id, const translation_format** formats,
		int32* count);
	status_t GetOutputFormats(translator_id id, const translation_format** formats,
		int32* count);

	// The best translator for the stream's data (read from its start, position restored);
	// B_NO_TRANSLATOR when none reads it or none writes wantType.
	status_t Identify(BPositionIO* source, BMessage* ioExtension, translator_info* info,
		uint32 hintType = 0, const char* hintMIME = NULL, uint32 wantType = 0);
	// Every translator that would do, best first; the list is new[]-allocated.
	status_t GetTranslators(BPositionIO* source, BMessage* ioExtension, translator_info** info,
		int32* count, uint32 hintType = 0, const char* hintMIME = NULL, uint32 wantType = 0);

	// Writes the source's data as wantOutType to destination. With info NULL the
	// translator is found as Identify() finds it.
	status_t Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
		BPositionIO* destination, uint32 wantOutType, uint32 hintType = 0,
		const char* hintMIME = NULL);
	status_t Translate(translator_id translator, BPositionIO* source, BMessage* ioExtension,
		BPositionIO* destination, uint32 wantOutType);

private:
	BTranslatorRoster(const BTranslatorRoster&) = delete;
	BTranslatorRoster& operator=(const BTranslatorRoster&) = delete;
};

#endif // _TRANSLATOR_ROSTER_H
