#include <Volume.h>

#include <Directory.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <dirent.h>
#include <fstream>
#include <set>
#include <string>

#include "MountTable.h"

using namespace BPrivate;

namespace {

const char* const kNetworkTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs",
	"ceph", "glusterfs", "9p", "fuse.sshfs", "fuse.rclone", "davfs", "fuse.davfs2"};

// Kept in memory or made up by the kernel; everything else keeps its data somewhere.
const char* const kMemoryTypes[] = {"proc", "sysfs", "tmpfs", "ramfs", "devtmpfs", "devpts",
	"cgroup", "cgroup2", "mqueue", "debugfs", "tracefs", "securityfs", "pstore", "bpf",
	"configfs", "fusectl", "hugetlbfs", "autofs", "binfmt_misc", "efivarfs", "nsfs",
	"rpc_pipefs", "selinuxfs"};

bool
is_network(const Mount& mount)
{
	for (const char* type : kNetworkTypes) {
		if (mount.fsType == type)
			return true;
	}
	return false;
}

bool
has_option(const Mount& mount, const char* option)
{
	std::string options = "," + mount.options + ",";
	return options.find(std::string(",") + option + ",") != std::string::npos;
}

bool
read_flag(const std::string& path)
{
	std::ifstream file(path);
	int value = 0;
	return file >> value && value != 0;
}

// The label the system's udev links give the source device, if any.
std::string
label_for(const Mount& mount)
{
	DIR* dir = opendir("/dev/disk/by-label");
	if (dir == NULL)
		return "";
	std::string label;
	char real[PATH_MAX];
	char source[PATH_MAX];
	if (realpath(mount.source.c_str(), source) == NULL) {
		closedir(dir);
		return "";
	}
	while (struct dirent* item = readdir(dir)) {
		if (item->d_name[0] == '.')
			continue;
		std::string link = std::string("/dev/disk/by-label/") + item->d_name;
		if (realpath(link.c_str(), real) != NULL && strcmp(real, source) == 0) {
			// udev writes blanks and specials as \xNN.
			std::string name = item->d_name;
			for (size_t i = 0; i < name.size(); i++) {
				if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size()) {
					char hex[3] = {name[i + 2], name[i + 3], 0};
					label += (char)strtol(hex, NULL, 16);
					i += 3;
				} else
					label += name[i];
			}
			break;
		}
	}
	closedir(dir);
	return label;
}

} // namespace

BVolume::BVolume()
	: fDevice(0), fCStatus(B_NO_INIT)
{
}

BVolume::BVolume(dev_t device)
	: BVolume()
{
	SetTo(device);
}

BVolume::BVolume(const BVolume& other)
	: fDevice(other.fDevice), fCStatus(other.fCStatus)
{
}

BVolume::~BVolume()
{
}

status_t
BVolume::InitCheck() const
{
	return fCStatus;
}

status_t
BVolume::SetTo(dev_t device)
{
	Mount mount;
	fCStatus = find_mount(device, &mount);
	fDevice = fCStatus == B_OK ? device : 0;
	return fCStatus;
}

void
BVolume::Unset()
{
	fDevice = 0;
	fCStatus = B_NO_INIT;
}

dev_t
BVolume::Device() const
{
	return fDevice;
}

status_t
BVolume::GetRootDirectory(BDirectory* directory) const
{
	if (directory == NULL)
		return B_BAD_VALUE;
	Mount mount;
	status_t status = fCStatus == B_OK ? find_mount(fDevice, &mount) : B_NO_INIT;
	if (status != B_OK)
		return status;
	return directory->SetTo(mount.mountPoint.c_str());
}

off_t
BVolume::Capacity() const
{
	Mount mount;
	struct statvfs info;
	if (fCStatus != B_OK || find_mount(fDevice, &mount) != B_OK
		|| statvfs(mount.mountPoint.c_str(), &info) != 0)
		return B_NO_INIT;
	return (off_t)info.f_blocks * info.f_frsize;
}

off_t
BVolume::FreeBytes() const
{
	Mount mount;
	struct statvfs info;
	if (fCStatus != B_OK || find_mount(fDevice, &mount) != B_OK
		|| statvfs(mount.mountPoint.c_str(), &info) != 0)
		return B_NO_INIT;
	return (off_t)info.f_bavail * info.f_frsize;
}

status_t
BVolume::GetName(char* name) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	Mount mount;
	status_t status = fCStatus == B_OK ? find_mount(fDevice, &mount) : B_NO_INIT;
	if (status != B_OK)
		return status;
	std::string label = label_for(mount);
	if (label.empty()) {
		size_t slash = mount.mountPoint.rfind('/');
		label = mount.mountPoint == "/" ? std::string("System")
										: mount.mountPoint.substr(slash + 1);
	}
	strncpy(name, label.c_str(), B_FILE_NAME_LENGTH - 1);
	name[B_FILE_NAME_LENGTH - 1] = '\0';
	return B_OK;
}

status_t
BVolume::SetName(const char*)
{
	return fCStatus == B_OK ? B_NOT_SUPPORTED : B_NO_INIT;
}

status_t
BVolume::GetIcon(BBitmap* icon, icon_size) const
{
	if (icon == NULL)
		return B_BAD_VALUE;
	return fCStatus == B_OK ? B_NOT_SUPPORTED : B_NO_INIT;
}

bool
BVolume::IsRemovable() const
{
	if (fCStatus != B_OK || major(fDevice) == 0)
		return false;
	char path[96];
	// A partition's own folder has no flag; its disk's has.
	snprintf(path, sizeof(path), "/sys/dev/block/%u:%u/removable", major(fDevice),
		minor(fDevice));
	if (access(path, R_OK) == 0)
		return read_flag(path);
	snprintf(path, sizeof(path), "/sys/dev/block/%u:%u/../removable", major(fDevice),
		minor(fDevice));
	return read_flag(path);
}

bool
BVolume::IsReadOnly() const
{
	Mount mount;
	if (fCStatus != B_OK || find_mount(fDevice, &mount) != B_OK)
		return false;
	return has_option(mount, "ro");
}

bool
BVolume::IsPersistent() const
{
	Mount mount;
	if (fCStatus != B_OK || find_mount(fDevice, &mount) != B_OK)
		return false;
	for (const char* type : kMemoryTypes) {
		if (mount.fsType == type)
			return false;
	}
	return true;
}

bool
BVolume::IsShared() const
{
	Mount mount;
	if (fCStatus != B_OK || find_mount(fDevice, &mount) != B_OK)
		return false;
	return is_network(mount);
}

bool
BVolume::KnowsAttr() const
{
	Mount mount;
	if (fCStatus != B_OK || find_mount(fDevice, &mount) != B_OK)
		return false;
	// A file system without user attributes says so for any name.
	errno = 0;
	if (getxattr(mount.mountPoint.c_str(), "user.kelm.probe", NULL, 0) >= 0)
		return true;
	return errno != ENOTSUP && errno != EOPNOTSUPP;
}

bool
BVolume::KnowsMime() const
{
	return KnowsAttr();
}

bool
BVolume::KnowsQuery() const
{
	return fCStatus == B_OK;
}

bool
BVolume::operator==(const BVolume& other) const
{
	return fDevice == other.fDevice && (fCStatus == B_OK) == (other.fCStatus == B_OK);
}

bool
BVolume::operator!=(const BVolume& other) const
{
	return !(*this == other);
}

BVolume&
BVolume::operator=(const BVolume& other)
{
	fDevice = other.fDevice;
	fCStatus = other.fCStatus;
	return *this;
}
