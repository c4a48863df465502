// The resource description format read by kelm-rc. One resource per line:
//
//   <type> <id> <name> <kind> <value...>
//
//   type   a four-character code in single quotes ('ICON') or a number (0x49434f4e)
//   id     a signed integer
//   name   a double-quoted string, or - for none
//   kind   string "text" ...   the strings' bytes followed by one NUL
//          int32 <n> ...       32-bit little-endian integers
//          hex "01 ab ff"      bytes in hexadecimal (blanks between them are ignored)
//          file <path>         the file's bytes
//          image <path>        a picture (PNG, JPEG) as a flattened archived BBitmap
//          message <what> <type>:<field> <value> ...
//                              a flattened message; field types string, int32, bool
//
// Paths are relative to the description file. Double-quoted strings take \" \\ \n \t \0
// and \xHH. '#' outside quotes starts a comment; a line ending in '\' continues on the next.
#ifndef _RESOURCE_DESCRIPTION_H
#define _RESOURCE_DESCRIPTION_H

#include <string>
#include <vector>

#include "storage/ResourceArchive.h"

namespace rc {

struct Description {
	std::vector<BPrivate::ResourceItem> items;
	// Every file the resources were read from, for the build's dependency tracking.
	std::vector<std::string> inputs;
};

// Parses text read from descriptionPath; on failure *error reads "file:line: reason".
bool parse_description(const std::string& text, const std::string& descriptionPath,
	Description* out, std::string* error);

} // namespace rc

#endif // _RESOURCE_DESCRIPTION_H
