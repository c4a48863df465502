// Resource archives come from executables and archive files on disk.
#include <File.h>
#include <Resources.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "storage/ResourceArchive.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<BPrivate::ResourceItem> items;
	if (BPrivate::parse_resource_archive(data, size, &items) == B_OK) {
		// An accepted archive is canonical: building it again gives the same bytes.
		std::string again;
		if (BPrivate::build_resource_archive(items, &again) != B_OK || again.size() != size
			|| memcmp(again.data(), data, size) != 0)
			__builtin_trap();
	}

	// The same bytes as a whole file, which also exercises the trailer of executables.
	int fd = memfd_create("resources-fuzz", MFD_CLOEXEC);
	if (fd < 0)
		return 0;
	if (write(fd, data, size) == (ssize_t)size) {
		char path[64];
		snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
		BResources resources(path);
		if (resources.InitCheck() == B_OK) {
			type_code type;
			int32 id;
			const char* name;
			size_t length;
			for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &length); i++) {
				size_t loaded;
				if (resources.LoadResource(type, id, &loaded) == NULL || loaded != length)
					__builtin_trap();
			}
		}
	}
	close(fd);
	return 0;
}
