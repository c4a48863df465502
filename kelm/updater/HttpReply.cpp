#include "HttpReply.h"

#include <ctype.h>
#include <string.h>
#include <strings.h>

namespace {

const char*
SkipSpace(const char* p)
{
	while (*p != '\0' && isspace((unsigned char)*p))
		p++;
	return p;
}

// Like a "%*s" conversion: white space, then at least one other character.
const char*
SkipWord(const char* p)
{
	p = SkipSpace(p);
	if (*p == '\0')
		return NULL;
	while (*p != '\0' && !isspace((unsigned char)*p))
		p++;
	return p;
}

// Like a "%d" conversion, except that a number out of range is clamped instead of undefined.
bool
ScanInt(const char* p, int32* value)
{
	p = SkipSpace(p);
	bool negative = false;
	if (*p == '+' || *p == '-')
		negative = *p++ == '-';
	if (!isdigit((unsigned char)*p))
		return false;
	int64 number = 0;
	for (; isdigit((unsigned char)*p); p++) {
		if (number <= (int64)INT32_MAX + 1)
			number = number * 10 + (*p - '0');
	}
	if (negative)
		number = -number;
	if (number > INT32_MAX)
		number = INT32_MAX;
	if (number < INT32_MIN)
		number = INT32_MIN;
	*value = (int32)number;
	return true;
}

bool
StartsWith(const std::string& line, const char* name)
{
	return strncasecmp(line.c_str(), name, strlen(name)) == 0;
}

} // namespace

HttpReply::HttpReply()
	: fFirst(-1),
	  fLast(-1),
	  fStatus(0),
	  fHasLocation(false),
	  fContentLength(-1)
{
	fContentType[0] = '\0';
}

bool
HttpReply::AddByte(char byte)
{
	int32 index = (int32)fBytes.size();
	fBytes.push_back(byte);
	fPrevious.push_back(fLast);
	fNext.push_back(-1);
	if (fLast >= 0)
		fNext[fLast] = index;
	else
		fFirst = index;
	fLast = index;
	if (byte == '\n' && fPrevious[index] >= 0 && fBytes[fPrevious[index]] == '\r')
		fPairs.push_back(fPrevious[index]);

	// The first CR LF of the text becomes LF; that can make the CR before it a new first one,
	// so a run of CRs before LF is folded one byte at a time.
	bool complete = false;
	if (!fPairs.empty()) {
		int32 cr = fPairs.front();
		fPairs.pop_front();
		int32 before = fPrevious[cr];
		int32 lf = fNext[cr];
		if (before < 0)
			fFirst = lf;
		else
			fNext[before] = lf;
		fPrevious[lf] = before;
		if (before >= 0 && fBytes[before] == '\r')
			fPairs.push_front(before);
		complete = _Ends(before, lf);
	}
	// Checked after every byte, so only the pairs just made can be new.
	return complete || _Ends(fPrevious[fLast], fLast);
}

bool
HttpReply::_Ends(int32 first, int32 second) const
{
	// Two LF in a row, not at the start of the text.
	return first >= 0 && first != fFirst && fBytes[first] == '\n' && fBytes[second] == '\n';
}

std::string
HttpReply::Header() const
{
	std::string text;
	for (int32 i = fFirst; i >= 0; i = fNext[i])
		text += fBytes[i];
	return text;
}

bool
HttpReply::Parse()
{
	fHeader = Header();
	fStatus = 0;
	fHasLocation = false;
	fLocation.clear();
	fContentLength = -1;
	fContentType[0] = '\0';

	size_t end = fHeader.find('\n');
	std::string line = fHeader.substr(0, end);
	// "HTTP/%*s %d": the version word is skipped, the code read.
	const char* p = line.c_str();
	if (strncmp(p, "HTTP/", 5) != 0)
		return false;
	p = SkipWord(p + 5);
	if (p == NULL || !ScanInt(p, &fStatus))
		return false;

	while (end != std::string::npos) {
		size_t start = end + 1;
		end = fHeader.find('\n', start);
		line = fHeader.substr(start, end == std::string::npos ? std::string::npos : end - start);
		if (line.empty())
			break;
		if (!fHasLocation && StartsWith(line, "Location:")) {
			fHasLocation = true;
			fLocation = line.substr(9);
			if (!fLocation.empty() && fLocation[0] == ' ')
				fLocation.erase(0, 1);
		} else if (StartsWith(line, "Content-Length:")) {
			// "%*s %d": the number after the first word, so "Content-Length:12" has none.
			const char* number = SkipWord(line.c_str());
			if (number == NULL || !ScanInt(number, &fContentLength))
				fContentLength = -1;
		} else if (StartsWith(line, "Content-Type:")) {
			// "%*s %100s": the second word, at most 100 characters of it.
			const char* word = SkipWord(line.c_str());
			if (word == NULL)
				continue;
			word = SkipSpace(word);
			size_t length = 0;
			while (word[length] != '\0' && !isspace((unsigned char)word[length]) && length < 100)
				length++;
			if (length > 0) {
				memcpy(fContentType, word, length);
				fContentType[length] = '\0';
			}
		}
	}
	return true;
}
