// The flattened message format (see MessageFlatten.cpp) and its checks, shared by the
// BMessage sources.
#ifndef _MESSAGE_FORMAT_H
#define _MESSAGE_FORMAT_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

enum : uint32 {
	kFlatMagic = 0x47534d4b, // "KMSG" in file order
	kFlatVersion = 1,
	kFlatHeaderSize = 20,
	kFlatFixedFlag = 0x01,
};

// Messages nested deeper than this are refused, so that reading one can not recurse without end.
const int kMaxNestingDepth = 32;
// A message read from a stream may not claim more than this.
const size_t kMaxStreamMessageSize = 64 * 1024 * 1024;
// Team id, looper token and handler token, little-endian int32 each.
const size_t kFlatMessengerSize = 12;

// The one size every item of a type has, or 0 where items may differ in size.
size_t KnownTypeSize(type_code type);

// Checks a flattened message without building it. With exact, size must equal the message's
// own total size; otherwise the buffer may be longer.
status_t ValidateFlatMessage(const uint8* data, size_t size, int depth, bool exact);
// Checks one item against the rules of its type (sizes, terminators, nested messages).
status_t CheckItem(type_code type, const void* data, size_t size, int depth);
status_t CheckFlatRef(const void* data, size_t size);
// Appends a readable form of a flattened entry_ref (its path) for PrintToStream().
void AppendFlatRef(const void* data, size_t size, std::string* out);

inline uint32
ReadLE32(const uint8* p)
{
	return (uint32)p[0] | ((uint32)p[1] << 8) | ((uint32)p[2] << 16) | ((uint32)p[3] << 24);
}

inline uint16
ReadLE16(const uint8* p)
{
	return (uint16)(p[0] | (p[1] << 8));
}

inline uint8*
WriteLE32(uint8* p, uint32 value)
{
	p[0] = (uint8)value;
	p[1] = (uint8)(value >> 8);
	p[2] = (uint8)(value >> 16);
	p[3] = (uint8)(value >> 24);
	return p + 4;
}

inline uint8*
WriteLE16(uint8* p, uint16 value)
{
	p[0] = (uint8)value;
	p[1] = (uint8)(value >> 8);
	return p + 2;
}

} // namespace BPrivate

#endif // _MESSAGE_FORMAT_H
