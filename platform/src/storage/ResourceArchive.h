// The resource archive: our format for resources kept in and next to executables.
//
// All integers little-endian, no padding:
//   header   "KRSC" (4 bytes), uint32 version (1), uint32 entry count
//   entry    uint32 type code, int32 id, uint32 name length, name bytes (no NUL inside,
//            at most B_ATTR_NAME_LENGTH - 1 bytes, may be empty),
//            uint32 data length, data bytes
// The entries follow one another in the order they were added, and must account for every
// byte up to the archive's end. No two entries share a type and id.
//
// Inside an executable the archive is appended at the end of the file and followed by a
// 24-byte trailer: "KRSCTAIL" (8 bytes), uint64 offset of the archive, uint64 its size, so
// that the trailer ends the file and the archive ends where the trailer begins. The loader
// never maps those bytes. (Stripping the binary afterwards drops them: attach after strip.)
// A file that starts with the header and has no trailer is an archive on its own.
#ifndef _RESOURCE_ARCHIVE_H
#define _RESOURCE_ARCHIVE_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

struct ResourceItem {
	type_code type;
	int32 id;
	std::string name;
	std::string data;
};

const size_t kResourceTrailerSize = 24;
// Archives larger than this are refused rather than read into memory.
const size_t kMaxResourceArchiveSize = 256 * 1024 * 1024;

// B_BAD_DATA for anything damaged; *items is only filled on success.
status_t parse_resource_archive(const void* data, size_t size, std::vector<ResourceItem>* items);
// B_BAD_VALUE for a duplicate type and id or an unfit name.
status_t build_resource_archive(const std::vector<ResourceItem>& items, std::string* out);

// Where the archive lies in an open file: after a trailer, or the whole file. With neither,
// B_ENTRY_NOT_FOUND (a file without resources); B_BAD_DATA for a damaged trailer.
status_t locate_resource_archive(int fd, off_t* offset, size_t* size, bool* appended);
// Writes archive into the open file: a file that is empty or an archive on its own becomes
// exactly the archive; any other file (an executable) gets it appended with its trailer,
// replacing an archive appended before.
status_t write_resource_archive(int fd, const std::string& archive);
// Replaces the archive appended to the file at path (if any) with `archive`.
status_t attach_resource_archive(const char* path, const std::string& archive);

} // namespace BPrivate

#endif // _RESOURCE_ARCHIVE_H
