#include <Directory.h>

#include <File.h>
#include <Path.h>
#include <SymLink.h>

#include <stddef.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StorageUtils.h"

using namespace BPrivate;

BDirectory::BDirectory()
	: fPath(NULL), fIterator(NULL)
{
}

BDirectory::BDirectory(const entry_ref* ref)
	: BDirectory()
{
	SetTo(ref);
}

BDirectory::BDirectory(const node_ref* ref)
	: BDirectory()
{
	SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry)
	: BDirectory()
{
	SetTo(entry);
}

BDirectory::BDirectory(const char* path)
	: BDirectory()
{
	SetTo(path);
}

BDirectory::BDirectory(const BDirectory* dir, const char* path)
	: BDirectory()
{
	SetTo(dir, path);
}

BDirectory::BDirectory(const BDirectory& other)
	: BNode(), fPath(NULL), fIterator(NULL)
{
	*this = other;
}

BDirectory::~BDirectory()
{
	Unset();
}

status_t
BDirectory::_OpenFolder(const char* path)
{
	Unset();
	std::string clean;
	status_t status = normalize_path(path, &clean);
	if (status != B_OK)
		return fCStatus = status;
	status = _SetTo(clean.c_str(), O_RDONLY | O_DIRECTORY);
	if (status != B_OK)
		return status;
	fPath = strdup(clean.c_str());
	if (fPath == NULL) {
		Unset();
		return fCStatus = B_NO_MEMORY;
	}
	return B_OK;
}

status_t
BDirectory::SetTo(const entry_ref* ref)
{
	std::string path;
	status_t status = path_for_ref(ref, &path);
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return _OpenFolder(path.c_str());
}

status_t
BDirectory::SetTo(const node_ref* ref)
{
	if (ref == NULL) {
		Unset();
		return fCStatus = B_BAD_VALUE;
	}
	// Folders are found by inode among those this process has named.
	entry_ref folder(ref->device, ref->node, ".");
	if (folder.directory_path() == NULL) {
		Unset();
		return fCStatus = B_ENTRY_NOT_FOUND;
	}
	return _OpenFolder(folder.directory_path());
}

status_t
BDirectory::SetTo(const BEntry* entry)
{
	entry_ref ref;
	status_t status = entry != NULL ? entry->GetRef(&ref) : B_BAD_VALUE;
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return SetTo(&ref);
}

status_t
BDirectory::SetTo(const char* path)
{
	return _OpenFolder(path);
}

status_t
BDirectory::SetTo(const BDirectory* dir, const char* path)
{
	std::string child;
	status_t status = dir != NULL ? dir->_Child(path, &child) : B_BAD_VALUE;
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return _OpenFolder(child.c_str());
}

void
BDirectory::Unset()
{
	_CloseIterator();
	free(fPath);
	fPath = NULL;
	BNode::Unset();
}

void
BDirectory::_CloseIterator()
{
	if (fIterator != NULL)
		closedir((DIR*)fIterator);
	fIterator = NULL;
}

status_t
BDirectory::_Child(const char* path, std::string* out) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (path[0] == '/')
		return normalize_path(path, out);
	if (fCStatus != B_OK || fPath == NULL)
		return B_NO_INIT;
	return normalize_path(join_path(fPath, path).c_str(), out);
}

status_t
BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	return entry->SetTo(fPath);
}

bool
BDirectory::IsRootDirectory() const
{
	return fCStatus == B_OK && strcmp(fPath, "/") == 0;
}

status_t
BDirectory::FindEntry(const char* path, BEntry* entry, bool traverse) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	std::string child;
	status_t status = _Child(path, &child);
	if (status == B_OK)
		status = entry->SetTo(child.c_str(), traverse);
	if (status == B_OK && !entry->Exists())
		status = B_ENTRY_NOT_FOUND;
	if (status != B_OK)
		entry->Unset();
	return status;
}

bool
BDirectory::Contains(const char* path, int32 nodeFlags) const
{
	std::string child;
	if (fCStatus != B_OK || _Child(path, &child) != B_OK)
		return false;
	struct stat st;
	if (lstat(child.c_str(), &st) != 0)
		return false;
	if (path[0] == '/') {
		// An absolute path must lie inside this folder.
		std::string prefix = strcmp(fPath, "/") == 0 ? std::string("/") : std::string(fPath) + "/";
		if (child.compare(0, prefix.size(), prefix) != 0)
			return false;
	}
	int32 flavor = S_ISDIR(st.st_mode) ? B_DIRECTORY_NODE
		: S_ISLNK(st.st_mode)          ? B_SYMLINK_NODE
									   : B_FILE_NODE;
	return (flavor & nodeFlags) != 0;
}

bool
BDirectory::Contains(const BEntry* entry, int32 nodeFlags) const
{
	BPath path;
	if (entry == NULL || entry->GetPath(&path) != B_OK)
		return false;
	return Contains(path.Path(), nodeFlags);
}

status_t
BDirectory::GetStatFor(const char* path, struct stat* st) const
{
	if (st == NULL)
		return B_BAD_VALUE;
	std::string child;
	status_t status = _Child(path, &child);
	if (status != B_OK)
		return status;
	return lstat(child.c_str(), st) == 0 ? B_OK : status_for_last_errno();
}

status_t
BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	status_t status = _OpenIterator();
	if (status != B_OK)
		return status;
	for (;;) {
		errno = 0;
		struct dirent* item = readdir((DIR*)fIterator);
		if (item == NULL) {
			entry->Unset();
			return errno != 0 ? status_for_last_errno() : B_ENTRY_NOT_FOUND;
		}
		if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
			continue;
		return entry->SetTo(join_path(fPath, item->d_name).c_str(), traverse);
	}
}

status_t
BDirectory::_OpenIterator()
{
	if (fIterator != NULL)
		return B_OK;
	int fd = openat(fFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return status_for_last_errno();
	fIterator = fdopendir(fd);
	if (fIterator == NULL) {
		status_t status = status_for_last_errno();
		close(fd);
		return status;
	}
	return B_OK;
}

int32
BDirectory::GetNextDirents(struct dirent* buffer, size_t length, int32 count)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	status_t status = _OpenIterator();
	if (status != B_OK)
		return status;
	DIR* dir = (DIR*)fIterator;
	char* out = (char*)buffer;
	size_t used = 0;
	int32 read = 0;
	while (read < count) {
		long position = telldir(dir);
		errno = 0;
		struct dirent* item = readdir(dir);
		if (item == NULL) {
			if (errno != 0 && read == 0)
				return status_for_last_errno();
			break;
		}
		size_t nameLength = strlen(item->d_name);
		size_t record = offsetof(struct dirent, d_name) + nameLength + 1;
		record = (record + alignof(struct dirent) - 1) & ~(alignof(struct dirent) - 1);
		if (used + record > length) {
			// Left for the next call.
			seekdir(dir, position);
			if (read == 0)
				return B_BUFFER_OVERFLOW;
			break;
		}
		struct dirent* copy = (struct dirent*)(out + used);
		copy->d_ino = item->d_ino;
		copy->d_off = item->d_off;
		copy->d_type = item->d_type;
		copy->d_reclen = (unsigned short)record;
		memcpy(copy->d_name, item->d_name, nameLength + 1);
		used += record;
		read++;
	}
	return read;
}

status_t
BDirectory::GetNextRef(entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	BEntry entry;
	status_t status = GetNextEntry(&entry);
	if (status != B_OK)
		return status;
	return entry.GetRef(ref);
}

status_t
BDirectory::Rewind()
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	if (fIterator != NULL)
		rewinddir((DIR*)fIterator);
	return B_OK;
}

int32
BDirectory::CountEntries()
{
	return static_cast<const BDirectory*>(this)->CountEntries();
}

int32
BDirectory::CountEntries() const
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	int fd = openat(fFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return status_for_last_errno();
	DIR* dir = fdopendir(fd);
	if (dir == NULL) {
		close(fd);
		return status_for_last_errno();
	}
	int32 count = 0;
	while (struct dirent* item = readdir(dir)) {
		if (strcmp(item->d_name, ".") != 0 && strcmp(item->d_name, "..") != 0)
			count++;
	}
	closedir(dir);
	return count;
}

status_t
BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
	std::string child;
	status_t status = _Child(path, &child);
	if (status != B_OK)
		return status;
	uint32 mode = B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE | (failIfExists ? B_FAIL_IF_EXISTS : 0);
	BFile local;
	BFile* target = file != NULL ? file : &local;
	return target->SetTo(child.c_str(), mode);
}

status_t
BDirectory::CreateDirectory(const char* path, BDirectory* dir)
{
	std::string child;
	status_t status = _Child(path, &child);
	if (status != B_OK)
		return status;
	if (mkdir(child.c_str(), 0777) != 0)
		return status_for_last_errno();
	if (dir != NULL)
		return dir->SetTo(child.c_str());
	return B_OK;
}

status_t
BDirectory::CreateSymLink(const char* path, const char* linkToPath, BSymLink* link)
{
	if (linkToPath == NULL || linkToPath[0] == '\0')
		return B_BAD_VALUE;
	std::string child;
	status_t status = _Child(path, &child);
	if (status != B_OK)
		return status;
	if (symlink(linkToPath, child.c_str()) != 0)
		return status_for_last_errno();
	if (link != NULL)
		return link->SetTo(child.c_str());
	return B_OK;
}

BDirectory&
BDirectory::operator=(const BDirectory& other)
{
	if (this == &other)
		return *this;
	if (other.fCStatus == B_OK)
		_OpenFolder(other.fPath);
	else {
		Unset();
		fCStatus = other.fCStatus;
	}
	return *this;
}

status_t
create_directory(const char* path, mode_t mode)
{
	std::string clean;
	status_t status = normalize_path(path, &clean);
	if (status != B_OK)
		return status;
	size_t position = 1;
	while (position <= clean.size()) {
		size_t end = clean.find('/', position);
		if (end == std::string::npos)
			end = clean.size();
		std::string prefix = clean.substr(0, end);
		if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
			return status_for_last_errno();
		position = end + 1;
	}
	struct stat st;
	if (stat(clean.c_str(), &st) != 0)
		return status_for_last_errno();
	return S_ISDIR(st.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}
