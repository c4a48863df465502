// The kernel's mount table text. Whatever the lines, every mount read has an absolute
// mount point and each device appears once.
#include <stdint.h>
#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

#include "storage/volume/MountTable.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<BPrivate::Mount> mounts;
	BPrivate::parse_mountinfo(std::string((const char*)data, size), &mounts);
	std::set<dev_t> devices;
	for (const BPrivate::Mount& mount : mounts) {
		if (mount.mountPoint.empty() || mount.mountPoint[0] != '/')
			abort();
		if (!devices.insert(mount.device).second)
			abort();
	}
	return 0;
}
