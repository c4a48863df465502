#include <String.h>

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <charconv>

namespace {

// Clamps an (offset, length) pair to the string; a negative length means "to the end".
void
ClampRange(int32 size, int32& offset, int32& length)
{
	if (offset < 0)
		offset = 0;
	if (offset > size)
		offset = size;
	if (length < 0 || length > size - offset)
		length = size - offset;
}

size_t
BoundedLength(const char* string, int32 maxLength)
{
	if (string == NULL || maxLength <= 0)
		return 0;
	const void* end = memchr(string, '\0', (size_t)maxLength);
	return end != NULL ? (size_t)((const char*)end - string) : (size_t)maxLength;
}

int
Sign(int value)
{
	return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Case-insensitive search; returns std::string::npos when not found.
size_t
IFind(const std::string& haystack, const char* needle, size_t from)
{
	size_t n = strlen(needle);
	if (n == 0)
		return from <= haystack.size() ? from : std::string::npos;
	for (size_t i = from; i + n <= haystack.size(); i++) {
		if (strncasecmp(haystack.data() + i, needle, n) == 0)
			return i;
	}
	return std::string::npos;
}

// Last match starting at or before maxStart.
size_t
IFindLast(const std::string& haystack, const char* needle, size_t maxStart)
{
	size_t n = strlen(needle);
	if (n > haystack.size())
		return std::string::npos;
	size_t i = std::min(maxStart, haystack.size() - n);
	for (;;) {
		if (strncasecmp(haystack.data() + i, needle, n) == 0)
			return i;
		if (i == 0)
			return std::string::npos;
		i--;
	}
}

int32
Offset(size_t position)
{
	return position == std::string::npos ? B_ERROR : (int32)position;
}

} // namespace

BString::BString() {}

BString::BString(const char* string)
{
	if (string != NULL)
		fString = string;
}

BString::BString(const char* string, int32 maxLength)
{
	fString.assign(string != NULL ? string : "", BoundedLength(string, maxLength));
}

BString::BString(const BString& other) : fString(other.fString) {}

BString::BString(BString&& other) noexcept : fString(std::move(other.fString)) {}

BString::~BString() {}

int32
BString::CountChars() const
{
	int32 count = 0;
	for (unsigned char c : fString) {
		if ((c & 0xc0) != 0x80)
			count++;
	}
	return count;
}

BString&
BString::operator=(const BString& other)
{
	if (this != &other)
		fString = other.fString;
	return *this;
}

BString&
BString::operator=(BString&& other) noexcept
{
	fString = std::move(other.fString);
	return *this;
}

BString&
BString::operator=(const char* string)
{
	return SetTo(string);
}

BString&
BString::operator=(char c)
{
	fString.assign(1, c);
	return *this;
}

BString&
BString::SetTo(const char* string)
{
	if (string == NULL)
		fString.clear();
	else
		fString.assign(string);
	return *this;
}

BString&
BString::SetTo(const char* string, int32 maxLength)
{
	fString.assign(string != NULL ? string : "", BoundedLength(string, maxLength));
	return *this;
}

BString&
BString::SetTo(const BString& other)
{
	return *this = other;
}

BString&
BString::SetTo(const BString& other, int32 maxLength)
{
	if (&other == this) {
		Truncate(maxLength);
		return *this;
	}
	return SetTo(other.String(), std::min(maxLength, other.Length()));
}

BString&
BString::SetTo(char c, int32 count)
{
	fString.assign(count > 0 ? (size_t)count : 0, c);
	return *this;
}

BString&
BString::Adopt(BString& from)
{
	if (&from != this) {
		fString = std::move(from.fString);
		from.fString.clear();
	}
	return *this;
}

BString&
BString::SetToFormat(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	va_list copy;
	va_copy(copy, args);
	char small[256];
	int needed = vsnprintf(small, sizeof(small), format, args);
	va_end(args);
	if (needed < 0) {
		fString.clear();
	} else if ((size_t)needed < sizeof(small)) {
		fString.assign(small, (size_t)needed);
	} else {
		fString.resize((size_t)needed);
		vsnprintf(fString.data(), (size_t)needed + 1, format, copy);
	}
	va_end(copy);
	return *this;
}

BString&
BString::CopyInto(BString& into, int32 fromOffset, int32 length) const
{
	if (&into == this) {
		BString copy(*this);
		return copy.CopyInto(into, fromOffset, length);
	}
	ClampRange(Length(), fromOffset, length);
	into.fString.assign(fString, (size_t)fromOffset, (size_t)length);
	return into;
}

void
BString::CopyInto(char* into, int32 fromOffset, int32 length) const
{
	if (into == NULL)
		return;
	ClampRange(Length(), fromOffset, length);
	memcpy(into, fString.data() + fromOffset, (size_t)length);
}

BString&
BString::MoveInto(BString& into, int32 fromOffset, int32 length)
{
	if (&into == this)
		return into;
	CopyInto(into, fromOffset, length);
	Remove(fromOffset, length);
	return into;
}

BString&
BString::operator+=(const BString& other)
{
	fString += other.fString;
	return *this;
}

BString&
BString::operator+=(const char* string)
{
	if (string != NULL)
		fString += string;
	return *this;
}

BString&
BString::operator+=(char c)
{
	fString += c;
	return *this;
}

BString&
BString::Append(const BString& other)
{
	return *this += other;
}

BString&
BString::Append(const char* string)
{
	return *this += string;
}

BString&
BString::Append(const BString& other, int32 length)
{
	if (&other == this) {
		BString copy(other);
		return Append(copy, length);
	}
	fString.append(other.fString, 0, length < 0 ? 0 : (size_t)length);
	return *this;
}

BString&
BString::Append(const char* string, int32 length)
{
	if (string != NULL)
		fString.append(string, BoundedLength(string, length));
	return *this;
}

BString&
BString::Append(char c, int32 count)
{
	if (count > 0)
		fString.append((size_t)count, c);
	return *this;
}

BString&
BString::Prepend(const BString& other)
{
	return Insert(other, 0);
}

BString&
BString::Prepend(const char* string)
{
	return Insert(string, 0);
}

BString&
BString::Prepend(const BString& other, int32 length)
{
	return Insert(other, length, 0);
}

BString&
BString::Prepend(const char* string, int32 length)
{
	return Insert(string, length, 0);
}

BString&
BString::Prepend(char c, int32 count)
{
	return Insert(c, count, 0);
}

BString&
BString::Insert(const char* string, int32 position)
{
	return Insert(string, 0, string != NULL ? (int32)strlen(string) : 0, position);
}

BString&
BString::Insert(const char* string, int32 length, int32 position)
{
	return Insert(string, 0, length, position);
}

BString&
BString::Insert(const char* string, int32 fromOffset, int32 length, int32 position)
{
	if (string == NULL || fromOffset < 0 || length <= 0)
		return *this;
	if (position < 0 || position > Length())
		return *this;
	size_t available = BoundedLength(string, fromOffset + length);
	if (available <= (size_t)fromOffset)
		return *this;
	std::string piece(string + fromOffset, available - (size_t)fromOffset);
	fString.insert((size_t)position, piece);
	return *this;
}

BString&
BString::Insert(const BString& string, int32 position)
{
	return Insert(string, 0, string.Length(), position);
}

BString&
BString::Insert(const BString& string, int32 length, int32 position)
{
	return Insert(string, 0, length, position);
}

BString&
BString::Insert(const BString& string, int32 fromOffset, int32 length, int32 position)
{
	if (fromOffset < 0 || length <= 0 || position < 0 || position > Length())
		return *this;
	if (fromOffset >= string.Length())
		return *this;
	std::string piece(string.fString, (size_t)fromOffset, (size_t)length);
	fString.insert((size_t)position, piece);
	return *this;
}

BString&
BString::Insert(char c, int32 count, int32 position)
{
	if (count > 0 && position >= 0 && position <= Length())
		fString.insert((size_t)position, (size_t)count, c);
	return *this;
}

BString&
BString::Truncate(int32 newLength, bool lazy)
{
	if (newLength < 0)
		newLength = 0;
	if (newLength < Length())
		fString.resize((size_t)newLength);
	if (!lazy)
		fString.shrink_to_fit();
	return *this;
}

BString&
BString::Trim()
{
	size_t start = 0;
	while (start < fString.size() && isspace((unsigned char)fString[start]))
		start++;
	size_t end = fString.size();
	while (end > start && isspace((unsigned char)fString[end - 1]))
		end--;
	fString = fString.substr(start, end - start);
	return *this;
}

BString&
BString::Remove(int32 fromOffset, int32 length)
{
	if (fromOffset < 0 || length <= 0 || fromOffset >= Length())
		return *this;
	fString.erase((size_t)fromOffset, (size_t)length);
	return *this;
}

BString&
BString::RemoveFirst(const BString& string)
{
	return RemoveFirst(string.String());
}

BString&
BString::RemoveFirst(const char* string)
{
	if (string == NULL || *string == '\0')
		return *this;
	size_t at = fString.find(string);
	if (at != std::string::npos)
		fString.erase(at, strlen(string));
	return *this;
}

BString&
BString::RemoveLast(const BString& string)
{
	return RemoveLast(string.String());
}

BString&
BString::RemoveLast(const char* string)
{
	if (string == NULL || *string == '\0')
		return *this;
	size_t at = fString.rfind(string);
	if (at != std::string::npos)
		fString.erase(at, strlen(string));
	return *this;
}

BString&
BString::RemoveAll(const BString& string)
{
	return RemoveAll(string.String());
}

BString&
BString::RemoveAll(const char* string)
{
	return ReplaceAll(string, "");
}

BString&
BString::RemoveSet(const char* setOfCharsToRemove)
{
	if (setOfCharsToRemove == NULL || *setOfCharsToRemove == '\0')
		return *this;
	std::erase_if(fString, [&](char c) { return strchr(setOfCharsToRemove, c) != NULL; });
	return *this;
}

int
BString::Compare(const BString& other) const
{
	return Sign(strcmp(String(), other.String()));
}

int
BString::Compare(const char* string) const
{
	return Sign(strcmp(String(), string != NULL ? string : ""));
}

int
BString::Compare(const BString& other, int32 length) const
{
	return Compare(other.String(), length);
}

int
BString::Compare(const char* string, int32 length) const
{
	if (length <= 0)
		return 0;
	return Sign(strncmp(String(), string != NULL ? string : "", (size_t)length));
}

int
BString::ICompare(const BString& other) const
{
	return ICompare(other.String());
}

int
BString::ICompare(const char* string) const
{
	return Sign(strcasecmp(String(), string != NULL ? string : ""));
}

int
BString::ICompare(const BString& other, int32 length) const
{
	return ICompare(other.String(), length);
}

int
BString::ICompare(const char* string, int32 length) const
{
	if (length <= 0)
		return 0;
	return Sign(strncasecmp(String(), string != NULL ? string : "", (size_t)length));
}

int32
BString::FindFirst(const BString& string) const
{
	return Offset(fString.find(string.fString));
}

int32
BString::FindFirst(const char* string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	return Offset(fString.find(string));
}

int32
BString::FindFirst(const BString& string, int32 fromOffset) const
{
	return FindFirst(string.String(), fromOffset);
}

int32
BString::FindFirst(const char* string, int32 fromOffset) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	if (fromOffset < 0 || fromOffset > Length())
		return B_ERROR;
	return Offset(fString.find(string, (size_t)fromOffset));
}

int32
BString::FindFirst(char c) const
{
	return Offset(fString.find(c));
}

int32
BString::FindFirst(char c, int32 fromOffset) const
{
	if (fromOffset < 0 || fromOffset > Length())
		return B_ERROR;
	return Offset(fString.find(c, (size_t)fromOffset));
}

int32
BString::FindLast(const BString& string) const
{
	return Offset(fString.rfind(string.fString));
}

int32
BString::FindLast(const char* string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	return Offset(fString.rfind(string));
}

int32
BString::FindLast(const BString& string, int32 beforeOffset) const
{
	return FindLast(string.String(), beforeOffset);
}

// Finds the last occurrence that starts before beforeOffset.
int32
BString::FindLast(const char* string, int32 beforeOffset) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	if (beforeOffset <= 0)
		return B_ERROR;
	return Offset(fString.rfind(string, (size_t)beforeOffset - 1));
}

int32
BString::FindLast(char c) const
{
	return Offset(fString.rfind(c));
}

int32
BString::FindLast(char c, int32 beforeOffset) const
{
	if (beforeOffset <= 0)
		return B_ERROR;
	return Offset(fString.rfind(c, (size_t)beforeOffset - 1));
}

int32
BString::IFindFirst(const BString& string) const
{
	return Offset(IFind(fString, string.String(), 0));
}

int32
BString::IFindFirst(const char* string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	return Offset(IFind(fString, string, 0));
}

int32
BString::IFindFirst(const BString& string, int32 fromOffset) const
{
	return IFindFirst(string.String(), fromOffset);
}

int32
BString::IFindFirst(const char* string, int32 fromOffset) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	if (fromOffset < 0 || fromOffset > Length())
		return B_ERROR;
	return Offset(IFind(fString, string, (size_t)fromOffset));
}

int32
BString::IFindLast(const BString& string) const
{
	return IFindLast(string.String());
}

int32
BString::IFindLast(const char* string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	return Offset(::IFindLast(fString, string, fString.size()));
}

int32
BString::IFindLast(const BString& string, int32 beforeOffset) const
{
	return IFindLast(string.String(), beforeOffset);
}

int32
BString::IFindLast(const char* string, int32 beforeOffset) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	if (beforeOffset <= 0)
		return B_ERROR;
	return Offset(::IFindLast(fString, string, (size_t)beforeOffset - 1));
}

BString&
BString::ReplaceFirst(char replaceThis, char withThis)
{
	size_t at = fString.find(replaceThis);
	if (at != std::string::npos)
		fString[at] = withThis;
	return *this;
}

BString&
BString::ReplaceLast(char replaceThis, char withThis)
{
	size_t at = fString.rfind(replaceThis);
	if (at != std::string::npos)
		fString[at] = withThis;
	return *this;
}

BString&
BString::ReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
	return Replace(replaceThis, withThis, INT32_MAX, fromOffset);
}

BString&
BString::Replace(char replaceThis, char withThis, int32 maxReplaceCount, int32 fromOffset)
{
	if (fromOffset < 0)
		return *this;
	for (size_t i = (size_t)fromOffset; i < fString.size() && maxReplaceCount > 0; i++) {
		if (fString[i] == replaceThis) {
			fString[i] = withThis;
			maxReplaceCount--;
		}
	}
	return *this;
}

BString&
BString::ReplaceFirst(const char* replaceThis, const char* withThis)
{
	return Replace(replaceThis, withThis, 1, 0);
}

BString&
BString::ReplaceLast(const char* replaceThis, const char* withThis)
{
	if (replaceThis == NULL || *replaceThis == '\0' || withThis == NULL)
		return *this;
	size_t at = fString.rfind(replaceThis);
	if (at != std::string::npos)
		fString.replace(at, strlen(replaceThis), withThis);
	return *this;
}

BString&
BString::ReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset)
{
	return Replace(replaceThis, withThis, INT32_MAX, fromOffset);
}

BString&
BString::Replace(const char* replaceThis, const char* withThis, int32 maxReplaceCount,
	int32 fromOffset)
{
	if (replaceThis == NULL || *replaceThis == '\0' || withThis == NULL || fromOffset < 0
		|| fromOffset > Length())
		return *this;
	size_t oldLength = strlen(replaceThis);
	size_t newLength = strlen(withThis);
	// One pass into a new string keeps it linear however many matches there are.
	std::string result;
	size_t from = (size_t)fromOffset;
	result.append(fString, 0, from);
	while (maxReplaceCount > 0) {
		size_t at = fString.find(replaceThis, from);
		if (at == std::string::npos)
			break;
		result.append(fString, from, at - from);
		result.append(withThis, newLength);
		from = at + oldLength;
		maxReplaceCount--;
	}
	result.append(fString, from, std::string::npos);
	fString.swap(result);
	return *this;
}

BString&
BString::IReplaceFirst(const char* replaceThis, const char* withThis)
{
	if (replaceThis == NULL || *replaceThis == '\0' || withThis == NULL)
		return *this;
	size_t at = IFind(fString, replaceThis, 0);
	if (at != std::string::npos)
		fString.replace(at, strlen(replaceThis), withThis);
	return *this;
}

BString&
BString::IReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset)
{
	if (replaceThis == NULL || *replaceThis == '\0' || withThis == NULL || fromOffset < 0
		|| fromOffset > Length())
		return *this;
	size_t oldLength = strlen(replaceThis);
	std::string result(fString, 0, (size_t)fromOffset);
	size_t from = (size_t)fromOffset;
	for (;;) {
		size_t at = IFind(fString, replaceThis, from);
		if (at == std::string::npos)
			break;
		result.append(fString, from, at - from);
		result.append(withThis);
		from = at + oldLength;
	}
	result.append(fString, from, std::string::npos);
	fString.swap(result);
	return *this;
}

BString&
BString::ReplaceSet(const char* setOfChars, char with)
{
	if (setOfChars == NULL)
		return *this;
	for (char& c : fString) {
		if (c != '\0' && strchr(setOfChars, c) != NULL)
			c = with;
	}
	return *this;
}

BString&
BString::ReplaceSet(const char* setOfChars, const char* with)
{
	if (setOfChars == NULL || with == NULL)
		return *this;
	std::string result;
	for (char c : fString) {
		if (strchr(setOfChars, c) != NULL)
			result += with;
		else
			result += c;
	}
	fString.swap(result);
	return *this;
}

char
BString::ByteAt(int32 index) const
{
	if (index < 0 || index >= Length())
		return '\0';
	return fString[(size_t)index];
}

char*
BString::LockBuffer(int32 maxLength)
{
	if (fLocked)
		return NULL;
	if (maxLength > Length())
		fString.resize((size_t)maxLength);
	fLocked = true;
	return fString.data();
}

BString&
BString::UnlockBuffer(int32 length)
{
	if (!fLocked)
		return *this;
	fLocked = false;
	if (length < 0)
		length = (int32)strnlen(fString.data(), fString.size());
	if ((size_t)length > fString.size())
		length = (int32)fString.size();
	fString.resize((size_t)length);
	return *this;
}

BString&
BString::ToLower()
{
	for (char& c : fString)
		c = (char)tolower((unsigned char)c);
	return *this;
}

BString&
BString::ToUpper()
{
	for (char& c : fString)
		c = (char)toupper((unsigned char)c);
	return *this;
}

BString&
BString::Capitalize()
{
	ToLower();
	if (!fString.empty())
		fString[0] = (char)toupper((unsigned char)fString[0]);
	return *this;
}

BString&
BString::CapitalizeEachWord()
{
	bool wordStart = true;
	for (char& c : fString) {
		if (isalpha((unsigned char)c)) {
			c = (char)(wordStart ? toupper((unsigned char)c) : tolower((unsigned char)c));
			wordStart = false;
		} else {
			wordStart = true;
		}
	}
	return *this;
}

BString&
BString::CharacterEscape(const char* original, const char* setOfCharsToEscape, char escapeWith)
{
	std::string result;
	if (original != NULL) {
		for (const char* p = original; *p != '\0'; p++) {
			if (setOfCharsToEscape != NULL && strchr(setOfCharsToEscape, *p) != NULL)
				result += escapeWith;
			result += *p;
		}
	}
	fString.swap(result);
	return *this;
}

BString&
BString::CharacterEscape(const char* setOfCharsToEscape, char escapeWith)
{
	std::string original(fString);
	return CharacterEscape(original.c_str(), setOfCharsToEscape, escapeWith);
}

BString&
BString::CharacterDeescape(const char* original, char escapeChar)
{
	std::string result;
	if (original != NULL) {
		for (const char* p = original; *p != '\0'; p++) {
			if (*p == escapeChar && p[1] != '\0')
				p++;
			result += *p;
		}
	}
	fString.swap(result);
	return *this;
}

BString&
BString::CharacterDeescape(char escapeChar)
{
	std::string original(fString);
	return CharacterDeescape(original.c_str(), escapeChar);
}

BString&
BString::operator<<(const char* string)
{
	return *this += string;
}

BString&
BString::operator<<(const BString& string)
{
	return *this += string;
}

BString&
BString::operator<<(char c)
{
	return *this += c;
}

BString&
BString::operator<<(bool value)
{
	return *this += value ? "true" : "false";
}

BString&
BString::operator<<(int value)
{
	return *this << (long long)value;
}

BString&
BString::operator<<(unsigned int value)
{
	return *this << (unsigned long long)value;
}

BString&
BString::operator<<(long value)
{
	return *this << (long long)value;
}

BString&
BString::operator<<(unsigned long value)
{
	return *this << (unsigned long long)value;
}

BString&
BString::operator<<(long long value)
{
	char buffer[24];
	auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
	fString.append(buffer, (size_t)(result.ptr - buffer));
	return *this;
}

BString&
BString::operator<<(unsigned long long value)
{
	char buffer[24];
	auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
	fString.append(buffer, (size_t)(result.ptr - buffer));
	return *this;
}

BString&
BString::operator<<(float value)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%.2f", value);
	return *this += buffer;
}

BString&
BString::operator<<(double value)
{
	char buffer[48];
	snprintf(buffer, sizeof(buffer), "%.2f", value);
	return *this += buffer;
}

bool
operator<(const char* a, const BString& b)
{
	return b.Compare(a) > 0;
}

bool
operator<=(const char* a, const BString& b)
{
	return b.Compare(a) >= 0;
}

bool
operator==(const char* a, const BString& b)
{
	return b.Compare(a) == 0;
}

bool
operator>(const char* a, const BString& b)
{
	return b.Compare(a) < 0;
}

bool
operator>=(const char* a, const BString& b)
{
	return b.Compare(a) <= 0;
}

bool
operator!=(const char* a, const BString& b)
{
	return b.Compare(a) != 0;
}

int
Compare(const BString& a, const BString& b)
{
	return a.Compare(b);
}

int
ICompare(const BString& a, const BString& b)
{
	return a.ICompare(b);
}

int
Compare(const BString* a, const BString* b)
{
	return a->Compare(*b);
}

int
ICompare(const BString* a, const BString* b)
{
	return a->ICompare(*b);
}
