// The conversions over iconv. Each call opens its own converter: calls are independent and
// may come from any thread.
#include <UTF8.h>

#include <errno.h>
#include <iconv.h>
#include <string.h>

namespace {

const char* const kCharsets[] = {"ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4",
	"ISO-8859-5", "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10",
	"MACINTOSH", "SHIFT_JIS", "EUC-JP", "ISO-2022-JP", "CP1252", "UCS-2BE", "KOI8-R", "CP1251",
	"CP866", "CP437", "EUC-KR", "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "BIG5", "GBK",
	"UTF-16BE", "CP1250"};

bool
is_wide(uint32 encoding)
{
	return encoding == B_UNICODE_CONVERSION || encoding == B_UTF16_CONVERSION;
}

// The length of the UTF-8 sequence a lead byte begins (1 for a stray byte).
size_t
utf8_length(unsigned char lead)
{
	if (lead >= 0xf0 && lead < 0xf8)
		return 4;
	if (lead >= 0xe0)
		return lead < 0xf0 ? 3 : 1;
	if (lead >= 0xc2)
		return 2;
	return 1;
}

status_t
convert(uint32 encoding, bool toUtf8, const char* source, int32* sourceLength, char* dest,
	int32* destLength, int32* state, char substitute)
{
	if (source == NULL || sourceLength == NULL || dest == NULL || destLength == NULL
		|| *sourceLength < 0 || *destLength < 0)
		return B_BAD_VALUE;
	if (encoding >= sizeof(kCharsets) / sizeof(kCharsets[0]))
		return B_ERROR;
	const char* charset = kCharsets[encoding];
	iconv_t converter = toUtf8 ? iconv_open("UTF-8", charset) : iconv_open(charset, "UTF-8");
	if (converter == (iconv_t)-1)
		return B_ERROR;

	char* in = const_cast<char*>(source);
	size_t inLeft = *sourceLength;
	char* out = dest;
	size_t outLeft = *destLength;
	while (inLeft > 0) {
		size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
		if (result != (size_t)-1)
			break;
		if (errno == E2BIG || errno == EINVAL)
			break;
		if (errno != EILSEQ)
			break;
		// No equivalent, or not a character at all: the substitute takes its place.
		size_t wide = !toUtf8 && is_wide(encoding) ? 2 : 1;
		if (outLeft < wide)
			break;
		if (wide == 2)
			*out++ = 0;
		*out++ = substitute;
		outLeft -= wide;
		size_t skip = toUtf8 ? (is_wide(encoding) ? 2 : 1) : utf8_length((unsigned char)*in);
		if (skip > inLeft)
			skip = inLeft;
		in += skip;
		inLeft -= skip;
	}
	// A stateful set ends back in its initial state, so the text stands on its own.
	if (!toUtf8) {
		char* saveOut = out;
		size_t saveLeft = outLeft;
		if (iconv(converter, NULL, NULL, &out, &outLeft) == (size_t)-1) {
			out = saveOut;
			outLeft = saveLeft;
		}
	}
	iconv_close(converter);
	*sourceLength = (int32)(in - source);
	*destLength = (int32)(out - dest);
	if (state != NULL)
		*state = 0;
	return B_OK;
}

} // namespace

status_t
convert_to_utf8(uint32 sourceEncoding, const char* source, int32* sourceLength, char* dest,
	int32* destLength, int32* state, char substitute)
{
	return convert(sourceEncoding, true, source, sourceLength, dest, destLength, state,
		substitute);
}

status_t
convert_from_utf8(uint32 destEncoding, const char* source, int32* sourceLength, char* dest,
	int32* destLength, int32* state, char substitute)
{
	return convert(destEncoding, false, source, sourceLength, dest, destLength, state,
		substitute);
}
