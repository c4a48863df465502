#include "ResourceArchive.h"

#include <StorageDefs.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

#include "StorageUtils.h"

namespace BPrivate {

namespace {

const char kMagic[4] = {'K', 'R', 'S', 'C'};
const char kTrailerMagic[8] = {'K', 'R', 'S', 'C', 'T', 'A', 'I', 'L'};
const uint32 kVersion = 1;
const size_t kHeaderSize = 12;
// type, id, name length, data length
const size_t kEntryFixedSize = 16;

uint64
get_le(const uint8* p, int bytes)
{
	uint64 value = 0;
	for (int i = 0; i < bytes; i++)
		value |= (uint64)p[i] << (8 * i);
	return value;
}

void
put_le(std::string* out, uint64 value, int bytes)
{
	for (int i = 0; i < bytes; i++)
		out->push_back((char)(uint8)(value >> (8 * i)));
}

ssize_t
read_fully(int fd, void* buffer, size_t size, off_t offset)
{
	size_t done = 0;
	while (done < size) {
		ssize_t got = pread(fd, (char*)buffer + done, size - done, offset + done);
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0)
			return status_for_last_errno();
		if (got == 0)
			break;
		done += got;
	}
	return done;
}

} // namespace

status_t
parse_resource_archive(const void* data, size_t size, std::vector<ResourceItem>* items)
{
	if (items == NULL || (data == NULL && size > 0))
		return B_BAD_VALUE;
	const uint8* p = (const uint8*)data;
	if (size < kHeaderSize || size > kMaxResourceArchiveSize || memcmp(p, kMagic, 4) != 0)
		return B_BAD_DATA;
	if (get_le(p + 4, 4) != kVersion)
		return B_BAD_DATA;
	uint64 count = get_le(p + 8, 4);
	// Every entry takes at least its fixed part: a count beyond that is a lie.
	if (count > (size - kHeaderSize) / kEntryFixedSize)
		return B_BAD_DATA;

	std::vector<ResourceItem> result;
	result.reserve(count);
	std::set<std::pair<type_code, int32>> seen;
	size_t position = kHeaderSize;
	for (uint64 i = 0; i < count; i++) {
		if (size - position < kEntryFixedSize)
			return B_BAD_DATA;
		ResourceItem item;
		item.type = (type_code)get_le(p + position, 4);
		item.id = (int32)(uint32)get_le(p + position + 4, 4);
		uint64 nameLength = get_le(p + position + 8, 4);
		position += 12;
		if (nameLength >= B_ATTR_NAME_LENGTH || nameLength > size - position - 4)
			return B_BAD_DATA;
		item.name.assign((const char*)p + position, nameLength);
		if (item.name.find('\0') != std::string::npos)
			return B_BAD_DATA;
		position += nameLength;
		uint64 dataLength = get_le(p + position, 4);
		position += 4;
		if (dataLength > size - position)
			return B_BAD_DATA;
		item.data.assign((const char*)p + position, dataLength);
		position += dataLength;
		if (!seen.insert({item.type, item.id}).second)
			return B_BAD_DATA;
		result.push_back(std::move(item));
	}
	if (position != size)
		return B_BAD_DATA;
	items->swap(result);
	return B_OK;
}

status_t
build_resource_archive(const std::vector<ResourceItem>& items, std::string* out)
{
	if (out == NULL)
		return B_BAD_VALUE;
	std::string archive(kMagic, 4);
	put_le(&archive, kVersion, 4);
	put_le(&archive, items.size(), 4);
	std::set<std::pair<type_code, int32>> seen;
	for (const ResourceItem& item : items) {
		if (item.name.size() >= B_ATTR_NAME_LENGTH || item.name.find('\0') != std::string::npos)
			return B_BAD_VALUE;
		if (item.data.size() > kMaxResourceArchiveSize || !seen.insert({item.type, item.id}).second)
			return B_BAD_VALUE;
		put_le(&archive, item.type, 4);
		put_le(&archive, (uint32)item.id, 4);
		put_le(&archive, item.name.size(), 4);
		archive += item.name;
		put_le(&archive, item.data.size(), 4);
		archive += item.data;
	}
	if (archive.size() > kMaxResourceArchiveSize)
		return B_BAD_VALUE;
	out->swap(archive);
	return B_OK;
}

status_t
locate_resource_archive(int fd, off_t* offset, size_t* size, bool* appended)
{
	struct stat st;
	if (fstat(fd, &st) != 0)
		return status_for_last_errno();
	if (!S_ISREG(st.st_mode))
		return B_BAD_VALUE;
	uint64 fileSize = st.st_size;
	if (fileSize >= kResourceTrailerSize) {
		uint8 trailer[kResourceTrailerSize];
		ssize_t got = read_fully(fd, trailer, sizeof(trailer), fileSize - kResourceTrailerSize);
		if (got < 0)
			return (status_t)got;
		if (got == (ssize_t)sizeof(trailer) && memcmp(trailer, kTrailerMagic, 8) == 0) {
			uint64 start = get_le(trailer + 8, 8);
			uint64 length = get_le(trailer + 16, 8);
			uint64 end = fileSize - kResourceTrailerSize;
			if (start > end || length != end - start || length > kMaxResourceArchiveSize)
				return B_BAD_DATA;
			*offset = start;
			*size = length;
			*appended = true;
			return B_OK;
		}
	}
	char magic[4];
	if (read_fully(fd, magic, 4, 0) == 4 && memcmp(magic, kMagic, 4) == 0) {
		if (fileSize > kMaxResourceArchiveSize)
			return B_BAD_DATA;
		*offset = 0;
		*size = fileSize;
		*appended = false;
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}

status_t
write_resource_archive(int fd, const std::string& archive)
{
	off_t start;
	size_t size;
	bool appended = false;
	status_t status = locate_resource_archive(fd, &start, &size, &appended);
	if (status != B_OK && status != B_ENTRY_NOT_FOUND)
		return status;
	struct stat st;
	if (fstat(fd, &st) != 0)
		return status_for_last_errno();
	std::string tail = archive;
	off_t end;
	if (status == B_OK && appended) {
		end = start;
	} else if ((status == B_OK && !appended) || st.st_size == 0) {
		end = 0;
	} else {
		end = st.st_size;
	}
	if (end > 0 || (status == B_OK && appended)) {
		tail.append(kTrailerMagic, 8);
		put_le(&tail, (uint64)end, 8);
		put_le(&tail, archive.size(), 8);
	}
	if (ftruncate(fd, end) != 0)
		return status_for_last_errno();
	size_t done = 0;
	while (done < tail.size()) {
		ssize_t written = pwrite(fd, tail.data() + done, tail.size() - done, end + done);
		if (written < 0 && errno == EINTR)
			continue;
		if (written < 0)
			return status_for_last_errno();
		if (written == 0)
			return B_IO_ERROR;
		done += written;
	}
	return fsync(fd) == 0 ? B_OK : status_for_last_errno();
}

status_t
attach_resource_archive(const char* path, const std::string& archive)
{
	int fd = open_retry(path, O_RDWR);
	if (fd < 0)
		return status_for_last_errno();
	status_t status = write_resource_archive(fd, archive);
	close(fd);
	return status;
}

} // namespace BPrivate
