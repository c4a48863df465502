// Desktop entry files come from the user's and the system's folders: reading one and
// expanding its Exec line must fail cleanly on anything.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/DesktopEntry.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static std::string path = [] {
		char name[] = "/tmp/desktop-entry-fuzz-XXXXXX";
		int fd = mkstemp(name);
		if (fd >= 0)
			close(fd);
		return std::string(name);
	}();
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		return 0;
	if (size > 0)
		fwrite(data, 1, size, file);
	fclose(file);
	BPrivate::DesktopEntry entry;
	entry.Load(path);
	std::vector<std::vector<std::string>> commands;
	BPrivate::expand_exec_line(entry, {"/tmp/one file", "https://example.org/"}, &commands);
	// The raw bytes as an Exec line too, not only what survived the file parser.
	entry.exec.assign(reinterpret_cast<const char*>(data), size);
	BPrivate::expand_exec_line(entry, {"/tmp/a"}, &commands);
	return 0;
}
