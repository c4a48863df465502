// entry_ref fields. The flattened form of a ref belongs to the storage kit.
#include <Entry.h>
#include <Message.h>

#include <string.h>

#include <new>
#include <string>

#include "MessageFormat.h"
#include "storage/EntryRefFlatten.h"

namespace BPrivate {

status_t
CheckFlatRef(const void* data, size_t size)
{
	entry_ref ref;
	return unflatten_entry_ref(data, size, &ref) == B_OK ? B_OK : B_BAD_VALUE;
}

// The ref's path when it has a folder, otherwise what it holds.
void
AppendFlatRef(const void* data, size_t size, std::string* out)
{
	entry_ref ref;
	if (unflatten_entry_ref(data, size, &ref) != B_OK) {
		*out += "entry_ref(damaged)";
		return;
	}
	const char* folder = ref.directory_path();
	const char* leaf = ref.name != NULL ? ref.name : "";
	if (folder != NULL && folder[0] != '\0') {
		*out += folder;
		if (leaf[0] != '\0') {
			if (folder[strlen(folder) - 1] != '/')
				*out += '/';
			*out += leaf;
		}
		return;
	}
	*out += "entry_ref(";
	*out += std::to_string((long long)ref.device);
	*out += ", ";
	*out += std::to_string((long long)ref.directory);
	*out += ", \"";
	*out += leaf;
	*out += "\")";
}

} // namespace BPrivate

namespace {

status_t
FlattenRef(const entry_ref* ref, std::string* out)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	try {
		return BPrivate::flatten_entry_ref(*ref, out);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}

} // namespace

status_t
BMessage::AddRef(const char* name, const entry_ref* ref)
{
	std::string flat;
	status_t status = FlattenRef(ref, &flat);
	if (status != B_OK)
		return status;
	return AddData(name, B_REF_TYPE, flat.data(), (ssize_t)flat.size(), false);
}

status_t
BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	return BPrivate::unflatten_entry_ref(data, (size_t)size, ref);
}

status_t
BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t
BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	std::string flat;
	status_t status = FlattenRef(ref, &flat);
	if (status != B_OK)
		return status;
	return ReplaceData(name, B_REF_TYPE, index, flat.data(), (ssize_t)flat.size());
}

status_t
BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	return ReplaceRef(name, 0, ref);
}

bool
BMessage::HasRef(const char* name, int32 index) const
{
	return HasData(name, B_REF_TYPE, index);
}

status_t
BMessage::SetRef(const char* name, const entry_ref* ref)
{
	std::string flat;
	status_t status = FlattenRef(ref, &flat);
	if (status != B_OK)
		return status;
	return SetData(name, B_REF_TYPE, flat.data(), (ssize_t)flat.size(), false);
}
