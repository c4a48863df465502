#include <Path.h>

#include <Directory.h>
#include <Entry.h>

#include <stdlib.h>
#include <string.h>

#include "StorageUtils.h"

using namespace BPrivate;

BPath::BPath()
	: fName(NULL), fCStatus(B_NO_INIT)
{
}

BPath::BPath(const BPath& other)
	: fName(NULL), fCStatus(B_NO_INIT)
{
	*this = other;
}

BPath::BPath(const entry_ref* ref)
	: fName(NULL), fCStatus(B_NO_INIT)
{
	SetTo(ref);
}

BPath::BPath(const BEntry* entry)
	: fName(NULL), fCStatus(B_NO_INIT)
{
	SetTo(entry);
}

BPath::BPath(const char* dir, const char* leaf, bool normalize)
	: fName(NULL), fCStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize)
	: fName(NULL), fCStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::~BPath()
{
	free(fName);
}

status_t
BPath::InitCheck() const
{
	return fCStatus;
}

status_t
BPath::_Set(const char* path)
{
	char* copy = strdup(path);
	if (copy == NULL)
		return fCStatus = B_NO_MEMORY;
	free(fName);
	fName = copy;
	return fCStatus = B_OK;
}

status_t
BPath::SetTo(const entry_ref* ref)
{
	Unset();
	std::string path;
	status_t status = path_for_ref(ref, &path);
	if (status != B_OK)
		return fCStatus = status;
	return _Set(path.c_str());
}

status_t
BPath::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == NULL)
		return fCStatus = B_BAD_VALUE;
	entry_ref ref;
	status_t status = entry->GetRef(&ref);
	if (status != B_OK)
		return fCStatus = status;
	return SetTo(&ref);
}

status_t
BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
	if (path == NULL || path[0] == '\0' || (leaf != NULL && leaf[0] == '/')) {
		Unset();
		return fCStatus = B_BAD_VALUE;
	}
	std::string joined = path;
	if (leaf != NULL && leaf[0] != '\0')
		joined = join_path(joined, leaf);
	std::string clean;
	status_t status = normalize_path(joined.c_str(), &clean);
	if (status == B_OK && normalize && clean != "/") {
		// Links are resolved in the folder only; the leaf itself need not exist.
		std::string folder, name, resolved;
		split_path(clean, &folder, &name);
		status = resolve_links(folder, &resolved);
		if (status == B_OK)
			clean = join_path(resolved, name);
	}
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return _Set(clean.c_str());
}

status_t
BPath::SetTo(const BDirectory* dir, const char* leaf, bool normalize)
{
	if (dir == NULL || dir->InitCheck() != B_OK || dir->Path() == NULL) {
		Unset();
		return fCStatus = B_BAD_VALUE;
	}
	return SetTo(dir->Path(), leaf, normalize);
}

void
BPath::Unset()
{
	free(fName);
	fName = NULL;
	fCStatus = B_NO_INIT;
}

status_t
BPath::Append(const char* path, bool normalize)
{
	if (fCStatus != B_OK)
		return B_BAD_VALUE;
	if (path == NULL || path[0] == '/')
		return B_BAD_VALUE;
	if (path[0] == '\0')
		return B_OK;
	std::string current = fName;
	return SetTo(current.c_str(), path, normalize);
}

const char*
BPath::Path() const
{
	return fCStatus == B_OK ? fName : NULL;
}

const char*
BPath::Leaf() const
{
	if (fCStatus != B_OK)
		return NULL;
	return strrchr(fName, '/') + 1;
}

status_t
BPath::GetParent(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	if (strcmp(fName, "/") == 0)
		return B_ENTRY_NOT_FOUND;
	std::string folder, leaf;
	split_path(fName, &folder, &leaf);
	return path->SetTo(folder.c_str());
}

bool
BPath::operator==(const BPath& other) const
{
	return *this == other.Path();
}

bool
BPath::operator==(const char* path) const
{
	const char* mine = Path();
	if (mine == NULL || path == NULL)
		return mine == path;
	return strcmp(mine, path) == 0;
}

bool
BPath::operator!=(const BPath& other) const
{
	return !(*this == other);
}

bool
BPath::operator!=(const char* path) const
{
	return !(*this == path);
}

BPath&
BPath::operator=(const BPath& other)
{
	if (this == &other)
		return *this;
	if (other.fCStatus == B_OK)
		_Set(other.fName);
	else {
		Unset();
		fCStatus = other.fCStatus;
	}
	return *this;
}

BPath&
BPath::operator=(const char* path)
{
	if (path == NULL)
		Unset();
	else
		SetTo(path);
	return *this;
}
