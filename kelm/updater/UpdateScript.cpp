#include "UpdateScript.h"

#include <string.h>

namespace {

const char kSignatureMarker[] = "[signature]";
const size_t kSignatureBytes = 64;

// The end of the line that starts at start (the index of its LF or CR LF), or npos; *next is
// where the following line starts.
size_t LineEnd(const std::string& text, size_t start, size_t* next)
{
	size_t lf = text.find('\n', start);
	if (lf == std::string::npos)
		return std::string::npos;
	*next = lf + 1;
	return lf > start && text[lf - 1] == '\r' ? lf - 1 : lf;
}

int HexDigit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

} // namespace

std::string FindBlock(const std::string& text, const char* name)
{
	std::string marker = std::string("[") + name + "]\n";
	size_t found = text.find(marker);
	if (found == std::string::npos)
		return std::string();
	size_t start = found + marker.size();
	size_t end = text.find("\n\n[", start);
	if (end == std::string::npos)
		end = text.size();
	return text.substr(start, end - start);
}

std::string ScriptText(const std::string& raw)
{
	std::string text;
	text.reserve(raw.size());
	for (size_t i = 0; i < raw.size(); i++) {
		if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
			continue;
		text += raw[i];
	}
	size_t empty = text.find("\n\n");
	if (empty != std::string::npos)
		text.erase(0, empty + 2);
	return text;
}

signature_block SplitSignature(const std::string& raw, std::string* signature,
                               std::string* signedText)
{
	size_t next = 0;
	size_t end = LineEnd(raw, 0, &next);
	if (end == std::string::npos || raw.compare(0, end, kSignatureMarker) != 0)
		return SIGNATURE_MISSING;
	size_t start = next;
	end = LineEnd(raw, start, &next);
	if (end == std::string::npos || end - start != 2 * kSignatureBytes ||
	    !DecodeHex(raw.substr(start, end - start), signature))
		return SIGNATURE_MALFORMED;
	*signedText = raw.substr(next);
	return SIGNATURE_PRESENT;
}

bool DecodeHex(const std::string& hex, std::string* bytes)
{
	if (hex.size() % 2 != 0)
		return false;
	bytes->clear();
	for (size_t i = 0; i < hex.size(); i += 2) {
		int high = HexDigit(hex[i]);
		int low = HexDigit(hex[i + 1]);
		if (high < 0 || low < 0)
			return false;
		*bytes += (char)(high << 4 | low);
	}
	return true;
}

std::string EncodeHex(const std::string& bytes)
{
	static const char kDigits[] = "0123456789abcdef";
	std::string hex;
	for (unsigned char c : bytes) {
		hex += kDigits[c >> 4];
		hex += kDigits[c & 15];
	}
	return hex;
}
