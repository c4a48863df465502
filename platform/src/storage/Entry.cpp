#include <Entry.h>

#include <Directory.h>
#include <Path.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StorageUtils.h"

using namespace BPrivate;

BEntry::BEntry()
	: fDirectory(NULL), fName(NULL), fCStatus(B_NO_INIT)
{
}

BEntry::BEntry(const char* path, bool traverse)
	: fDirectory(NULL), fName(NULL), fCStatus(B_NO_INIT)
{
	SetTo(path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse)
	: fDirectory(NULL), fName(NULL), fCStatus(B_NO_INIT)
{
	SetTo(ref, traverse);
}

BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse)
	: fDirectory(NULL), fName(NULL), fCStatus(B_NO_INIT)
{
	SetTo(dir, path, traverse);
}

BEntry::BEntry(const BEntry& other)
	: BStatable(), fDirectory(NULL), fName(NULL), fCStatus(B_NO_INIT)
{
	*this = other;
}

BEntry::~BEntry()
{
	Unset();
}

status_t
BEntry::InitCheck() const
{
	return fCStatus;
}

bool
BEntry::Exists() const
{
	struct stat st;
	return GetStat(&st) == B_OK;
}

status_t
BEntry::SetTo(const char* path, bool traverse)
{
	Unset();
	std::string clean;
	status_t status = normalize_path(path, &clean);
	if (status == B_OK)
		status = _SetPath(clean.c_str(), traverse);
	return fCStatus = status;
}

status_t
BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	Unset();
	std::string path;
	status_t status = path_for_ref(ref, &path);
	if (status == B_OK)
		status = _SetPath(path.c_str(), traverse);
	return fCStatus = status;
}

status_t
BEntry::SetTo(const BDirectory* dir, const char* path, bool traverse)
{
	if (path != NULL && path[0] == '/')
		return SetTo(path, traverse);
	Unset();
	if (dir == NULL || dir->InitCheck() != B_OK || dir->Path() == NULL)
		return fCStatus = B_BAD_VALUE;
	std::string joined = path == NULL ? std::string(dir->Path()) : join_path(dir->Path(), path);
	std::string clean;
	status_t status = normalize_path(joined.c_str(), &clean);
	if (status == B_OK)
		status = _SetPath(clean.c_str(), traverse);
	return fCStatus = status;
}

void
BEntry::Unset()
{
	free(fDirectory);
	free(fName);
	fDirectory = NULL;
	fName = NULL;
	fCStatus = B_NO_INIT;
}

status_t
BEntry::_SetPath(const char* absolutePath, bool traverse)
{
	std::string path = absolutePath;
	if (traverse) {
		struct stat st;
		if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
			std::string target;
			status_t status = resolve_links(path, &target);
			if (status != B_OK)
				return status;
			path = target;
		}
	}
	std::string folder, leaf;
	split_path(path, &folder, &leaf);
	if (leaf != ".") {
		status_t status = check_leaf(leaf);
		if (status != B_OK)
			return status;
	}
	struct stat st;
	if (stat(folder.c_str(), &st) != 0)
		return status_for_last_errno();
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	fDirectory = strdup(folder.c_str());
	fName = strdup(leaf.c_str());
	if (fDirectory == NULL || fName == NULL)
		return B_NO_MEMORY;
	return B_OK;
}

char*
BEntry::_FullPath() const
{
	if (fCStatus != B_OK)
		return NULL;
	return strdup(join_path(fDirectory, fName).c_str());
}

status_t
BEntry::GetStat(struct stat* st) const
{
	if (st == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	std::string path = join_path(fDirectory, fName);
	if (lstat(path.c_str(), st) != 0)
		return status_for_last_errno();
	return B_OK;
}

status_t
BEntry::SetStat(const struct stat& st, uint32 what)
{
	if (fCStatus != B_OK)
		return B_NO_INIT;
	std::string path = join_path(fDirectory, fName);
	int result = 0;
	if (what & B_STAT_SET_MODE)
		result = chmod(path.c_str(), st.st_mode & 07777);
	else if (what & (B_STAT_SET_UID | B_STAT_SET_GID))
		result = lchown(path.c_str(), (what & B_STAT_SET_UID) ? st.st_uid : (uid_t)-1,
			(what & B_STAT_SET_GID) ? st.st_gid : (gid_t)-1);
	else if (what & (B_STAT_SET_MTIME | B_STAT_SET_ATIME)) {
		struct timespec times[2];
		times[0].tv_sec = st.st_atime;
		times[0].tv_nsec = (what & B_STAT_SET_ATIME) ? 0 : UTIME_OMIT;
		times[1].tv_sec = st.st_mtime;
		times[1].tv_nsec = (what & B_STAT_SET_MTIME) ? 0 : UTIME_OMIT;
		result = utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
	}
	return result == 0 ? B_OK : status_for_last_errno();
}

status_t
BEntry::GetRef(entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	entry_ref result;
	status_t status = result.set_directory_path(fDirectory);
	if (status == B_OK)
		status = result.set_name(fName);
	if (status == B_OK)
		*ref = result;
	return status;
}

status_t
BEntry::GetPath(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	return path->SetTo(join_path(fDirectory, fName).c_str());
}

status_t
BEntry::GetParent(BEntry* entry) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	if (strcmp(fName, ".") == 0)
		return B_ENTRY_NOT_FOUND;
	// The folder is known to be a folder, never to be followed as a link.
	return entry->SetTo(fDirectory, false);
}

status_t
BEntry::GetParent(BDirectory* dir) const
{
	if (dir == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	if (strcmp(fName, ".") == 0)
		return B_ENTRY_NOT_FOUND;
	return dir->SetTo(fDirectory);
}

status_t
BEntry::GetName(char* buffer) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK) {
		buffer[0] = '\0';
		return B_NO_INIT;
	}
	const char* name = strcmp(fName, ".") == 0 ? "/" : fName;
	strncpy(buffer, name, B_FILE_NAME_LENGTH - 1);
	buffer[B_FILE_NAME_LENGTH - 1] = '\0';
	return B_OK;
}

status_t
BEntry::Rename(const char* path, bool clobber)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	std::string target;
	status_t status = normalize_path(
		path[0] == '/' ? std::string(path).c_str() : join_path(fDirectory, path).c_str(), &target);
	if (status != B_OK)
		return status;
	std::string source = join_path(fDirectory, fName);
	if (target == source)
		return B_OK;
	int result;
	if (clobber) {
		result = rename(source.c_str(), target.c_str());
	} else {
		result = renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
		if (result != 0 && errno == EINVAL) {
			// A file system without no-replace renames: check, then rename.
			struct stat st;
			if (lstat(target.c_str(), &st) == 0)
				return B_FILE_EXISTS;
			result = rename(source.c_str(), target.c_str());
		}
	}
	if (result != 0)
		return status_for_last_errno();
	BEntry moved;
	status = moved.SetTo(target.c_str(), false);
	if (status == B_OK)
		*this = moved;
	return status;
}

status_t
BEntry::MoveTo(BDirectory* dir, const char* path, bool clobber)
{
	if (dir == NULL || dir->InitCheck() != B_OK || dir->Path() == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	std::string target;
	if (path == NULL)
		target = join_path(dir->Path(), fName);
	else if (path[0] == '/')
		target = path;
	else
		target = join_path(dir->Path(), path);
	return Rename(target.c_str(), clobber);
}

status_t
BEntry::Remove()
{
	if (fCStatus != B_OK)
		return B_NO_INIT;
	std::string path = join_path(fDirectory, fName);
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return status_for_last_errno();
	int result = S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str());
	return result == 0 ? B_OK : status_for_last_errno();
}

bool
BEntry::operator==(const BEntry& other) const
{
	if (fCStatus != B_OK || other.fCStatus != B_OK)
		return fCStatus == other.fCStatus;
	entry_ref a, b;
	if (GetRef(&a) != B_OK || other.GetRef(&b) != B_OK)
		return false;
	return a == b;
}

bool
BEntry::operator!=(const BEntry& other) const
{
	return !(*this == other);
}

BEntry&
BEntry::operator=(const BEntry& other)
{
	if (this == &other)
		return *this;
	Unset();
	fCStatus = other.fCStatus;
	if (other.fDirectory != NULL)
		fDirectory = strdup(other.fDirectory);
	if (other.fName != NULL)
		fName = strdup(other.fName);
	return *this;
}

status_t
get_ref_for_path(const char* path, entry_ref* ref)
{
	if (path == NULL || ref == NULL)
		return B_BAD_VALUE;
	BEntry entry(path);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		return status;
	return entry.GetRef(ref);
}

bool
operator<(const entry_ref& a, const entry_ref& b)
{
	// Consistent with ==: by inode where both have one, by path otherwise.
	bool aKnown = a.device != 0 || a.directory != 0;
	bool bKnown = b.device != 0 || b.directory != 0;
	if (aKnown != bKnown)
		return aKnown;
	if (aKnown) {
		if (a.device != b.device)
			return a.device < b.device;
		if (a.directory != b.directory)
			return a.directory < b.directory;
	} else {
		const char* pa = a.directory_path() != NULL ? a.directory_path() : "";
		const char* pb = b.directory_path() != NULL ? b.directory_path() : "";
		int order = strcmp(pa, pb);
		if (order != 0)
			return order < 0;
	}
	return strcmp(a.name != NULL ? a.name : "", b.name != NULL ? b.name : "") < 0;
}
