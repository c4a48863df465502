// Flattened entry_ref:
//   int64 device, int64 folder inode (little-endian),
//   uint32 path length, folder path (absolute, no trailing slash, no NUL, may be empty),
//   uint32 name length, leaf name (no NUL, no '/', may be empty for a ref without a name).
// The lengths must account for every byte: nothing may follow the name.
#include "EntryRefFlatten.h"

#include <string.h>

namespace BPrivate {

namespace {

const size_t kFixedSize = 8 + 8 + 4 + 4;

void
append_le(std::string* out, uint64 value, int bytes)
{
	for (int i = 0; i < bytes; i++)
		out->push_back((char)(uint8)(value >> (8 * i)));
}

uint64
read_le(const uint8* p, int bytes)
{
	uint64 value = 0;
	for (int i = 0; i < bytes; i++)
		value |= (uint64)p[i] << (8 * i);
	return value;
}

} // namespace

status_t
flatten_entry_ref(const entry_ref& ref, std::string* out)
{
	if (out == NULL)
		return B_BAD_VALUE;
	const char* path = ref.directory_path() != NULL ? ref.directory_path() : "";
	const char* name = ref.name != NULL ? ref.name : "";
	size_t pathLength = strlen(path);
	size_t nameLength = strlen(name);
	if (pathLength >= B_PATH_NAME_LENGTH || nameLength >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	append_le(out, (uint64)ref.device, 8);
	append_le(out, (uint64)ref.directory, 8);
	append_le(out, pathLength, 4);
	out->append(path, pathLength);
	append_le(out, nameLength, 4);
	out->append(name, nameLength);
	return B_OK;
}

status_t
unflatten_entry_ref(const void* data, size_t size, entry_ref* ref)
{
	if (data == NULL || ref == NULL)
		return B_BAD_VALUE;
	const uint8* p = (const uint8*)data;
	if (size < kFixedSize)
		return B_BAD_DATA;
	dev_t device = (dev_t)read_le(p, 8);
	ino_t directory = (ino_t)read_le(p + 8, 8);
	size_t pathLength = (size_t)read_le(p + 16, 4);
	if (pathLength >= B_PATH_NAME_LENGTH || pathLength > size - kFixedSize)
		return B_BAD_DATA;
	const char* path = (const char*)p + 20;
	size_t rest = size - kFixedSize - pathLength;
	size_t nameLength = (size_t)read_le(p + 20 + pathLength, 4);
	if (nameLength >= B_FILE_NAME_LENGTH || nameLength != rest)
		return B_BAD_DATA;
	const char* name = path + pathLength + 4;

	if (memchr(path, '\0', pathLength) != NULL || memchr(name, '\0', nameLength) != NULL
		|| memchr(name, '/', nameLength) != NULL)
		return B_BAD_DATA;
	// Only the canonical spelling written by flatten_entry_ref: absolute, no trailing slash.
	if (pathLength > 0 && (path[0] != '/' || (pathLength > 1 && path[pathLength - 1] == '/')))
		return B_BAD_DATA;

	std::string pathString(path, pathLength);
	std::string nameString(name, nameLength);
	entry_ref result;
	if (pathLength > 0 && result.set_directory_path(pathString.c_str()) != B_OK)
		return B_BAD_DATA;
	// The sender's identity of the folder wins over what this process could stat.
	result.device = device;
	result.directory = directory;
	if (nameLength > 0 && result.set_name(nameString.c_str()) != B_OK)
		return B_NO_MEMORY;
	*ref = result;
	return B_OK;
}

} // namespace BPrivate
