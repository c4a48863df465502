#include "build/CompilerLine.h"

#include <string.h>

namespace {

// Numbers beyond this are no line or column of a real file; they are refused, not wrapped.
const long kMaxNumber = 1000000000L;

// Reads decimal digits at `at`; the position after them, or 0 when there are none. A value
// too large for a line or column of a real file is read as -1.
size_t Number(const char* text, size_t length, size_t at, long* value)
{
	size_t start = at;
	long result = 0;
	while (at < length && text[at] >= '0' && text[at] <= '9') {
		if (result >= 0)
			result = result * 10 + (text[at] - '0');
		if (result > kMaxNumber)
			result = -1;
		at++;
	}
	if (at == start)
		return 0;
	*value = result;
	return at;
}

bool StartsWith(const char* text, size_t length, size_t at, const char* word)
{
	size_t size = strlen(word);
	return at <= length && length - at >= size && memcmp(text + at, word, size) == 0;
}

} // namespace

bool ParseCompilerLine(const char* text, size_t length, CompilerLine* result)
{
	*result = CompilerLine();
	// The file name may hold colons and blanks itself, so every colon is tried as the one
	// that ends it, from the left; the first that is followed by a place and a kind wins.
	for (size_t colon = 0; colon < length; colon++) {
		if (text[colon] != ':')
			continue;
		long line = 0, column = 0;
		size_t at = Number(text, length, colon + 1, &line);
		if (at == 0 || at >= length || text[at] != ':')
			continue;
		at++;
		size_t afterColumn = Number(text, length, at, &column);
		if (afterColumn != 0) {
			if (afterColumn >= length || text[afterColumn] != ':')
				continue;
			at = afterColumn + 1;
		}
		if (!StartsWith(text, length, at, " "))
			continue;
		at++;
		CompilerLine::Kind kind = CompilerLine::kNone;
		if (StartsWith(text, length, at, "error:") || StartsWith(text, length, at, "fatal error:"))
			kind = CompilerLine::kError;
		else if (StartsWith(text, length, at, "warning:"))
			kind = CompilerLine::kWarning;
		if (kind == CompilerLine::kNone)
			continue;
		// This colon ends the file name; a place that is no place makes the line plain
		// rather than a reading with the numbers taken into the name.
		if (colon == 0 || line < 1 || column < 0)
			return false;
		result->kind = kind;
		result->file.assign(text, colon);
		result->line = line;
		result->column = column;
		return true;
	}
	return false;
}

bool ParseMakeDirectory(const char* text, size_t length, bool* entering, std::string* folder)
{
	if (!StartsWith(text, length, 0, "make"))
		return false;
	// After the program's name (make, gmake, make[2]) and its colon.
	const char* colon = (const char*)memchr(text, ':', length);
	if (colon == NULL)
		return false;
	size_t at = colon - text + 1;
	bool in;
	if (StartsWith(text, length, at, " Entering directory "))
		in = true;
	else if (StartsWith(text, length, at, " Leaving directory "))
		in = false;
	else
		return false;
	at += in ? strlen(" Entering directory ") : strlen(" Leaving directory ");
	// Quoted '...' or `...' (older makes).
	if (at >= length || (text[at] != '\'' && text[at] != '`') || text[length - 1] != '\'' ||
	    length - at < 3)
		return false;
	*entering = in;
	folder->assign(text + at + 1, length - at - 2);
	return true;
}

size_t ColumnOffset(const char* line, size_t length, long column)
{
	long at = 1;
	for (size_t i = 0; i < length; i++) {
		unsigned char c = (unsigned char)line[i];
		// Continuation bytes belong to the character before them.
		if ((c & 0xC0) == 0x80)
			continue;
		if (at >= column)
			return i;
		at = c == '\t' ? ((at - 1) / 8 + 1) * 8 + 1 : at + 1;
	}
	return length;
}
