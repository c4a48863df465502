#include "NodePaths.h"

#include <Entry.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

namespace BPrivate {

namespace {

const size_t kMaxNodes = 16384;

std::mutex sLock;
std::map<std::pair<dev_t, ino_t>, std::string>* sPaths;

} // namespace

void
remember_node_path(dev_t device, ino_t node, const std::string& path)
{
	if (path.empty() || path[0] != '/')
		return;
	std::lock_guard<std::mutex> lock(sLock);
	if (sPaths == NULL)
		sPaths = new std::map<std::pair<dev_t, ino_t>, std::string>;
	if (sPaths->size() >= kMaxNodes)
		sPaths->clear();
	(*sPaths)[{device, node}] = path;
}

status_t
find_registered_node_path(dev_t device, ino_t node, std::string* path)
{
	std::string found;
	{
		std::lock_guard<std::mutex> lock(sLock);
		if (sPaths != NULL) {
			auto it = sPaths->find({device, node});
			if (it != sPaths->end())
				found = it->second;
		}
	}
	struct stat st;
	if (!found.empty() && lstat(found.c_str(), &st) == 0 && st.st_dev == device
		&& st.st_ino == node) {
		*path = found;
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}

status_t
find_node_path(dev_t device, ino_t node, std::string* path)
{
	if (find_registered_node_path(device, node, path) == B_OK)
		return B_OK;
	// Folders named by entry_refs are known there.
	entry_ref folder(device, node, ".");
	if (folder.directory_path() != NULL) {
		*path = folder.directory_path();
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}

status_t
path_for_fd(int fd, std::string* path)
{
	char link[64];
	snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
	char buffer[4096];
	ssize_t length = readlink(link, buffer, sizeof(buffer) - 1);
	if (length <= 0 || buffer[0] != '/')
		return B_ENTRY_NOT_FOUND;
	buffer[length] = '\0';
	struct stat st;
	if (fstat(fd, &st) != 0 || st.st_nlink == 0)
		return B_ENTRY_NOT_FOUND;
	*path = buffer;
	return B_OK;
}

} // namespace BPrivate
