// The desktop's user-dirs.dirs text, where Print Screen finds the pictures folder. Whatever
// the lines, the folder found is empty or an absolute path without control bytes.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "interface/WindowPrivate.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string text((const char*)data, size);
	for (const char* home : {"", "/home/someone"}) {
		std::string folder = BPrivate::parse_pictures_folder(text, home);
		if (folder.empty())
			continue;
		if (folder[0] != '/' || folder.find("/..") != std::string::npos)
			abort();
		for (char c : folder) {
			if ((unsigned char)c < 0x20 || c == 0x7f)
				abort();
		}
	}
	return 0;
}
