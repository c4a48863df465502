#include <SymLink.h>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "StorageUtils.h"

using namespace BPrivate;

BSymLink::BSymLink()
	: fPath(NULL)
{
}

BSymLink::BSymLink(const entry_ref* ref)
	: BSymLink()
{
	SetTo(ref);
}

BSymLink::BSymLink(const BEntry* entry)
	: BSymLink()
{
	SetTo(entry);
}

BSymLink::BSymLink(const char* path)
	: BSymLink()
{
	SetTo(path);
}

BSymLink::BSymLink(const BDirectory* dir, const char* path)
	: BSymLink()
{
	SetTo(dir, path);
}

BSymLink::BSymLink(const BSymLink& other)
	: BNode(), fPath(NULL)
{
	*this = other;
}

BSymLink::~BSymLink()
{
	free(fPath);
}

status_t
BSymLink::_Open(const char* path)
{
	free(fPath);
	fPath = NULL;
	std::string clean;
	status_t status = normalize_path(path, &clean);
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	// O_PATH with O_NOFOLLOW opens the link itself.
	status = _SetTo(clean.c_str(), O_PATH | O_NOFOLLOW);
	if (status == B_OK)
		fPath = strdup(clean.c_str());
	return status;
}

status_t
BSymLink::SetTo(const entry_ref* ref)
{
	std::string path;
	status_t status = path_for_ref(ref, &path);
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return _Open(path.c_str());
}

status_t
BSymLink::SetTo(const BEntry* entry)
{
	BPath path;
	status_t status = entry != NULL ? entry->GetPath(&path) : B_BAD_VALUE;
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return _Open(path.Path());
}

status_t
BSymLink::SetTo(const char* path)
{
	if (path == NULL) {
		Unset();
		return fCStatus = B_BAD_VALUE;
	}
	return _Open(path);
}

status_t
BSymLink::SetTo(const BDirectory* dir, const char* path)
{
	if (dir == NULL || path == NULL || dir->InitCheck() != B_OK) {
		Unset();
		return fCStatus = B_BAD_VALUE;
	}
	if (path[0] == '/')
		return _Open(path);
	return _Open(join_path(dir->Path(), path).c_str());
}

ssize_t
BSymLink::ReadLink(char* buffer, size_t size)
{
	if (buffer == NULL || size == 0)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	char target[B_PATH_NAME_LENGTH * 4];
	ssize_t length = readlinkat(fFd, "", target, sizeof(target));
	if (length < 0)
		return errno == ENOENT || errno == EINVAL ? B_BAD_VALUE : status_for_last_errno();
	size_t copied = (size_t)length < size - 1 ? (size_t)length : size - 1;
	memcpy(buffer, target, copied);
	buffer[copied] = '\0';
	return length;
}

ssize_t
BSymLink::MakeLinkedPath(const char* dirPath, BPath* path)
{
	if (dirPath == NULL || path == NULL)
		return B_BAD_VALUE;
	char target[B_PATH_NAME_LENGTH];
	ssize_t length = ReadLink(target, sizeof(target));
	if (length < 0)
		return length;
	if ((size_t)length >= sizeof(target))
		return B_NAME_TOO_LONG;
	status_t status = target[0] == '/' ? path->SetTo(target) : path->SetTo(dirPath, target);
	if (status != B_OK)
		return status;
	return strlen(path->Path());
}

ssize_t
BSymLink::MakeLinkedPath(const BDirectory* dir, BPath* path)
{
	if (dir == NULL || dir->InitCheck() != B_OK)
		return B_BAD_VALUE;
	return MakeLinkedPath(dir->Path(), path);
}

bool
BSymLink::IsAbsolute()
{
	char target[B_PATH_NAME_LENGTH];
	return ReadLink(target, sizeof(target)) > 0 && target[0] == '/';
}

BSymLink&
BSymLink::operator=(const BSymLink& other)
{
	if (this == &other)
		return *this;
	if (other.fCStatus == B_OK && other.fPath != NULL)
		_Open(other.fPath);
	else {
		Unset();
		free(fPath);
		fPath = NULL;
		fCStatus = other.fCStatus;
	}
	return *this;
}
