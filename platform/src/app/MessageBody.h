// Storage of a BMessage's fields. Every field keeps its items in one byte string; a
// variable-size field with more than one item also keeps the end offset of each item.
#ifndef _MESSAGE_BODY_H
#define _MESSAGE_BODY_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

struct MessageField {
	std::string name;
	std::string data;
	std::vector<uint32> ends;
	uint32 hash = 0;
	type_code type = 0;
	uint32 itemSize = 0; // fixed-size fields only
	int32 count = 0;
	bool fixedSize = true;

	size_t ItemOffset(int32 index) const
	{
		if (fixedSize)
			return (size_t)index * itemSize;
		return index == 0 ? 0 : ends[(size_t)index - 1];
	}
	size_t ItemSize(int32 index) const
	{
		if (fixedSize)
			return itemSize;
		if (ends.empty())
			return data.size();
		return ends[(size_t)index] - ItemOffset(index);
	}
};

struct MessageBody {
	std::vector<MessageField> fields;
};

// FNV-1a over the name; also yields its length, so lookups never allocate.
inline uint32
HashFieldName(const char* name, size_t* length)
{
	uint32 hash = 2166136261u;
	const char* p = name;
	for (; *p != '\0'; p++)
		hash = (hash ^ (uint8)*p) * 16777619u;
	*length = (size_t)(p - name);
	return hash;
}

inline uint32
HashFieldName(const char* name, size_t length)
{
	uint32 hash = 2166136261u;
	for (size_t i = 0; i < length; i++)
		hash = (hash ^ (uint8)name[i]) * 16777619u;
	return hash;
}

} // namespace BPrivate

#endif // _MESSAGE_BODY_H
