#include "RefPath.h"

#include <sys/stat.h>

#include <cstdlib>

namespace BPrivate {

status_t
ref_from_path(const char* path, entry_ref* ref)
{
	if (path == NULL || path[0] == '\0' || ref == NULL)
		return B_BAD_VALUE;
	char* absolute = realpath(path, NULL);
	if (absolute == NULL)
		return B_ENTRY_NOT_FOUND;
	std::string full(absolute);
	free(absolute);
	if (full == "/")
		return B_BAD_VALUE;
	size_t slash = full.rfind('/');
	std::string folder = slash == 0 ? "/" : full.substr(0, slash);
	std::string leaf = full.substr(slash + 1);
	struct stat info;
	if (stat(folder.c_str(), &info) != 0)
		return B_ENTRY_NOT_FOUND;
	entry_ref result(info.st_dev, info.st_ino, leaf.c_str());
	status_t status = result.set_directory_path(folder.c_str());
	if (status != B_OK)
		return status;
	*ref = result;
	return B_OK;
}

std::string
path_from_ref(const entry_ref& ref)
{
	const char* folder = ref.directory_path();
	if (folder == NULL || folder[0] != '/' || ref.name == NULL || ref.name[0] == '\0')
		return "";
	std::string path = folder;
	if (path.back() != '/')
		path += '/';
	return path + ref.name;
}

} // namespace BPrivate
