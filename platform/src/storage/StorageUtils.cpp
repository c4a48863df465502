#include "StorageUtils.h"

#include <Entry.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

namespace BPrivate {

status_t
status_for_errno(int error)
{
	switch (error) {
		case 0:
			return B_OK;
		case ENOMEM:
			return B_NO_MEMORY;
		case EIO:
			return B_IO_ERROR;
		case EACCES:
		case EPERM:
			return B_PERMISSION_DENIED;
		case EINVAL:
			return B_BAD_VALUE;
		case EBADF:
			return B_FILE_ERROR;
		case ENOENT:
			return B_ENTRY_NOT_FOUND;
		case EEXIST:
			return B_FILE_EXISTS;
		case ENAMETOOLONG:
			return B_NAME_TOO_LONG;
		case ENOTDIR:
			return B_NOT_A_DIRECTORY;
		case ENOTEMPTY:
			return B_DIRECTORY_NOT_EMPTY;
		case ENOSPC:
		case EDQUOT:
			return B_DEVICE_FULL;
		case EROFS:
			return B_READ_ONLY_DEVICE;
		case EISDIR:
			return B_IS_A_DIRECTORY;
		case EMFILE:
		case ENFILE:
			return B_NO_MORE_FDS;
		case EXDEV:
			return B_CROSS_DEVICE_LINK;
		case ELOOP:
			return B_LINK_LIMIT;
		case EPIPE:
			return B_BUSTED_PIPE;
		case ENOTSUP:
			return B_NOT_SUPPORTED;
		case ENODATA:
			return B_ENTRY_NOT_FOUND;
		case E2BIG: // an attribute value larger than the file system keeps
			return B_DEVICE_FULL;
		case ERANGE:
			return B_BUFFER_OVERFLOW;
		case EBUSY:
		case ETXTBSY:
			return B_BUSY;
		case EINTR:
			return B_INTERRUPTED;
		case EAGAIN:
			return B_WOULD_BLOCK;
		case ETIMEDOUT:
			return B_TIMED_OUT;
		case EFBIG:
			return B_RESULT_NOT_REPRESENTABLE;
		default:
			return B_ERROR;
	}
}

int
errno_for_status(status_t status)
{
	static const int kErrnos[] = {ENOMEM, EIO, EACCES, EINVAL, ENOENT, EEXIST, ENAMETOOLONG,
		ENOTDIR, ENOTEMPTY, ENOSPC, EROFS, EISDIR, EMFILE, EXDEV, ELOOP, EPIPE, ENOTSUP, ERANGE,
		EBUSY, EINTR, EAGAIN, ETIMEDOUT, EFBIG, EBADF};
	if (status == B_OK)
		return 0;
	if (status == B_ENTRY_NOT_FOUND)
		return ENODATA; // what the attribute calls report for a missing attribute
	for (int error : kErrnos) {
		if (status_for_errno(error) == status)
			return error;
	}
	return EIO;
}

status_t
status_for_last_errno()
{
	return status_for_errno(errno);
}

status_t
normalize_path(const char* path, std::string* out)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	std::string full;
	if (path[0] != '/') {
		char cwd[PATH_MAX];
		if (getcwd(cwd, sizeof(cwd)) == NULL)
			return status_for_last_errno();
		full = cwd;
		full += '/';
	}
	full += path;

	std::vector<std::string> parts;
	size_t start = 0;
	while (start <= full.size()) {
		size_t end = full.find('/', start);
		if (end == std::string::npos)
			end = full.size();
		std::string part = full.substr(start, end - start);
		if (part == "..") {
			if (!parts.empty())
				parts.pop_back();
		} else if (!part.empty() && part != ".") {
			parts.push_back(part);
		}
		start = end + 1;
	}
	std::string result;
	for (const std::string& part : parts) {
		result += '/';
		result += part;
	}
	if (result.empty())
		result = "/";
	if (result.size() >= B_PATH_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	*out = result;
	return B_OK;
}

void
split_path(const std::string& path, std::string* folder, std::string* leaf)
{
	if (path == "/") {
		*folder = "/";
		*leaf = ".";
		return;
	}
	size_t slash = path.rfind('/');
	*folder = slash == 0 ? std::string("/") : path.substr(0, slash);
	*leaf = path.substr(slash + 1);
}

std::string
join_path(const std::string& folder, const std::string& leaf)
{
	if (leaf == "." || leaf.empty())
		return folder;
	if (!folder.empty() && folder.back() == '/')
		return folder + leaf;
	return folder + "/" + leaf;
}

status_t
check_leaf(const std::string& leaf)
{
	if (leaf.empty() || leaf.find('/') != std::string::npos)
		return B_BAD_VALUE;
	if (leaf.size() >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	return B_OK;
}

status_t
resolve_links(const std::string& path, std::string* out)
{
	char* resolved = realpath(path.c_str(), NULL);
	if (resolved == NULL)
		return status_for_last_errno();
	*out = resolved;
	free(resolved);
	if (out->size() >= B_PATH_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	return B_OK;
}

status_t
path_for_ref(const entry_ref* ref, std::string* out)
{
	if (ref == NULL || ref->directory_path() == NULL || ref->name == NULL)
		return B_BAD_VALUE;
	std::string leaf = ref->name;
	if (leaf != "." && leaf != ".." && check_leaf(leaf) != B_OK)
		return B_BAD_VALUE;
	std::string joined = join_path(ref->directory_path(), leaf);
	return normalize_path(joined.c_str(), out);
}

int
open_retry(const char* path, int flags, mode_t mode)
{
	int fd;
	do {
		fd = open(path, flags | O_CLOEXEC, mode);
	} while (fd < 0 && errno == EINTR);
	return fd;
}

} // namespace BPrivate
