#include "MountTable.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <set>
#include <sstream>

namespace BPrivate {

namespace {

// mountinfo writes blanks, tabs, newlines and backslashes in paths as \ooo.
std::string
unescape(const std::string& field)
{
	std::string out;
	for (size_t i = 0; i < field.size(); i++) {
		if (field[i] == '\\' && i + 3 < field.size()) {
			const char* digits = field.c_str() + i + 1;
			if (digits[0] >= '0' && digits[0] <= '3' && digits[1] >= '0' && digits[1] <= '7'
				&& digits[2] >= '0' && digits[2] <= '7') {
				out += (char)((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
				i += 3;
				continue;
			}
		}
		out += field[i];
	}
	return out;
}

} // namespace

void
parse_mountinfo(const std::string& text, std::vector<Mount>* mounts)
{
	mounts->clear();
	std::set<dev_t> seen;
	std::istringstream lines(text);
	std::string line;
	while (std::getline(lines, line)) {
		std::istringstream fields(line);
		std::string id, parent, numbers, root, mountPoint, options;
		if (!(fields >> id >> parent >> numbers >> root >> mountPoint >> options))
			continue;
		// Optional fields run up to a lone "-".
		std::string field;
		bool separated = false;
		while (fields >> field) {
			if (field == "-") {
				separated = true;
				break;
			}
		}
		Mount mount;
		if (!separated || !(fields >> mount.fsType >> mount.source))
			continue;
		unsigned major = 0, minor = 0;
		char extra;
		if (sscanf(numbers.c_str(), "%u:%u%c", &major, &minor, &extra) != 2)
			continue;
		mount.device = makedev(major, minor);
		mount.mountPoint = unescape(mountPoint);
		mount.source = unescape(mount.source);
		mount.options = options;
		if (mount.mountPoint.empty() || mount.mountPoint[0] != '/')
			continue;
		if (!seen.insert(mount.device).second)
			continue;
		mounts->push_back(mount);
	}
}

status_t
read_mounts(std::vector<Mount>* mounts)
{
	std::ifstream file("/proc/self/mountinfo");
	if (!file)
		return B_ENTRY_NOT_FOUND;
	std::stringstream text;
	text << file.rdbuf();
	parse_mountinfo(text.str(), mounts);
	return B_OK;
}

status_t
find_mount(dev_t device, Mount* mount)
{
	std::vector<Mount> mounts;
	status_t status = read_mounts(&mounts);
	if (status != B_OK)
		return status;
	for (const Mount& candidate : mounts) {
		if (candidate.device == device) {
			*mount = candidate;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}

} // namespace BPrivate
