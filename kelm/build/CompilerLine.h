// A line of compiler output that points into a source file: "file:line:column: error: text"
// or "file:line: warning: text", as gcc, g++ and clang print them.
#ifndef KELM_COMPILER_LINE_H
#define KELM_COMPILER_LINE_H

#include <stddef.h>

#include <string>

struct CompilerLine
{
	enum Kind { kNone, kError, kWarning };

	Kind kind = kNone;
	std::string file;
	long line = 0;   // from 1
	long column = 0; // from 1; 0 when the line gives none
};

// Reads one output line (without its line break). False, with `result` set to kNone, for any
// line that is not an error or warning about a place in a file.
bool ParseCompilerLine(const char* text, size_t length, CompilerLine* result);

// Reads make's notice of a recursive make going into or out of a folder, "make[1]: Entering
// directory '/src/sub'" or "... Leaving directory ...", after which the tools' file names are
// relative to that folder. False for any other line.
bool ParseMakeDirectory(const char* text, size_t length, bool* entering, std::string* folder);

// The byte offset in `line` (one line of source, `length` bytes) where the compiler's column
// `column` starts: gcc counts display columns, a tab reaching the next multiple of eight and
// a UTF-8 character counting once. Past the end of the line gives its length.
size_t ColumnOffset(const char* line, size_t length, long column);

#endif // KELM_COMPILER_LINE_H
