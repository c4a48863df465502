/*
 * The flattened form of a BMessage, version 1. Every integer is little-endian; nothing is
 * padded.
 *
 * Header, 20 bytes:
 *    0  uint32  magic 0x47534d4b, the bytes "KMSG"
 *    4  uint16  format version, 1
 *    6  uint16  flags, 0
 *    8  uint32  total size in bytes, header included
 *   12  uint32  what
 *   16  uint32  number of fields
 *
 * Then each field, in the message's order:
 *   uint32  type code
 *   uint8   flags; bit 0 set: every item has the same size
 *   uint8   reserved, 0
 *   uint16  name length n, 1 to 255 (the name has no terminator and no NUL inside)
 *   uint32  item count c, at least 1
 *   uint32  item size (fixed-size fields only)
 *   n bytes the name
 *   c uint32 item sizes (variable-size fields only)
 *   the items, back to back
 *
 * Items keep their in-memory form, which is little-endian on every machine this runs on.
 * B_STRING_TYPE items end with a NUL; B_MESSAGE_TYPE items are flattened messages themselves;
 * B_REF_TYPE items are flattened entry_refs; B_MESSENGER_TYPE items are team, looper token and
 * handler token as three int32s. Types with a known size (B_INT32_TYPE, B_RECT_TYPE, ...) must
 * be fixed-size fields of exactly that size.
 *
 * Readers check every count and length against the bytes that remain, refuse names that appear
 * twice, trailing bytes inside the total size, nesting deeper than kMaxNestingDepth, and stream
 * messages larger than kMaxStreamMessageSize. Errors: B_NOT_A_MESSAGE when the magic is wrong,
 * B_BAD_VALUE for an unknown version or a missing buffer, B_BAD_DATA for anything damaged.
 */
#include <Message.h>

#include <DataIO.h>

#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

#include "MessageBody.h"
#include "MessageFormat.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
	"items are stored in host order, which the format fixes as little-endian");

using BPrivate::MessageBody;
using BPrivate::MessageField;

namespace BPrivate {

namespace {

struct FieldView {
	type_code type;
	const char* name;
	size_t nameLength;
	uint32 hash;
	bool fixedSize;
	uint32 count;
	uint32 itemSize;
	const uint8* sizes; // variable-size fields: count little-endian sizes
	const uint8* items;
	size_t itemsSize;
};

struct NameKey {
	uint32 hash;
	uint32 length;
	const char* name;

	bool operator<(const NameKey& other) const
	{
		if (hash != other.hash)
			return hash < other.hash;
		if (length != other.length)
			return length < other.length;
		return memcmp(name, other.name, length) < 0;
	}
	bool operator==(const NameKey& other) const
	{
		return hash == other.hash && length == other.length
			&& memcmp(name, other.name, length) == 0;
	}
};

bool
HasItemRules(type_code type)
{
	return type == B_STRING_TYPE || type == B_MESSAGE_TYPE || type == B_REF_TYPE;
}

// Smallest possible field: header, one name byte, one item size.
const size_t kMinFieldSize = 12 + 1 + 4;

status_t
CheckHeader(const uint8* data, size_t size, uint32* totalOut)
{
	if (data == NULL)
		return B_BAD_VALUE;
	if (size < 4 || ReadLE32(data) != kFlatMagic)
		return B_NOT_A_MESSAGE;
	if (size < kFlatHeaderSize)
		return B_BAD_DATA;
	if (ReadLE16(data + 4) != kFlatVersion)
		return B_BAD_VALUE;
	if (ReadLE16(data + 6) != 0)
		return B_BAD_DATA;
	uint32 total = ReadLE32(data + 8);
	if (total < kFlatHeaderSize || total > size)
		return B_BAD_DATA;
	*totalOut = total;
	return B_OK;
}

// Walks a flattened message, checking everything, and hands each field to onField.
template<typename OnField>
status_t
ParseFlat(const uint8* data, size_t size, int depth, bool exact, uint32* whatOut,
	OnField&& onField)
{
	if (depth > kMaxNestingDepth)
		return B_BAD_DATA;
	uint32 total;
	status_t status = CheckHeader(data, size, &total);
	if (status != B_OK)
		return status;
	if (exact && total != size)
		return B_BAD_DATA;
	uint32 fieldCount = ReadLE32(data + 16);
	if (fieldCount > (total - kFlatHeaderSize) / kMinFieldSize)
		return B_BAD_DATA;
	if (whatOut != NULL)
		*whatOut = ReadLE32(data + 12);

	NameKey smallKeys[16];
	std::vector<NameKey> keys;
	if (fieldCount > 16) {
		try {
			keys.reserve(fieldCount);
		} catch (const std::bad_alloc&) {
			return B_NO_MEMORY;
		}
	}

	const uint8* p = data + kFlatHeaderSize;
	const uint8* end = data + total;
	for (uint32 i = 0; i < fieldCount; i++) {
		if ((size_t)(end - p) < 12)
			return B_BAD_DATA;
		FieldView field;
		field.type = ReadLE32(p);
		uint8 flags = p[4];
		field.fixedSize = (flags & kFlatFixedFlag) != 0;
		field.nameLength = ReadLE16(p + 6);
		field.count = ReadLE32(p + 8);
		p += 12;
		if ((flags & ~kFlatFixedFlag) != 0 || p[-7] != 0 || field.type == B_ANY_TYPE)
			return B_BAD_DATA;
		if (field.nameLength == 0 || field.nameLength > B_FIELD_NAME_LENGTH || field.count == 0
			|| field.count > (uint32)INT32_MAX)
			return B_BAD_DATA;
		field.itemSize = 0;
		if (field.fixedSize) {
			if ((size_t)(end - p) < 4)
				return B_BAD_DATA;
			field.itemSize = ReadLE32(p);
			p += 4;
			if (field.itemSize == 0)
				return B_BAD_DATA;
		}
		if ((size_t)(end - p) < field.nameLength)
			return B_BAD_DATA;
		field.name = (const char*)p;
		if (memchr(field.name, '\0', field.nameLength) != NULL)
			return B_BAD_DATA;
		field.hash = HashFieldName(field.name, field.nameLength);
		p += field.nameLength;

		size_t known = KnownTypeSize(field.type);
		if (known != 0 && (!field.fixedSize || field.itemSize != known))
			return B_BAD_DATA;
		if (HasItemRules(field.type) && field.fixedSize)
			return B_BAD_DATA;

		size_t remaining = (size_t)(end - p);
		if (field.fixedSize) {
			uint64 bytes = (uint64)field.count * field.itemSize;
			if (bytes > remaining)
				return B_BAD_DATA;
			field.sizes = NULL;
			field.items = p;
			field.itemsSize = (size_t)bytes;
		} else {
			if ((uint64)field.count * 4 > remaining)
				return B_BAD_DATA;
			field.sizes = p;
			p += (size_t)field.count * 4;
			remaining = (size_t)(end - p);
			uint64 bytes = 0;
			for (uint32 k = 0; k < field.count; k++) {
				bytes += ReadLE32(field.sizes + 4 * k);
				if (bytes > remaining)
					return B_BAD_DATA;
			}
			field.items = p;
			field.itemsSize = (size_t)bytes;
			if (HasItemRules(field.type)) {
				const uint8* item = p;
				for (uint32 k = 0; k < field.count; k++) {
					uint32 itemSize = ReadLE32(field.sizes + 4 * k);
					if (CheckItem(field.type, item, itemSize, depth) != B_OK)
						return B_BAD_DATA;
					item += itemSize;
				}
			}
		}
		p = field.items + field.itemsSize;

		NameKey key = {field.hash, (uint32)field.nameLength, field.name};
		if (fieldCount <= 16)
			smallKeys[i] = key;
		else
			keys.push_back(key);

		status = onField(field);
		if (status != B_OK)
			return status;
	}
	if (p != end)
		return B_BAD_DATA;

	// Names must be unique; sorting keeps this O(n log n) for hostile field counts.
	NameKey* first = fieldCount <= 16 ? smallKeys : keys.data();
	NameKey* last = first + fieldCount;
	std::sort(first, last);
	if (std::adjacent_find(first, last) != last)
		return B_BAD_DATA;
	return B_OK;
}

} // namespace

status_t
ValidateFlatMessage(const uint8* data, size_t size, int depth, bool exact)
{
	return ParseFlat(data, size, depth, exact, NULL, [](const FieldView&) { return B_OK; });
}

} // namespace BPrivate

using BPrivate::FieldView;

ssize_t
BMessage::FlattenedSize() const
{
	uint64 size = BPrivate::kFlatHeaderSize;
	if (fBody != NULL) {
		for (const MessageField& field : fBody->fields) {
			size += 12 + field.name.size() + field.data.size();
			size += field.fixedSize ? 4 : 4 * (uint64)field.count;
		}
	}
	if (size > UINT32_MAX)
		return B_NO_MEMORY;
	return (ssize_t)size;
}

status_t
BMessage::Flatten(char* buffer, ssize_t size) const
{
	using namespace BPrivate;
	if (buffer == NULL)
		return B_BAD_VALUE;
	ssize_t needed = FlattenedSize();
	if (needed < 0)
		return (status_t)needed;
	if (size < needed)
		return B_BAD_VALUE;

	uint8* p = (uint8*)buffer;
	p = WriteLE32(p, kFlatMagic);
	p = WriteLE16(p, kFlatVersion);
	p = WriteLE16(p, 0);
	p = WriteLE32(p, (uint32)needed);
	p = WriteLE32(p, what);
	p = WriteLE32(p, (uint32)CountNames(B_ANY_TYPE));
	if (fBody == NULL)
		return B_OK;
	for (const MessageField& field : fBody->fields) {
		p = WriteLE32(p, field.type);
		*p++ = field.fixedSize ? (uint8)kFlatFixedFlag : (uint8)0;
		*p++ = 0;
		p = WriteLE16(p, (uint16)field.name.size());
		p = WriteLE32(p, (uint32)field.count);
		if (field.fixedSize)
			p = WriteLE32(p, field.itemSize);
		memcpy(p, field.name.data(), field.name.size());
		p += field.name.size();
		if (!field.fixedSize) {
			if (field.count == 1) {
				p = WriteLE32(p, (uint32)field.data.size());
			} else {
				uint32 start = 0;
				for (uint32 itemEnd : field.ends) {
					p = WriteLE32(p, itemEnd - start);
					start = itemEnd;
				}
			}
		}
		memcpy(p, field.data.data(), field.data.size());
		p += field.data.size();
	}
	return B_OK;
}

status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == NULL)
		return B_BAD_VALUE;
	ssize_t needed = FlattenedSize();
	if (needed < 0)
		return (status_t)needed;
	char small[512];
	std::vector<char> large;
	char* buffer = small;
	if ((size_t)needed > sizeof(small)) {
		try {
			large.resize((size_t)needed);
		} catch (const std::bad_alloc&) {
			return B_NO_MEMORY;
		}
		buffer = large.data();
	}
	status_t status = Flatten(buffer, needed);
	if (status != B_OK)
		return status;
	size_t written = 0;
	status = stream->WriteExactly(buffer, (size_t)needed, &written);
	if (size != NULL)
		*size = (ssize_t)written;
	return status;
}

status_t
BMessage::_Unflatten(const char* buffer, size_t size, int depth)
{
	// The buffer may live inside this message (a nested field): parse first, replace after.
	if (buffer == NULL) {
		MakeEmpty();
		return B_BAD_VALUE;
	}
	MessageBody* body = NULL;
	uint32 newWhat = 0;
	status_t status;
	try {
		body = new MessageBody;
		status = BPrivate::ParseFlat((const uint8*)buffer, size, depth, false, &newWhat,
			[body](const FieldView& view) {
				if (body->fields.empty())
					body->fields.reserve(8);
				MessageField& field = body->fields.emplace_back();
				field.name.assign(view.name, view.nameLength);
				field.hash = view.hash;
				field.type = view.type;
				field.fixedSize = view.fixedSize;
				field.itemSize = view.itemSize;
				field.count = (int32)view.count;
				field.data.assign((const char*)view.items, view.itemsSize);
				if (!view.fixedSize && view.count > 1) {
					field.ends.resize(view.count);
					uint32 itemEnd = 0;
					for (uint32 k = 0; k < view.count; k++) {
						itemEnd += BPrivate::ReadLE32(view.sizes + 4 * k);
						field.ends[k] = itemEnd;
					}
				}
				return (status_t)B_OK;
			});
	} catch (const std::bad_alloc&) {
		status = B_NO_MEMORY;
	}
	if (status != B_OK) {
		delete body;
		MakeEmpty();
		return status;
	}
	delete fBody;
	fBody = body;
	what = newWhat;
	return B_OK;
}

status_t
BMessage::Unflatten(const char* flatBuffer, ssize_t size)
{
	if (size < 0) {
		MakeEmpty();
		return B_BAD_VALUE;
	}
	return _Unflatten(flatBuffer, (size_t)size, 0);
}

status_t
BMessage::Unflatten(const char* flatBuffer)
{
	if (flatBuffer == NULL) {
		MakeEmpty();
		return B_BAD_VALUE;
	}
	// Only the header's own size says how far the buffer goes; look at the magic first so that
	// a foreign buffer is not read past its first four bytes.
	const uint8* data = (const uint8*)flatBuffer;
	if (BPrivate::ReadLE32(data) != BPrivate::kFlatMagic) {
		MakeEmpty();
		return B_NOT_A_MESSAGE;
	}
	uint32 total = BPrivate::ReadLE32(data + 8);
	return _Unflatten(flatBuffer, std::max<uint32>(total, BPrivate::kFlatHeaderSize), 0);
}

status_t
BMessage::Unflatten(BDataIO* stream)
{
	using namespace BPrivate;
	MakeEmpty();
	if (stream == NULL)
		return B_BAD_VALUE;
	uint8 header[kFlatHeaderSize];
	size_t got = 0;
	status_t status = stream->ReadExactly(header, sizeof(header), &got);
	if (status != B_OK && status != B_PARTIAL_READ)
		return status;
	if (got < 4 || ReadLE32(header) != kFlatMagic)
		return B_NOT_A_MESSAGE;
	if (got < sizeof(header))
		return B_BAD_DATA;
	if (ReadLE16(header + 4) != kFlatVersion)
		return B_BAD_VALUE;
	uint32 total = ReadLE32(header + 8);
	if (total < kFlatHeaderSize || total > kMaxStreamMessageSize)
		return B_BAD_DATA;

	// Grow the buffer only as bytes arrive, so a lying header costs no more than one chunk.
	const size_t kChunk = 1024 * 1024;
	std::vector<char> buffer;
	try {
		buffer.assign((const char*)header, (const char*)header + sizeof(header));
		while (buffer.size() < total) {
			size_t chunk = std::min(kChunk, total - buffer.size());
			size_t at = buffer.size();
			buffer.resize(at + chunk);
			status = stream->ReadExactly(buffer.data() + at, chunk, &got);
			if (status == B_PARTIAL_READ)
				return B_BAD_DATA;
			if (status != B_OK)
				return status;
		}
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return _Unflatten(buffer.data(), buffer.size(), 0);
}
