// The mounted file systems, as /proc/self/mountinfo lists them: one entry per device.
#ifndef _MOUNT_TABLE_H
#define _MOUNT_TABLE_H

#include <SupportDefs.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace BPrivate {

struct Mount {
	dev_t device;
	std::string mountPoint;
	std::string fsType;
	std::string source;
	std::string options;
};

// In mount order; a device mounted twice (a bind mount) appears once, at its first place.
status_t read_mounts(std::vector<Mount>* mounts);
status_t find_mount(dev_t device, Mount* mount);
// Parses mountinfo text; for tests and the fuzzer.
void parse_mountinfo(const std::string& text, std::vector<Mount>* mounts);

} // namespace BPrivate

#endif // _MOUNT_TABLE_H
