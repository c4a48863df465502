// Typed attributes over Linux extended attributes.
//
// An attribute "name" is the extended attribute "user.name"; its value is an 8-byte header
// (0xBE 'A' 'T' 0x01, then the type code little-endian) followed by the data. "BEOS:TYPE" is
// "user.mime_type" and holds the bare MIME string, as the desktop's tools write and read it;
// it reads back with a terminating NUL and type B_MIME_STRING_TYPE. A value without the
// header (written by another program) reads as B_RAW_TYPE.
#ifndef _ATTRIBUTES_H
#define _ATTRIBUTES_H

#include <fs_attr.h>

#include <string>
#include <vector>

namespace BPrivate {

// Results are byte counts or (negative) status codes.
ssize_t read_attr(int fd, const char* name, off_t pos, void* buffer, size_t length);
ssize_t write_attr(int fd, const char* name, type_code type, off_t pos, const void* buffer,
	size_t length);
status_t remove_attr(int fd, const char* name);
status_t stat_attr(int fd, const char* name, attr_info* info);
// The whole value and its type.
status_t get_attr(int fd, const char* name, type_code* type, std::string* data);
// The attribute names as callers know them ("BEOS:TYPE", not "user.mime_type").
status_t list_attrs(int fd, std::vector<std::string>* names);
// Copies every "user." attribute of one node to another (as raw extended attributes).
status_t copy_attrs(int fromFd, int toFd);

} // namespace BPrivate

#endif // _ATTRIBUTES_H
