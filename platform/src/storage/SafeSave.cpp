#include <SafeSave.h>

#include <DataIO.h>
#include <Entry.h>
#include <File.h>

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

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

void
identity_from_stat(const struct stat& st, safe_save_identity* identity)
{
	identity->known = true;
	identity->device = st.st_dev;
	identity->node = st.st_ino;
	identity->size = st.st_size;
	identity->modified = st.st_mtim;
}

bool
same_file(const safe_save_identity& expected, const struct stat& st)
{
	return expected.device == st.st_dev && expected.node == st.st_ino
		&& expected.size == st.st_size && expected.modified.tv_sec == st.st_mtim.tv_sec
		&& expected.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// The file a save of `path` replaces. Links are followed as the kernel's protected_symlinks
// would follow them, which many machines leave off: never a link in a sticky, world-writable
// folder owned by someone other than the saver and the folder's owner. Only the path itself
// may be missing (a new file); a dangling link is an error.
status_t
resolve_for_save(const std::string& path, std::string* out, bool* exists, struct stat* st)
{
	std::string current = path;
	for (int hops = 0; hops < 40; hops++) {
		std::string folder, leaf, realFolder;
		split_path(current, &folder, &leaf);
		status_t status = resolve_links(folder, &realFolder);
		if (status != B_OK)
			return status;
		current = join_path(realFolder, leaf);
		if (lstat(current.c_str(), st) != 0) {
			if (errno == ENOENT && hops == 0) {
				*exists = false;
				*out = current;
				return B_OK;
			}
			return status_for_last_errno();
		}
		if (!S_ISLNK(st->st_mode)) {
			*exists = true;
			*out = current;
			return B_OK;
		}
		struct stat folderStat;
		if (stat(realFolder.c_str(), &folderStat) != 0)
			return status_for_last_errno();
		if ((folderStat.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH)
			&& st->st_uid != geteuid() && st->st_uid != folderStat.st_uid)
			return B_NOT_ALLOWED;
		char target[B_PATH_NAME_LENGTH];
		ssize_t length = readlink(current.c_str(), target, sizeof(target));
		if (length < 0)
			return status_for_last_errno();
		if ((size_t)length >= sizeof(target))
			return B_NAME_TOO_LONG;
		std::string next(target, length);
		if (next.empty())
			return B_ENTRY_NOT_FOUND;
		if (next[0] != '/')
			next = join_path(realFolder, next);
		status = normalize_path(next.c_str(), &current);
		if (status != B_OK)
			return status;
	}
	return B_LINK_LIMIT;
}

const char kTemporaryMark[] = ".save-";
const char kBackupMark[] = ".backup-";

std::string
hidden_prefix(const std::string& leaf)
{
	return "." + leaf.substr(0, 200);
}

// Temporary files and unfinished backup copies of saves of this file that were killed: ours,
// and no longer locked by the save that made them (a running save holds a lock on them).
void
remove_stale_temporaries(const std::string& folder, const std::string& leaf)
{
	DIR* dir = opendir(folder.c_str());
	if (dir == NULL)
		return;
	// A backup copy still under its first name is not whole yet, and the file it copies was
	// not touched; a whole one has been renamed (see save_in_place) and is kept.
	const std::string prefixes[] = {hidden_prefix(leaf) + kTemporaryMark,
		hidden_prefix(leaf) + kBackupMark};
	while (struct dirent* item = readdir(dir)) {
		std::string name = item->d_name;
		// mkostemp() fills in letters and digits only, so a whole copy's "of-" never matches.
		bool ours = false;
		for (const std::string& prefix : prefixes) {
			ours = ours || (name.size() == prefix.size() + 6
				&& name.compare(0, prefix.size(), prefix) == 0
				&& std::all_of(name.begin() + prefix.size(), name.end(),
					[](char c) { return isalnum((unsigned char)c) != 0; }));
		}
		if (!ours)
			continue;
		int fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
		if (fd < 0)
			continue;
		struct stat st;
		if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()
			&& st.st_nlink == 1 && flock(fd, LOCK_EX | LOCK_NB) == 0)
			unlinkat(dirfd(dir), name.c_str(), 0);
		close(fd);
	}
	closedir(dir);
}

// Every extended attribute, POSIX ACLs included; false when one cannot be given to `toFd`.
bool
copy_all_xattrs(int fromFd, int toFd)
{
	ssize_t size = flistxattr(fromFd, NULL, 0);
	if (size < 0)
		return errno == ENOTSUP;
	std::vector<char> names(size + 1);
	size = flistxattr(fromFd, names.data(), names.size());
	if (size < 0)
		return false;
	for (ssize_t at = 0; at < size; at += strlen(names.data() + at) + 1) {
		const char* name = names.data() + at;
		ssize_t length = fgetxattr(fromFd, name, NULL, 0);
		if (length < 0)
			return false;
		std::vector<char> value(length > 0 ? length : 1);
		length = fgetxattr(fromFd, name, value.data(), value.size());
		if (length < 0 || fsetxattr(toFd, name, value.data(), length, 0) != 0)
			return false;
	}
	return true;
}

status_t
write_all_at(int fd, const char* data, size_t length, off_t position)
{
	while (length > 0) {
		ssize_t written = pwrite(fd, data, length, position);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return status_for_last_errno();
		}
		if (written == 0)
			return B_IO_ERROR;
		data += written;
		length -= written;
		position += written;
	}
	return B_OK;
}

// Copies `length` bytes of `from` (from 0) over `to` (from 0).
status_t
copy_content(int from, int to, off_t length)
{
	std::vector<char> block(1 << 20);
	off_t done = 0;
	while (done < length) {
		ssize_t got = pread(from, block.data(), std::min<off_t>(block.size(), length - done), done);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			return status_for_last_errno();
		}
		if (got == 0)
			return B_IO_ERROR;
		status_t status = write_all_at(to, block.data(), got, done);
		if (status != B_OK)
			return status;
		done += got;
	}
	return B_OK;
}

bool
cannot_create_here(int error)
{
	return error == EACCES || error == EPERM || error == EROFS;
}

// The user's own folder for backup copies, under the cache folder; empty when there is none.
std::string
cache_backup_folder(bool create)
{
	std::string cache;
	if (const char* xdg = getenv("XDG_CACHE_HOME"); xdg != NULL && xdg[0] == '/')
		cache = xdg;
	else if (const char* home = getenv("HOME"); home != NULL && home[0] == '/')
		cache = std::string(home) + "/.cache";
	else
		return "";
	std::string own = cache + "/safe-save";
	if (create) {
		mkdir(cache.c_str(), 0700);
		mkdir(own.c_str(), 0700);
	}
	struct stat st;
	if (lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()
		|| (st.st_mode & 0077) != 0)
		return "";
	return own;
}

// A whole backup copy is named after the node it copies, so that it is found again after a
// save was killed, beside the file or in the cache folder.
std::string
whole_backup_name(const std::string& leaf, const struct stat& st)
{
	return hidden_prefix(leaf) + kBackupMark + "of-" + std::to_string((unsigned long long)st.st_dev)
		+ "-" + std::to_string((unsigned long long)st.st_ino);
}

// A backup copy's file: beside the saved one when that folder takes new files, otherwise in a
// folder of the user's own under the cache folder.
int
make_backup_file(const std::string& folder, const std::string& leaf, std::string* path)
{
	*path = join_path(folder, hidden_prefix(leaf) + kBackupMark + "XXXXXX");
	int fd = mkostemp(path->data(), O_CLOEXEC);
	if (fd >= 0 || !cannot_create_here(errno))
		return fd;
	std::string own = cache_backup_folder(true);
	if (own.empty()) {
		errno = EACCES;
		return -1;
	}
	remove_stale_temporaries(own, leaf);
	*path = own + "/" + hidden_prefix(leaf) + kBackupMark + "XXXXXX";
	return mkostemp(path->data(), O_CLOEXEC);
}

// The whole backup copy a killed save in place left of this node, ours and held by no save
// that still runs; empty when there is none.
std::string
find_whole_backup(const std::string& target, const struct stat& st)
{
	std::string folder, leaf;
	split_path(target, &folder, &leaf);
	std::string name = whole_backup_name(leaf, st);
	for (const std::string& place : {folder, cache_backup_folder(false)}) {
		if (place.empty())
			continue;
		std::string backupPath = join_path(place, name);
		int backup = open_retry(backupPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
		if (backup < 0)
			continue;
		struct stat backupStat;
		bool found = fstat(backup, &backupStat) == 0 && S_ISREG(backupStat.st_mode)
			&& backupStat.st_uid == geteuid() && backupStat.st_nlink == 1
			&& flock(backup, LOCK_SH | LOCK_NB) == 0;
		close(backup);
		if (found)
			return backupPath;
	}
	return "";
}

// Puts back the old content of a file whose save in place was killed before it ended: the
// whole backup copy is still there and no save holds it. B_ENTRY_NOT_FOUND when there is none.
status_t
recover_in_place(const std::string& target, const struct stat& st)
{
	std::string folder, leaf;
	split_path(target, &folder, &leaf);
	std::string name = whole_backup_name(leaf, st);
	std::string cache = cache_backup_folder(false);
	for (const std::string& place : {folder, cache}) {
		if (place.empty())
			continue;
		std::string backupPath = join_path(place, name);
		int backup = open_retry(backupPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
		if (backup < 0)
			continue;
		struct stat backupStat;
		if (fstat(backup, &backupStat) != 0 || !S_ISREG(backupStat.st_mode)
			|| backupStat.st_uid != geteuid() || backupStat.st_nlink != 1) {
			close(backup);
			continue;
		}
		if (flock(backup, LOCK_EX | LOCK_NB) != 0) {
			close(backup);
			return B_BUSY;
		}
		int fd = open_retry(target.c_str(), O_RDWR | O_NOFOLLOW);
		struct stat now;
		status_t status = fd < 0 ? status_for_last_errno() : B_OK;
		if (status == B_OK && (fstat(fd, &now) != 0 || now.st_dev != st.st_dev
				|| now.st_ino != st.st_ino))
			status = B_NOT_ALLOWED;
		if (status == B_OK)
			status = copy_content(backup, fd, backupStat.st_size);
		if (status == B_OK && (ftruncate(fd, backupStat.st_size) != 0 || fsync(fd) != 0))
			status = status_for_last_errno();
		if (status == B_OK)
			unlink(backupPath.c_str());
		if (fd >= 0)
			close(fd);
		close(backup);
		return status;
	}
	return B_ENTRY_NOT_FOUND;
}

// Writes the new content over the file itself, keeping its node: its other names, owner,
// ACLs and attributes stay. A backup copy made first puts the old content back if the write
// fails; a save killed in the middle leaves that copy behind for recover_in_place().
status_t
save_in_place(const std::string& target, const struct stat& expected, const char* data,
	size_t length, safe_save_identity* saved)
{
	int fd = open_retry(target.c_str(), O_RDWR | O_NOFOLLOW);
	if (fd < 0)
		return status_for_last_errno();
	struct stat st;
	if (fstat(fd, &st) != 0 || st.st_dev != expected.st_dev || st.st_ino != expected.st_ino
		|| !S_ISREG(st.st_mode)) {
		close(fd);
		return B_NOT_ALLOWED;
	}

	std::string folder, leaf, backupPath;
	split_path(target, &folder, &leaf);
	int backup = make_backup_file(folder, leaf, &backupPath);
	if (backup < 0) {
		status_t error = status_for_last_errno();
		close(fd);
		return error;
	}
	fchmod(backup, 0600);
	flock(backup, LOCK_EX);
	status_t status = copy_content(fd, backup, st.st_size);
	if (status == B_OK && fsync(backup) != 0)
		status = status_for_last_errno();
	// Whole on disk, the copy takes the name a later recovery looks for; from here until it
	// is removed (which ends the save), a killed save can be undone by recover_in_place().
	std::string backupFolder, backupLeaf;
	split_path(backupPath, &backupFolder, &backupLeaf);
	std::string wholePath = join_path(backupFolder, whole_backup_name(leaf, st));
	if (status == B_OK && rename(backupPath.c_str(), wholePath.c_str()) != 0)
		status = status_for_last_errno();
	if (status == B_OK) {
		backupPath = wholePath;
		sync_folder(backupFolder);
	}
	if (status != B_OK) {
		close(backup);
		unlink(backupPath.c_str());
		close(fd);
		return status;
	}

	status = write_all_at(fd, data, length, 0);
	if (status == B_OK && ftruncate(fd, length) != 0)
		status = status_for_last_errno();
	if (status == B_OK && fsync(fd) != 0)
		status = status_for_last_errno();
	safe_save_fault_hook hook = sFaultHook;
	if (status == B_OK && hook != NULL)
		status = hook(backupPath.c_str());

	bool keepBackup = false;
	if (status != B_OK) {
		// The old content fits where it was, so putting it back needs no new space.
		if (copy_content(backup, fd, st.st_size) != B_OK || ftruncate(fd, st.st_size) != 0
			|| fsync(fd) != 0)
			keepBackup = true;
	} else if (saved != NULL && fstat(fd, &st) == 0) {
		identity_from_stat(st, saved);
	}
	close(backup);
	if (!keepBackup)
		unlink(backupPath.c_str());
	close(fd);
	return status;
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
safe_save_identify(const char* path, safe_save_identity* identity)
{
	if (identity == NULL)
		return B_BAD_VALUE;
	identity->known = false;
	std::string target;
	status_t status = normalize_path(path, &target);
	if (status != B_OK)
		return status;
	std::string resolved;
	bool exists;
	struct stat st;
	status = resolve_for_save(target, &resolved, &exists, &st);
	if (status != B_OK)
		return status;
	if (!exists)
		return B_ENTRY_NOT_FOUND;
	identity_from_stat(st, identity);
	return B_OK;
}

bool
safe_save_interrupted(const char* path)
{
	std::string target;
	bool exists;
	struct stat st;
	if (normalize_path(path, &target) != B_OK
		|| resolve_for_save(target, &target, &exists, &st) != B_OK || !exists
		|| !S_ISREG(st.st_mode))
		return false;
	return !find_whole_backup(target, st).empty();
}

status_t
safe_save_recover(const char* path)
{
	std::string target;
	status_t status = normalize_path(path, &target);
	if (status != B_OK)
		return status;
	bool exists;
	struct stat st;
	status = resolve_for_save(target, &target, &exists, &st);
	if (status != B_OK)
		return status;
	if (!exists || !S_ISREG(st.st_mode))
		return B_ENTRY_NOT_FOUND;
	return recover_in_place(target, st);
}

status_t
safe_save_identify(const entry_ref* ref, safe_save_identity* identity)
{
	std::string path;
	status_t status = path_for_ref(ref, &path);
	if (status != B_OK)
		return status;
	return safe_save_identify(path.c_str(), identity);
}

status_t
safe_save_file(const char* path, safe_save_writer writer, void* cookie,
	const safe_save_identity* expected, safe_save_identity* saved)
{
	if (writer == NULL)
		return B_BAD_VALUE;
	std::string target;
	status_t status = normalize_path(path, &target);
	if (status != B_OK)
		return status;

	struct stat st;
	bool exists;
	status = resolve_for_save(target, &target, &exists, &st);
	if (status != B_OK)
		return status;
	if (exists) {
		if (S_ISDIR(st.st_mode))
			return B_IS_A_DIRECTORY;
		if (!S_ISREG(st.st_mode))
			return B_NOT_ALLOWED;
		if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
			return status_for_last_errno();
	}
	if (expected != NULL && expected->known && (!exists || !same_file(*expected, st)))
		return SAFE_SAVE_CHANGED_ON_DISK;

	std::string folder, leaf;
	split_path(target, &folder, &leaf);
	status = check_leaf(leaf);
	if (status != B_OK)
		return status;
	remove_stale_temporaries(folder, leaf);

	// A second name would keep the old text after a rename.
	bool inPlace = exists && st.st_nlink > 1;
	int fd = -1;
	std::string temporary;
	if (!inPlace) {
		temporary = join_path(folder, hidden_prefix(leaf) + kTemporaryMark + "XXXXXX");
		fd = mkostemp(temporary.data(), O_CLOEXEC);
		if (fd < 0) {
			if (!exists || !cannot_create_here(errno))
				return status_for_last_errno();
			inPlace = true;
		} else {
			flock(fd, LOCK_EX);
		}
	}

	auto drop_temporary = [&]() {
		if (fd >= 0) {
			close(fd);
			unlink(temporary.c_str());
			fd = -1;
		}
	};

	if (!inPlace && exists) {
		// The new file must be the old one in all but content, or the file is written in place.
		bool same = true;
		if (st.st_uid != geteuid() || st.st_gid != getegid())
			same = fchown(fd, st.st_uid, st.st_gid) == 0;
		int oldFd = -1;
		if (same) {
			oldFd = open_retry(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
			if (oldFd < 0)
				oldFd = open_retry(target.c_str(), O_PATH | O_NOFOLLOW);
			same = oldFd >= 0;
		}
		if (same) {
			struct stat now;
			same = fstat(oldFd, &now) == 0 && now.st_ino == st.st_ino
				&& now.st_dev == st.st_dev && copy_all_xattrs(oldFd, fd);
		}
		if (oldFd >= 0)
			close(oldFd);
		if (same && fchmod(fd, st.st_mode & 07777) != 0) {
			status = status_for_last_errno();
			drop_temporary();
			return status;
		}
		if (!same) {
			drop_temporary();
			inPlace = true;
		}
	} else if (!inPlace && fchmod(fd, 0666 & ~current_umask()) != 0) {
		status = status_for_last_errno();
		drop_temporary();
		return status;
	}

	if (inPlace) {
		if (writer == write_buffer) {
			Buffer* buffer = (Buffer*)cookie;
			return save_in_place(target, st, (const char*)buffer->data, buffer->length, saved);
		}
		BMallocIO content;
		status = writer(&content, cookie);
		if (status != B_OK)
			return status;
		return save_in_place(target, st, (const char*)content.Buffer(), content.BufferLength(),
			saved);
	}

	{
		BFile out(("/proc/self/fd/" + std::to_string(fd)).c_str(), B_READ_WRITE);
		status = out.InitCheck();
		if (status == B_OK)
			status = writer(&out, cookie);
		if (status != B_OK) {
			drop_temporary();
			return status;
		}
	}
	if (fsync(fd) != 0) {
		status = status_for_last_errno();
		drop_temporary();
		return status;
	}
	safe_save_fault_hook hook = sFaultHook;
	if (hook != NULL && (status = hook(temporary.c_str())) != B_OK) {
		drop_temporary();
		return status;
	}
	if (rename(temporary.c_str(), target.c_str()) != 0) {
		status = status_for_last_errno();
		drop_temporary();
		return status;
	}
	struct stat done;
	if (saved != NULL && fstat(fd, &done) == 0)
		identity_from_stat(done, saved);
	close(fd);
	sync_folder(folder);
	return B_OK;
}

status_t
safe_save_file(const char* path, const void* data, size_t length,
	const safe_save_identity* expected, safe_save_identity* saved)
{
	if (data == NULL && length > 0)
		return B_BAD_VALUE;
	Buffer buffer = {data, length};
	return safe_save_file(path, write_buffer, &buffer, expected, saved);
}

status_t
safe_save_file(const entry_ref* ref, const void* data, size_t length,
	const safe_save_identity* expected, safe_save_identity* saved)
{
	std::string path;
	status_t status = path_for_ref(ref, &path);
	if (status != B_OK)
		return status;
	return safe_save_file(path.c_str(), data, length, expected, saved);
}
