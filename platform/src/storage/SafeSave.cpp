#include <SafeSave.h>

#include <Entry.h>
#include <File.h>

#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Attributes.h"
#include "SafeSavePrivate.h"
#include "StorageUtils.h"

using namespace BPrivate;

namespace {

std::atomic<safe_save_fault_hook> sFaultHook{NULL};

// umask() can only be read by changing it, which would race with other threads.
mode_t
current_umask()
{
	FILE* status = fopen("/proc/self/status", "re");
	if (status == NULL)
		return 022;
	char line[256];
	mode_t mask = 022;
	while (fgets(line, sizeof(line), status) != NULL) {
		unsigned int value;
		if (sscanf(line, "Umask: %o", &value) == 1) {
			mask = value & 0777;
			break;
		}
	}
	fclose(status);
	return mask;
}

struct Buffer {
	const void* data;
	size_t length;
};

status_t
write_buffer(BPositionIO* out, void* cookie)
{
	Buffer* buffer = (Buffer*)cookie;
	return out->WriteExactly(buffer->data, buffer->length);
}

status_t
sync_folder(const std::string& folder)
{
	int fd = open_retry(folder.c_str(), O_RDONLY | O_DIRECTORY);
	if (fd < 0)
		return status_for_last_errno();
	// Some file systems do not sync folders; the rename itself has happened either way.
	fsync(fd);
	close(fd);
	return B_OK;
}

} // namespace

namespace BPrivate {

void
set_safe_save_fault_hook(safe_save_fault_hook hook)
{
	sFaultHook = hook;
}

} // namespace BPrivate

status_t
safe_save_file(const char* path, safe_save_writer writer, void* cookie)
{
	if (writer == NULL)
		return B_BAD_VALUE;
	std::string target;
	status_t status = normalize_path(path, &target);
	if (status != B_OK)
		return status;

	struct stat st;
	bool exists = lstat(target.c_str(), &st) == 0;
	if (!exists && errno != ENOENT)
		return status_for_last_errno();
	if (exists && S_ISLNK(st.st_mode)) {
		std::string resolved;
		status = resolve_links(target, &resolved);
		if (status != B_OK)
			return status;
		target = resolved;
		exists = stat(target.c_str(), &st) == 0;
		if (!exists)
			return status_for_last_errno();
	}
	if (exists) {
		if (S_ISDIR(st.st_mode))
			return B_IS_A_DIRECTORY;
		if (!S_ISREG(st.st_mode))
			return B_NOT_ALLOWED;
		if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
			return status_for_last_errno();
	}

	std::string folder, leaf;
	split_path(target, &folder, &leaf);
	status = check_leaf(leaf);
	if (status != B_OK)
		return status;
	std::string temporary = join_path(folder, "." + leaf.substr(0, 200) + ".save-XXXXXX");
	int fd = mkostemp(temporary.data(), O_CLOEXEC);
	if (fd < 0)
		return status_for_last_errno();

	auto fail = [&](status_t error) {
		close(fd);
		unlink(temporary.c_str());
		return error;
	};

	if (exists) {
		if (st.st_uid != geteuid() || st.st_gid != getegid()) {
			// Only a privileged caller may give the file away; others keep their own.
			if (fchown(fd, st.st_uid, st.st_gid) != 0)
				fchown(fd, (uid_t)-1, st.st_gid);
		}
		if (fchmod(fd, st.st_mode & 07777) != 0)
			return fail(status_for_last_errno());
		int oldFd = open_retry(target.c_str(), O_RDONLY | O_NOFOLLOW);
		if (oldFd < 0)
			oldFd = open_retry(target.c_str(), O_PATH | O_NOFOLLOW);
		if (oldFd >= 0) {
			status = copy_attrs(oldFd, fd);
			close(oldFd);
			if (status != B_OK && status != B_NOT_SUPPORTED)
				return fail(status);
		}
	} else if (fchmod(fd, 0666 & ~current_umask()) != 0) {
		return fail(status_for_last_errno());
	}

	{
		BFile out(("/proc/self/fd/" + std::to_string(fd)).c_str(), B_READ_WRITE);
		status = out.InitCheck();
		if (status == B_OK)
			status = writer(&out, cookie);
		if (status != B_OK)
			return fail(status);
	}
	if (fsync(fd) != 0)
		return fail(status_for_last_errno());
	safe_save_fault_hook hook = sFaultHook;
	if (hook != NULL && (status = hook(temporary.c_str())) != B_OK)
		return fail(status);
	if (rename(temporary.c_str(), target.c_str()) != 0)
		return fail(status_for_last_errno());
	close(fd);
	sync_folder(folder);
	return B_OK;
}

status_t
safe_save_file(const char* path, const void* data, size_t length)
{
	if (data == NULL && length > 0)
		return B_BAD_VALUE;
	Buffer buffer = {data, length};
	return safe_save_file(path, write_buffer, &buffer);
}

status_t
safe_save_file(const entry_ref* ref, const void* data, size_t length)
{
	std::string path;
	status_t status = path_for_ref(ref, &path);
	if (status != B_OK)
		return status;
	return safe_save_file(path.c_str(), data, length);
}
