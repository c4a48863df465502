// Compiler output is whatever the tools print: reading a line for a file and place, and
// finding a column in a source line, must never read past either and must give places that
// lie inside the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "build/CompilerLine.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* text = reinterpret_cast<const char*>(data);
	CompilerLine place;
	if (ParseCompilerLine(text, size, &place)) {
		if (place.file.empty() || place.file.size() >= size || place.line < 1 || place.column < 0)
			abort();
	} else if (place.kind != CompilerLine::kNone) {
		abort();
	}
	bool entering = false;
	std::string folder;
	if (ParseMakeDirectory(text, size, &entering, &folder) && (folder.empty() || folder.size() >= size))
		abort();
	for (long column : {0L, 1L, 2L, 9L, (long)size, 1000000000L}) {
		if (ColumnOffset(text, size, column) > size)
			abort();
	}
	return 0;
}
