// Conversion between UTF-8 and the character sets older text comes in.
#ifndef _UTF8_H
#define _UTF8_H

#include <SupportDefs.h>

// What stands for a character the other side has no room for.
#define B_SUBSTITUTE 0x1a

enum {
	B_ISO1_CONVERSION,
	B_ISO2_CONVERSION,
	B_ISO3_CONVERSION,
	B_ISO4_CONVERSION,
	B_ISO5_CONVERSION,
	B_ISO6_CONVERSION,
	B_ISO7_CONVERSION,
	B_ISO8_CONVERSION,
	B_ISO9_CONVERSION,
	B_ISO10_CONVERSION,
	B_MAC_ROMAN_CONVERSION,
	B_SJIS_CONVERSION,
	B_EUC_CONVERSION,
	B_JIS_CONVERSION,
	B_MS_WINDOWS_CONVERSION,
	// UCS-2, big-endian.
	B_UNICODE_CONVERSION,
	B_KOI8R_CONVERSION,
	B_MS_WINDOWS_1251_CONVERSION,
	B_MS_DOS_866_CONVERSION,
	B_MS_DOS_CONVERSION,
	B_EUC_KR_CONVERSION,
	B_ISO13_CONVERSION,
	B_ISO14_CONVERSION,
	B_ISO15_CONVERSION,
	B_BIG5_CONVERSION,
	B_GBK_CONVERSION,
	// UTF-16, big-endian, no byte order mark.
	B_UTF16_CONVERSION,
	B_MS_WINDOWS_1250_CONVERSION,
};

// Converts as much of the *sourceLength bytes as fits in *destLength bytes; on return they
// hold the bytes read and written. A character cut off at the end of the source is left for
// the next call. Characters with no equivalent become substitute. state starts at 0 and is
// kept across calls (stateful sets such as JIS restart from their initial shift state).
// B_ERROR for an unknown encoding, B_BAD_VALUE for missing arguments.
status_t convert_to_utf8(uint32 sourceEncoding, const char* source, int32* sourceLength,
	char* dest, int32* destLength, int32* state, char substitute = B_SUBSTITUTE);
status_t convert_from_utf8(uint32 destEncoding, const char* source, int32* sourceLength,
	char* dest, int32* destLength, int32* state, char substitute = B_SUBSTITUTE);

#endif // _UTF8_H
