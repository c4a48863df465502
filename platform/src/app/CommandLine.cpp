#include "CommandLine.h"

#include <stdio.h>

namespace BPrivate {

std::vector<std::string>
process_command_line()
{
	std::vector<std::string> args;
	FILE* file = fopen("/proc/self/cmdline", "re");
	if (file == NULL)
		return args;
	std::string all;
	char buffer[4096];
	size_t length;
	while ((length = fread(buffer, 1, sizeof(buffer), file)) > 0)
		all.append(buffer, length);
	fclose(file);
	size_t start = 0;
	while (start < all.size()) {
		size_t end = all.find('\0', start);
		if (end == std::string::npos)
			end = all.size();
		args.push_back(all.substr(start, end - start));
		start = end + 1;
	}
	return args;
}

} // namespace BPrivate
