#include "Attributes.h"

#include <TypeConstants.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/xattr.h>

#include "StorageUtils.h"

namespace BPrivate {

namespace {

const char kTypeXattr[] = "user.mime_type";
const char kTypeAttr[] = "BEOS:TYPE";
const uint8 kMagic[4] = {0xbe, 'A', 'T', 0x01};
const size_t kHeaderSize = 8;
// The largest value we ask the kernel for; ext4 keeps far less, other file systems more.
const size_t kMaxValue = 16 * 1024 * 1024;

bool
is_type_attr(const char* name)
{
	return strcmp(name, kTypeAttr) == 0;
}

status_t
xattr_name(const char* name, std::string* out)
{
	if (name == NULL || name[0] == '\0')
		return B_BAD_VALUE;
	if (is_type_attr(name)) {
		*out = kTypeXattr;
		return B_OK;
	}
	*out = std::string("user.") + name;
	if (out->size() > XATTR_NAME_MAX || out->size() >= B_ATTR_NAME_LENGTH + 5)
		return B_NAME_TOO_LONG;
	return B_OK;
}

// A descriptor opened with O_PATH takes no f*xattr calls; its /proc name does.
bool
is_path_fd(int fd)
{
	int flags = fcntl(fd, F_GETFL);
	return flags >= 0 && (flags & O_PATH) != 0;
}

std::string
proc_path(int fd)
{
	char path[64];
	snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
	return path;
}

ssize_t
x_get(int fd, const char* name, void* value, size_t size)
{
	if (is_path_fd(fd))
		return getxattr(proc_path(fd).c_str(), name, value, size);
	return fgetxattr(fd, name, value, size);
}

int
x_set(int fd, const char* name, const void* value, size_t size)
{
	if (is_path_fd(fd))
		return setxattr(proc_path(fd).c_str(), name, value, size, 0);
	return fsetxattr(fd, name, value, size, 0);
}

int
x_remove(int fd, const char* name)
{
	if (is_path_fd(fd))
		return removexattr(proc_path(fd).c_str(), name);
	return fremovexattr(fd, name);
}

ssize_t
x_list(int fd, char* list, size_t size)
{
	if (is_path_fd(fd))
		return listxattr(proc_path(fd).c_str(), list, size);
	return flistxattr(fd, list, size);
}

// Reads a raw extended attribute of any size.
status_t
x_get_all(int fd, const char* name, std::string* value)
{
	for (int attempt = 0; attempt < 4; attempt++) {
		ssize_t size = x_get(fd, name, NULL, 0);
		if (size < 0)
			return status_for_last_errno();
		if ((size_t)size > kMaxValue)
			return B_NO_MEMORY;
		value->resize(size);
		ssize_t got = x_get(fd, name, value->data(), value->size());
		if (got >= 0) {
			value->resize(got);
			return B_OK;
		}
		if (errno != ERANGE)
			return status_for_last_errno();
	}
	return B_BUSY;
}

void
decode(const char* name, const std::string& raw, type_code* type, std::string* data)
{
	if (is_type_attr(name)) {
		*type = B_MIME_STRING_TYPE;
		*data = raw.substr(0, raw.find('\0'));
		data->push_back('\0');
		return;
	}
	if (raw.size() >= kHeaderSize && memcmp(raw.data(), kMagic, 4) == 0) {
		const uint8* p = (const uint8*)raw.data() + 4;
		*type = (type_code)p[0] | ((type_code)p[1] << 8) | ((type_code)p[2] << 16)
			| ((type_code)p[3] << 24);
		*data = raw.substr(kHeaderSize);
		return;
	}
	*type = B_RAW_TYPE;
	*data = raw;
}

std::string
encode(const char* name, type_code type, const std::string& data)
{
	if (is_type_attr(name))
		return data.substr(0, data.find('\0'));
	std::string raw((const char*)kMagic, 4);
	for (int i = 0; i < 4; i++)
		raw.push_back((char)(uint8)(type >> (8 * i)));
	raw += data;
	return raw;
}

} // namespace

status_t
get_attr(int fd, const char* name, type_code* type, std::string* data)
{
	std::string xname;
	status_t status = xattr_name(name, &xname);
	if (status != B_OK)
		return status;
	if (fd < 0)
		return B_FILE_ERROR;
	std::string raw;
	status = x_get_all(fd, xname.c_str(), &raw);
	if (status != B_OK)
		return status;
	decode(name, raw, type, data);
	return B_OK;
}

ssize_t
read_attr(int fd, const char* name, off_t pos, void* buffer, size_t length)
{
	if (pos < 0 || (buffer == NULL && length > 0))
		return B_BAD_VALUE;
	type_code type;
	std::string data;
	status_t status = get_attr(fd, name, &type, &data);
	if (status != B_OK)
		return status;
	if ((uint64)pos >= data.size())
		return 0;
	size_t count = min_c(length, data.size() - (size_t)pos);
	memcpy(buffer, data.data() + pos, count);
	return count;
}

ssize_t
write_attr(int fd, const char* name, type_code type, off_t pos, const void* buffer,
	size_t length)
{
	if (pos < 0 || (buffer == NULL && length > 0) || (uint64)pos + length > kMaxValue)
		return B_BAD_VALUE;
	std::string xname;
	status_t status = xattr_name(name, &xname);
	if (status != B_OK)
		return status;
	if (fd < 0)
		return B_FILE_ERROR;
	std::string data;
	if (pos > 0) {
		type_code oldType;
		status = get_attr(fd, name, &oldType, &data);
		if (status != B_OK && status != B_ENTRY_NOT_FOUND)
			return status;
		if (is_type_attr(name) && !data.empty())
			data.pop_back();
		if (data.size() < (size_t)pos + length)
			data.resize((size_t)pos + length, '\0');
	} else {
		data.resize(length);
	}
	if (length > 0)
		memcpy(data.data() + pos, buffer, length);
	std::string raw = encode(name, type, data);
	if (x_set(fd, xname.c_str(), raw.data(), raw.size()) != 0)
		return status_for_last_errno();
	return length;
}

status_t
remove_attr(int fd, const char* name)
{
	std::string xname;
	status_t status = xattr_name(name, &xname);
	if (status != B_OK)
		return status;
	if (fd < 0)
		return B_FILE_ERROR;
	if (x_remove(fd, xname.c_str()) != 0)
		return status_for_last_errno();
	return B_OK;
}

status_t
stat_attr(int fd, const char* name, attr_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	type_code type;
	std::string data;
	status_t status = get_attr(fd, name, &type, &data);
	if (status != B_OK)
		return status;
	info->type = type;
	info->size = data.size();
	return B_OK;
}

status_t
list_attrs(int fd, std::vector<std::string>* names)
{
	if (fd < 0)
		return B_FILE_ERROR;
	std::string list;
	for (int attempt = 0;; attempt++) {
		ssize_t size = x_list(fd, NULL, 0);
		if (size < 0)
			return status_for_last_errno();
		list.resize(size);
		ssize_t got = size == 0 ? 0 : x_list(fd, list.data(), list.size());
		if (got >= 0) {
			list.resize(got);
			break;
		}
		if (errno != ERANGE || attempt == 3)
			return status_for_last_errno();
	}
	names->clear();
	size_t start = 0;
	while (start < list.size()) {
		size_t end = list.find('\0', start);
		if (end == std::string::npos)
			end = list.size();
		std::string name = list.substr(start, end - start);
		start = end + 1;
		if (name == kTypeXattr)
			names->push_back(kTypeAttr);
		else if (name.compare(0, 5, "user.") == 0 && name.size() > 5)
			names->push_back(name.substr(5));
	}
	return B_OK;
}

status_t
copy_attrs(int fromFd, int toFd)
{
	std::vector<std::string> names;
	status_t status = list_attrs(fromFd, &names);
	if (status != B_OK)
		return status;
	for (const std::string& name : names) {
		std::string xname;
		if (xattr_name(name.c_str(), &xname) != B_OK)
			continue;
		std::string raw;
		status = x_get_all(fromFd, xname.c_str(), &raw);
		if (status == B_ENTRY_NOT_FOUND)
			continue;
		if (status != B_OK)
			return status;
		if (x_set(toFd, xname.c_str(), raw.data(), raw.size()) != 0)
			return status_for_last_errno();
	}
	return B_OK;
}

} // namespace BPrivate

// The C calls follow POSIX: -1 and errno on failure.
namespace {

ssize_t
posix_result(ssize_t result)
{
	if (result >= 0)
		return result;
	errno = BPrivate::errno_for_status((status_t)result);
	return -1;
}

} // namespace

ssize_t
fs_read_attr(int fd, const char* attribute, uint32, off_t pos, void* buffer, size_t readBytes)
{
	return posix_result(BPrivate::read_attr(fd, attribute, pos, buffer, readBytes));
}

ssize_t
fs_write_attr(int fd, const char* attribute, uint32 type, off_t pos, const void* buffer,
	size_t writeBytes)
{
	return posix_result(BPrivate::write_attr(fd, attribute, type, pos, buffer, writeBytes));
}

int
fs_remove_attr(int fd, const char* attribute)
{
	return (int)posix_result(BPrivate::remove_attr(fd, attribute));
}

int
fs_stat_attr(int fd, const char* attribute, struct attr_info* attrInfo)
{
	return (int)posix_result(BPrivate::stat_attr(fd, attribute, attrInfo));
}
