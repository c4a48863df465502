#include <Resources.h>

#include <Entry.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "ResourceArchive.h"
#include "StorageUtils.h"

using namespace BPrivate;

struct BResources::Data {
	// Entries are held by pointer so that loaded data stays put while others are added.
	std::vector<std::unique_ptr<ResourceItem>> items;
	bool dirty = false;

	ResourceItem* Find(type_code type, int32 id)
	{
		for (auto& item : items) {
			if (item->type == type && item->id == id)
				return item.get();
		}
		return NULL;
	}

	ResourceItem* Find(type_code type, const char* name)
	{
		if (name == NULL)
			return NULL;
		for (auto& item : items) {
			if (item->type == type && item->name == name)
				return item.get();
		}
		return NULL;
	}

	ResourceItem* FindData(const void* data)
	{
		for (auto& item : items) {
			if (item->data.data() == data)
				return item.get();
		}
		return NULL;
	}
};

BResources::BResources()
	: fData(NULL), fCStatus(B_NO_INIT)
{
}

BResources::BResources(const BFile* file, bool clobber)
	: fData(NULL), fCStatus(B_NO_INIT)
{
	SetTo(file, clobber);
}

BResources::BResources(const char* path, bool clobber)
	: fData(NULL), fCStatus(B_NO_INIT)
{
	SetTo(path, clobber);
}

BResources::BResources(const entry_ref* ref, bool clobber)
	: fData(NULL), fCStatus(B_NO_INIT)
{
	SetTo(ref, clobber);
}

BResources::~BResources()
{
	Unset();
}

status_t
BResources::_Load(int fd, bool clobber)
{
	fData = new Data;
	if (clobber) {
		fData->dirty = true;
		return B_OK;
	}
	off_t offset;
	size_t size;
	bool appended;
	status_t status = locate_resource_archive(fd, &offset, &size, &appended);
	if (status == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (status != B_OK)
		return status;
	std::string bytes(size, '\0');
	size_t done = 0;
	while (done < size) {
		ssize_t got = pread(fd, bytes.data() + done, size - done, offset + done);
		if (got < 0)
			return status_for_last_errno();
		if (got == 0)
			return B_BAD_DATA;
		done += got;
	}
	std::vector<ResourceItem> items;
	status = parse_resource_archive(bytes.data(), bytes.size(), &items);
	if (status != B_OK)
		return status;
	for (ResourceItem& item : items)
		fData->items.push_back(std::make_unique<ResourceItem>(std::move(item)));
	return B_OK;
}

status_t
BResources::SetTo(const BFile* file, bool clobber)
{
	Unset();
	if (file == NULL || file->InitCheck() != B_OK)
		return fCStatus = B_BAD_VALUE;
	fFile = *file;
	if (fFile.InitCheck() != B_OK)
		return fCStatus = fFile.InitCheck();
	int fd = fFile.Dup();
	if (fd < 0)
		return fCStatus = status_for_last_errno();
	status_t status = _Load(fd, clobber);
	close(fd);
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return fCStatus = B_OK;
}

status_t
BResources::SetTo(const char* path, bool clobber)
{
	BFile file(path, clobber ? B_READ_WRITE : B_READ_ONLY);
	if (file.InitCheck() != B_OK) {
		Unset();
		return fCStatus = file.InitCheck();
	}
	return SetTo(&file, clobber);
}

status_t
BResources::SetTo(const entry_ref* ref, bool clobber)
{
	std::string path;
	status_t status = path_for_ref(ref, &path);
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return SetTo(path.c_str(), clobber);
}

void
BResources::Unset()
{
	if (fData != NULL && fData->dirty && fFile.IsWritable())
		Sync();
	delete fData;
	fData = NULL;
	fFile.Unset();
	fCStatus = B_NO_INIT;
}

status_t
BResources::InitCheck() const
{
	return fCStatus;
}

const BFile&
BResources::File() const
{
	return fFile;
}

const void*
BResources::LoadResource(type_code type, int32 id, size_t* outSize)
{
	ResourceItem* item = fData != NULL ? fData->Find(type, id) : NULL;
	if (item == NULL)
		return NULL;
	if (outSize != NULL)
		*outSize = item->data.size();
	return item->data.data();
}

const void*
BResources::LoadResource(type_code type, const char* name, size_t* outSize)
{
	ResourceItem* item = fData != NULL ? fData->Find(type, name) : NULL;
	if (item == NULL)
		return NULL;
	if (outSize != NULL)
		*outSize = item->data.size();
	return item->data.data();
}

status_t
BResources::PreloadResourceType(type_code)
{
	return fCStatus;
}

status_t
BResources::Sync()
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (!fData->dirty)
		return B_OK;
	if (!fFile.IsWritable())
		return B_NOT_ALLOWED;
	std::vector<ResourceItem> items;
	for (auto& item : fData->items)
		items.push_back(*item);
	std::string archive;
	status_t status = build_resource_archive(items, &archive);
	if (status != B_OK)
		return status;
	int fd = fFile.Dup();
	if (fd < 0)
		return status_for_last_errno();
	status = write_resource_archive(fd, archive);
	close(fd);
	if (status == B_OK)
		fData->dirty = false;
	return status;
}

status_t
BResources::MergeFrom(BFile* fromFile)
{
	if (fCStatus != B_OK)
		return fCStatus;
	BResources other(fromFile);
	if (other.InitCheck() != B_OK)
		return other.InitCheck();
	for (auto& item : other.fData->items) {
		status_t status = AddResource(item->type, item->id, item->data.data(), item->data.size(),
			item->name.c_str());
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

status_t
BResources::WriteTo(BFile* file)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (file == NULL || file->InitCheck() != B_OK)
		return B_BAD_VALUE;
	BFile target(*file);
	if (target.InitCheck() != B_OK)
		return target.InitCheck();
	fFile = target;
	fData->dirty = true;
	return Sync();
}

status_t
BResources::AddResource(type_code type, int32 id, const void* data, size_t length,
	const char* name)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (data == NULL && length > 0)
		return B_BAD_VALUE;
	if (name != NULL && strlen(name) >= B_ATTR_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	auto item = std::make_unique<ResourceItem>();
	item->type = type;
	item->id = id;
	item->name = name != NULL ? name : "";
	item->data.assign((const char*)data, length);
	for (auto& existing : fData->items) {
		if (existing->type == type && existing->id == id) {
			existing = std::move(item);
			fData->dirty = true;
			return B_OK;
		}
	}
	fData->items.push_back(std::move(item));
	fData->dirty = true;
	return B_OK;
}

bool
BResources::HasResource(type_code type, int32 id)
{
	return fData != NULL && fData->Find(type, id) != NULL;
}

bool
BResources::HasResource(type_code type, const char* name)
{
	return fData != NULL && fData->Find(type, name) != NULL;
}

namespace {

void
report(const ResourceItem* item, type_code* type, int32* id, const char** name, size_t* length)
{
	if (type != NULL)
		*type = item->type;
	if (id != NULL)
		*id = item->id;
	if (name != NULL)
		*name = item->name.c_str();
	if (length != NULL)
		*length = item->data.size();
}

} // namespace

bool
BResources::GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
	const char** nameFound, size_t* lengthFound)
{
	if (fData == NULL || byIndex < 0 || (size_t)byIndex >= fData->items.size())
		return false;
	report(fData->items[byIndex].get(), typeFound, idFound, nameFound, lengthFound);
	return true;
}

bool
BResources::GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
	const char** nameFound, size_t* lengthFound)
{
	if (fData == NULL || andIndex < 0)
		return false;
	int32 index = 0;
	for (auto& item : fData->items) {
		if (item->type != byType)
			continue;
		if (index++ == andIndex) {
			report(item.get(), NULL, idFound, nameFound, lengthFound);
			return true;
		}
	}
	return false;
}

bool
BResources::GetResourceInfo(type_code byType, int32 andID, const char** nameFound,
	size_t* lengthFound)
{
	ResourceItem* item = fData != NULL ? fData->Find(byType, andID) : NULL;
	if (item == NULL)
		return false;
	report(item, NULL, NULL, nameFound, lengthFound);
	return true;
}

bool
BResources::GetResourceInfo(type_code byType, const char* andName, int32* idFound,
	size_t* lengthFound)
{
	ResourceItem* item = fData != NULL ? fData->Find(byType, andName) : NULL;
	if (item == NULL)
		return false;
	report(item, NULL, idFound, NULL, lengthFound);
	return true;
}

bool
BResources::GetResourceInfo(const void* byPointer, type_code* typeFound, int32* idFound,
	size_t* lengthFound, const char** nameFound)
{
	ResourceItem* item = fData != NULL ? fData->FindData(byPointer) : NULL;
	if (item == NULL)
		return false;
	report(item, typeFound, idFound, nameFound, lengthFound);
	return true;
}

status_t
BResources::RemoveResource(const void* resource)
{
	if (fCStatus != B_OK)
		return fCStatus;
	for (auto it = fData->items.begin(); it != fData->items.end(); ++it) {
		if ((*it)->data.data() == resource) {
			fData->items.erase(it);
			fData->dirty = true;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}

status_t
BResources::RemoveResource(type_code type, int32 id)
{
	if (fCStatus != B_OK)
		return fCStatus;
	for (auto it = fData->items.begin(); it != fData->items.end(); ++it) {
		if ((*it)->type == type && (*it)->id == id) {
			fData->items.erase(it);
			fData->dirty = true;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}

status_t
BResources::WriteResource(type_code type, int32 id, const void* data, off_t offset,
	size_t length)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (offset < 0 || (data == NULL && length > 0))
		return B_BAD_VALUE;
	ResourceItem* item = fData->Find(type, id);
	if (item == NULL)
		return B_BAD_VALUE;
	if (item->data.size() < (size_t)offset + length)
		item->data.resize((size_t)offset + length, '\0');
	memcpy(item->data.data() + offset, data, length);
	fData->dirty = true;
	return B_OK;
}

status_t
BResources::ReadResource(type_code type, int32 id, void* data, off_t offset, size_t length)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (offset < 0 || (data == NULL && length > 0))
		return B_BAD_VALUE;
	ResourceItem* item = fData->Find(type, id);
	if (item == NULL)
		return B_BAD_VALUE;
	if ((size_t)offset >= item->data.size())
		return B_OK;
	memcpy(data, item->data.data() + offset, min_c(length, item->data.size() - (size_t)offset));
	return B_OK;
}

namespace {

void*
copy_of(const void* data, size_t size, size_t* lengthFound)
{
	if (data == NULL)
		return NULL;
	void* copy = malloc(size > 0 ? size : 1);
	if (copy == NULL)
		return NULL;
	memcpy(copy, data, size);
	if (lengthFound != NULL)
		*lengthFound = size;
	return copy;
}

} // namespace

void*
BResources::FindResource(type_code type, int32 id, size_t* lengthFound)
{
	size_t size = 0;
	const void* data = LoadResource(type, id, &size);
	return copy_of(data, size, lengthFound);
}

void*
BResources::FindResource(type_code type, const char* name, size_t* lengthFound)
{
	size_t size = 0;
	const void* data = LoadResource(type, name, &size);
	return copy_of(data, size, lengthFound);
}
