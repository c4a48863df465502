// Attributes on open file descriptors. On Linux they are extended attributes in the "user."
// namespace; "BEOS:TYPE" is "user.mime_type". The calls return -1 and set errno on failure.
#ifndef _FS_ATTR_H
#define _FS_ATTR_H

#include <SupportDefs.h>

struct attr_info {
	uint32 type;
	off_t size;
};

#ifdef __cplusplus
extern "C" {
#endif

ssize_t fs_read_attr(int fd, const char* attribute, uint32 type, off_t pos, void* buffer,
	size_t readBytes);
// pos 0 replaces the whole value; a later pos writes into it, growing it as needed.
ssize_t fs_write_attr(int fd, const char* attribute, uint32 type, off_t pos, const void* buffer,
	size_t writeBytes);
int fs_remove_attr(int fd, const char* attribute);
int fs_stat_attr(int fd, const char* attribute, struct attr_info* attrInfo);

#ifdef __cplusplus
}
#endif

#endif // _FS_ATTR_H
