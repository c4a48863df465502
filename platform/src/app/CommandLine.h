// The process's own arguments, as the kernel keeps them.
#ifndef _BE_COMMAND_LINE_H
#define _BE_COMMAND_LINE_H

#include <string>
#include <vector>

namespace BPrivate {

// argv[0] included; empty when /proc cannot be read.
std::vector<std::string> process_command_line();

} // namespace BPrivate

#endif // _BE_COMMAND_LINE_H
