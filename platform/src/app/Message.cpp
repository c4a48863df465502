#include <Message.h>

#include <String.h>

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "MessageBody.h"
#include "MessageFormat.h"
#include "MessagePrivate.h"

using BPrivate::MessageBody;
using BPrivate::MessageField;

namespace {

bool
IsVariableOnlyType(type_code type)
{
	return type == B_STRING_TYPE || type == B_MESSAGE_TYPE || type == B_REF_TYPE;
}

} // namespace

namespace BPrivate {

size_t
KnownTypeSize(type_code type)
{
	switch (type) {
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
		case B_BOOL_TYPE:
		case B_CHAR_TYPE:
			return 1;
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
		case B_RGB_COLOR_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_OFF_T_TYPE:
		case B_TIME_TYPE:
		case B_SIZE_T_TYPE:
		case B_SSIZE_T_TYPE:
		case B_POINT_TYPE:
			return 8;
		case B_POINTER_TYPE:
			return sizeof(void*);
		case B_RECT_TYPE:
			return 16;
		case B_MESSENGER_TYPE:
			return kFlatMessengerSize;
		default:
			return 0;
	}
}

status_t
CheckItem(type_code type, const void* data, size_t size, int depth)
{
	size_t known = BPrivate::KnownTypeSize(type);
	if (known != 0)
		return size == known ? B_OK : B_BAD_VALUE;
	switch (type) {
		case B_STRING_TYPE:
			if (size == 0 || ((const char*)data)[size - 1] != '\0')
				return B_BAD_VALUE;
			return B_OK;
		case B_MESSAGE_TYPE:
			return ValidateFlatMessage((const uint8*)data, size, depth + 1, true) == B_OK
				? B_OK
				: B_BAD_VALUE;
		case B_REF_TYPE:
			return CheckFlatRef(data, size);
		default:
			return B_OK;
	}
}

} // namespace BPrivate

BMessage::BMessage()
	: what(0),
	  fBody(NULL),
	  fTargetToken(-1),
	  fReplyTeam(-1),
	  fReplyLooperToken(-1),
	  fReplyHandlerToken(-1),
	  fDeliveryFlags(0),
	  fPrevious(NULL)
{
}

BMessage::BMessage(uint32 command) : BMessage()
{
	what = command;
}

BMessage::BMessage(const BMessage& other) : BMessage()
{
	*this = other;
}

BMessage::BMessage(BMessage&& other) noexcept : BMessage()
{
	what = other.what;
	fBody = other.fBody;
	other.fBody = NULL;
}

BMessage::~BMessage()
{
	delete fBody;
	delete fPrevious;
}

BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this == &other)
		return *this;
	_ResetDelivery();
	what = other.what;
	if (other.fBody == NULL || other.fBody->fields.empty()) {
		if (fBody != NULL)
			fBody->fields.clear();
		return *this;
	}
	try {
		if (fBody == NULL)
			fBody = new MessageBody(*other.fBody);
		else
			fBody->fields = other.fBody->fields;
	} catch (const std::bad_alloc&) {
		MakeEmpty();
	}
	return *this;
}

BMessage&
BMessage::operator=(BMessage&& other) noexcept
{
	if (this == &other)
		return *this;
	_ResetDelivery();
	what = other.what;
	delete fBody;
	fBody = other.fBody;
	other.fBody = NULL;
	return *this;
}

void
BMessage::_ResetDelivery()
{
	fReplyChannel.reset();
	fTargetToken = -1;
	fReplyTeam = -1;
	fReplyLooperToken = -1;
	fReplyHandlerToken = -1;
	fDeliveryFlags = 0;
	fDropPoint = BPoint();
	fDropOffset = BPoint();
	delete fPrevious;
	fPrevious = NULL;
}

// #pragma mark - field lookup

namespace {

MessageField*
LookUp(MessageBody* body, const char* name)
{
	if (body == NULL || name == NULL)
		return NULL;
	size_t length;
	uint32 hash = BPrivate::HashFieldName(name, &length);
	for (MessageField& field : body->fields) {
		if (field.hash == hash && field.name.size() == length
			&& memcmp(field.name.data(), name, length) == 0)
			return &field;
	}
	return NULL;
}

// Resolves name, type and index to an item; B_ANY_TYPE matches every field.
status_t
LocateItem(MessageBody* body, const char* name, type_code type, int32 index,
	MessageField** fieldOut)
{
	if (name == NULL)
		return B_BAD_VALUE;
	MessageField* field = LookUp(body, name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->count)
		return B_BAD_INDEX;
	*fieldOut = field;
	return B_OK;
}

status_t
CheckName(const char* name)
{
	if (name == NULL || name[0] == '\0')
		return B_BAD_VALUE;
	if (strnlen(name, B_FIELD_NAME_LENGTH + 1) > B_FIELD_NAME_LENGTH)
		return B_BAD_VALUE;
	return B_OK;
}

} // namespace

// #pragma mark - information

status_t
BMessage::GetInfo(type_code typeRequested, int32 index, const char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	if (index < 0)
		return B_BAD_INDEX;
	int32 matches = 0;
	if (fBody != NULL) {
		for (const MessageField& field : fBody->fields) {
			if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
				continue;
			if (matches++ == index) {
				if (nameFound != NULL)
					*nameFound = field.name.c_str();
				if (typeFound != NULL)
					*typeFound = field.type;
				if (countFound != NULL)
					*countFound = field.count;
				return B_OK;
			}
		}
	}
	if (nameFound != NULL)
		*nameFound = NULL;
	if (countFound != NULL)
		*countFound = 0;
	return matches == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound, type_code* typeFound,
	int32* countFound) const
{
	return GetInfo(typeRequested, index, (const char**)nameFound, typeFound, countFound);
}

status_t
BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound,
	bool* fixedSize) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	const MessageField* field = LookUp(fBody, name);
	if (field == NULL) {
		if (typeFound != NULL)
			*typeFound = 0;
		if (countFound != NULL)
			*countFound = 0;
		return B_NAME_NOT_FOUND;
	}
	if (typeFound != NULL)
		*typeFound = field->type;
	if (countFound != NULL)
		*countFound = field->count;
	if (fixedSize != NULL)
		*fixedSize = field->fixedSize;
	return B_OK;
}

status_t
BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	return GetInfo(name, typeFound, countFound, NULL);
}

status_t
BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const
{
	return GetInfo(name, typeFound, NULL, fixedSize);
}

int32
BMessage::CountNames(type_code type) const
{
	if (fBody == NULL)
		return 0;
	if (type == B_ANY_TYPE)
		return (int32)fBody->fields.size();
	int32 count = 0;
	for (const MessageField& field : fBody->fields) {
		if (field.type == type)
			count++;
	}
	return count;
}

bool
BMessage::IsEmpty() const
{
	return fBody == NULL || fBody->fields.empty();
}

status_t
BMessage::MakeEmpty()
{
	if (fBody != NULL)
		fBody->fields.clear();
	return B_OK;
}

namespace {

bool
SameField(const MessageField& a, const MessageField& b, bool ignoreOrder, bool deep)
{
	if (a.type != b.type || a.count != b.count || a.fixedSize != b.fixedSize)
		return false;
	if (!deep || a.type != B_MESSAGE_TYPE)
		return a.data == b.data && (a.fixedSize || a.count == 1 || a.ends == b.ends);
	for (int32 i = 0; i < a.count; i++) {
		BMessage ma, mb;
		if (ma.Unflatten(a.data.data() + a.ItemOffset(i), (ssize_t)a.ItemSize(i)) != B_OK
			|| mb.Unflatten(b.data.data() + b.ItemOffset(i), (ssize_t)b.ItemSize(i)) != B_OK)
			return false;
		if (ma.what != mb.what || !ma.HasSameData(mb, ignoreOrder, true))
			return false;
	}
	return true;
}

} // namespace

bool
BMessage::HasSameData(const BMessage& other, bool ignoreFieldOrder, bool deep) const
{
	int32 count = CountNames(B_ANY_TYPE);
	if (count != other.CountNames(B_ANY_TYPE))
		return false;
	for (int32 i = 0; i < count; i++) {
		const MessageField& field = fBody->fields[(size_t)i];
		const MessageField* match;
		if (ignoreFieldOrder) {
			match = LookUp(other.fBody, field.name.c_str());
			if (match == NULL)
				return false;
		} else {
			match = &other.fBody->fields[(size_t)i];
			if (match->name != field.name)
				return false;
		}
		if (!SameField(field, *match, ignoreFieldOrder, deep))
			return false;
	}
	return true;
}

status_t
BMessage::Rename(const char* oldName, const char* newName)
{
	status_t status = CheckName(newName);
	if (status != B_OK || oldName == NULL)
		return B_BAD_VALUE;
	MessageField* field = LookUp(fBody, oldName);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (strcmp(oldName, newName) == 0)
		return B_OK;
	if (LookUp(fBody, newName) != NULL)
		return B_NAME_IN_USE;
	size_t length;
	uint32 hash = BPrivate::HashFieldName(newName, &length);
	try {
		field->name.assign(newName, length);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	field->hash = hash;
	return B_OK;
}

// #pragma mark - delivery state

bool
BMessage::WasDelivered() const
{
	return (fDeliveryFlags & BPrivate::MessagePrivate::kWasDelivered) != 0;
}

bool
BMessage::IsSourceRemote() const
{
	return WasDelivered() && fReplyTeam >= 0 && fReplyTeam != (int32)getpid();
}

const BMessage*
BMessage::Previous() const
{
	return fPrevious;
}

bool
BMessage::IsReply() const
{
	return (fDeliveryFlags & BPrivate::MessagePrivate::kIsReply) != 0;
}

bool
BMessage::WasDropped() const
{
	return (fDeliveryFlags & BPrivate::MessagePrivate::kWasDropped) != 0;
}

BPoint
BMessage::DropPoint(BPoint* offset) const
{
	if (offset != NULL)
		*offset = WasDropped() ? fDropOffset : BPoint();
	return WasDropped() ? fDropPoint : BPoint();
}

// #pragma mark - raw data

status_t
BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
	bool isFixedSize, int32 count)
{
	status_t status = CheckName(name);
	if (status != B_OK)
		return status;
	if (numBytes < 0 || (data == NULL && numBytes > 0) || numBytes > (ssize_t)UINT32_MAX)
		return B_BAD_VALUE;
	if (type == B_ANY_TYPE)
		return B_BAD_TYPE;
	if (BPrivate::KnownTypeSize(type) != 0)
		isFixedSize = true;
	else if (IsVariableOnlyType(type))
		isFixedSize = false;
	if (isFixedSize && numBytes == 0)
		return B_BAD_VALUE;
	status = BPrivate::CheckItem(type, data, (size_t)numBytes, 0);
	if (status != B_OK)
		return status;

	try {
		if (fBody == NULL)
			fBody = new MessageBody;
		MessageField* field = LookUp(fBody, name);
		if (field != NULL) {
			if (field->type != type)
				return B_BAD_TYPE;
			if (field->fixedSize && (size_t)numBytes != field->itemSize)
				return B_BAD_VALUE;
			if (field->count == INT32_MAX
				|| field->data.size() + (size_t)numBytes > UINT32_MAX)
				return B_NO_MEMORY;
			if (!field->fixedSize && field->ends.empty()) {
				field->ends.reserve(count > 2 ? (size_t)std::min(count, 1024) : 2);
				field->ends.push_back((uint32)field->data.size());
			}
			field->data.append((const char*)data, (size_t)numBytes);
			if (!field->fixedSize)
				field->ends.push_back((uint32)field->data.size());
			field->count++;
			return B_OK;
		}
		if (fBody->fields.empty())
			fBody->fields.reserve(8);
		MessageField& added = fBody->fields.emplace_back();
		size_t length;
		added.hash = BPrivate::HashFieldName(name, &length);
		added.name.assign(name, length);
		added.type = type;
		added.fixedSize = isFixedSize;
		added.itemSize = isFixedSize ? (uint32)numBytes : 0;
		if (count > 1 && isFixedSize)
			added.data.reserve((size_t)std::min(count, 1 << 16) * (size_t)numBytes);
		added.data.assign((const char*)data, (size_t)numBytes);
		added.count = 1;
	} catch (const std::bad_alloc&) {
		if (fBody != NULL && !fBody->fields.empty() && fBody->fields.back().count == 0)
			fBody->fields.pop_back();
		return B_NO_MEMORY;
	}
	return B_OK;
}

status_t
BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
	ssize_t* numBytes) const
{
	if (data == NULL)
		return B_BAD_VALUE;
	*data = NULL;
	MessageField* field;
	status_t status = LocateItem(fBody, name, type, index, &field);
	if (status != B_OK)
		return status;
	*data = field->data.data() + field->ItemOffset(index);
	if (numBytes != NULL)
		*numBytes = (ssize_t)field->ItemSize(index);
	return B_OK;
}

status_t
BMessage::FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}

status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
	ssize_t numBytes)
{
	if (numBytes < 0 || (data == NULL && numBytes > 0) || numBytes > (ssize_t)UINT32_MAX)
		return B_BAD_VALUE;
	if (type == B_ANY_TYPE)
		return B_BAD_TYPE;
	MessageField* field;
	status_t status = LocateItem(fBody, name, type, index, &field);
	if (status != B_OK)
		return status;
	if (field->fixedSize) {
		if ((size_t)numBytes != field->itemSize)
			return B_BAD_VALUE;
		memcpy(field->data.data() + field->ItemOffset(index), data, (size_t)numBytes);
		return B_OK;
	}
	status = BPrivate::CheckItem(type, data, (size_t)numBytes, 0);
	if (status != B_OK)
		return status;
	size_t offset = field->ItemOffset(index);
	size_t oldSize = field->ItemSize(index);
	if (field->data.size() - oldSize + (size_t)numBytes > UINT32_MAX)
		return B_NO_MEMORY;
	try {
		field->data.replace(offset, oldSize, (const char*)data, (size_t)numBytes);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	int64 delta = (int64)numBytes - (int64)oldSize;
	for (size_t i = (size_t)index; i < field->ends.size(); i++)
		field->ends[i] = (uint32)((int64)field->ends[i] + delta);
	return B_OK;
}

status_t
BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	MessageField* field;
	return LocateItem(fBody, name, type, index, &field) == B_OK;
}

status_t
BMessage::SetData(const char* name, type_code type, const void* data, ssize_t numBytes,
	bool isFixedSize, int32 count)
{
	MessageField* field = LookUp(fBody, name);
	if (field == NULL)
		return AddData(name, type, data, numBytes, isFixedSize, count);
	if (field->type != type)
		return B_BAD_TYPE;
	return ReplaceData(name, type, 0, data, numBytes);
}

status_t
BMessage::RemoveName(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	MessageField* field = LookUp(fBody, name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	fBody->fields.erase(fBody->fields.begin() + (field - fBody->fields.data()));
	return B_OK;
}

status_t
BMessage::RemoveData(const char* name, int32 index)
{
	MessageField* field;
	status_t status = LocateItem(fBody, name, B_ANY_TYPE, index, &field);
	if (status != B_OK)
		return status;
	if (field->count == 1)
		return RemoveName(name);
	size_t offset = field->ItemOffset(index);
	size_t size = field->ItemSize(index);
	field->data.erase(offset, size);
	if (!field->fixedSize) {
		field->ends.erase(field->ends.begin() + index);
		for (size_t i = (size_t)index; i < field->ends.size(); i++)
			field->ends[i] -= (uint32)size;
	}
	field->count--;
	if (field->count == 1)
		field->ends.clear();
	return B_OK;
}

// #pragma mark - typed accessors

namespace {

template<typename T>
status_t
FindValue(const BMessage* message, const char* name, type_code type, int32 index, T* value)
{
	if (value == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = message->FindData(name, type, index, &data, &size);
	if (status == B_OK)
		memcpy((void*)value, data, sizeof(T));
	return status;
}

template<typename T>
T
GetValue(const BMessage* message, const char* name, type_code type, int32 index, T fallback)
{
	T value;
	return FindValue(message, name, type, index, &value) == B_OK ? value : fallback;
}

} // namespace

#define DEFINE_FIXED_ACCESSORS(NAME, TYPE, CODE) \
	status_t BMessage::Add##NAME(const char* name, TYPE value) \
	{ \
		return AddData(name, CODE, &value, sizeof(TYPE), true); \
	} \
	status_t BMessage::Find##NAME(const char* name, TYPE* value) const \
	{ \
		return FindValue(this, name, CODE, 0, value); \
	} \
	status_t BMessage::Find##NAME(const char* name, int32 index, TYPE* value) const \
	{ \
		return FindValue(this, name, CODE, index, value); \
	} \
	status_t BMessage::Replace##NAME(const char* name, TYPE value) \
	{ \
		return ReplaceData(name, CODE, 0, &value, sizeof(TYPE)); \
	} \
	status_t BMessage::Replace##NAME(const char* name, int32 index, TYPE value) \
	{ \
		return ReplaceData(name, CODE, index, &value, sizeof(TYPE)); \
	} \
	bool BMessage::Has##NAME(const char* name, int32 index) const \
	{ \
		return HasData(name, CODE, index); \
	} \
	TYPE BMessage::Get##NAME(const char* name, TYPE defaultValue) const \
	{ \
		return GetValue(this, name, CODE, 0, defaultValue); \
	} \
	TYPE BMessage::Get##NAME(const char* name, int32 index, TYPE defaultValue) const \
	{ \
		return GetValue(this, name, CODE, index, defaultValue); \
	} \
	status_t BMessage::Set##NAME(const char* name, TYPE value) \
	{ \
		return SetData(name, CODE, &value, sizeof(TYPE), true); \
	}

DEFINE_FIXED_ACCESSORS(Int8, int8, B_INT8_TYPE)
DEFINE_FIXED_ACCESSORS(UInt8, uint8, B_UINT8_TYPE)
DEFINE_FIXED_ACCESSORS(Int16, int16, B_INT16_TYPE)
DEFINE_FIXED_ACCESSORS(UInt16, uint16, B_UINT16_TYPE)
DEFINE_FIXED_ACCESSORS(Int32, int32, B_INT32_TYPE)
DEFINE_FIXED_ACCESSORS(UInt32, uint32, B_UINT32_TYPE)
DEFINE_FIXED_ACCESSORS(Int64, int64, B_INT64_TYPE)
DEFINE_FIXED_ACCESSORS(UInt64, uint64, B_UINT64_TYPE)
DEFINE_FIXED_ACCESSORS(Float, float, B_FLOAT_TYPE)
DEFINE_FIXED_ACCESSORS(Double, double, B_DOUBLE_TYPE)
DEFINE_FIXED_ACCESSORS(Rect, BRect, B_RECT_TYPE)
DEFINE_FIXED_ACCESSORS(Point, BPoint, B_POINT_TYPE)

// Bools travel as one byte, 0 or 1, whatever sizeof(bool) is.
status_t
BMessage::AddBool(const char* name, bool value)
{
	uint8 byte = value ? 1 : 0;
	return AddData(name, B_BOOL_TYPE, &byte, 1, true);
}

status_t
BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	uint8 byte;
	if (value == NULL)
		return B_BAD_VALUE;
	status_t status = FindValue(this, name, B_BOOL_TYPE, index, &byte);
	if (status == B_OK)
		*value = byte != 0;
	return status;
}

status_t
BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}

status_t
BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	uint8 byte = value ? 1 : 0;
	return ReplaceData(name, B_BOOL_TYPE, index, &byte, 1);
}

status_t
BMessage::ReplaceBool(const char* name, bool value)
{
	return ReplaceBool(name, 0, value);
}

bool
BMessage::HasBool(const char* name, int32 index) const
{
	return HasData(name, B_BOOL_TYPE, index);
}

bool
BMessage::GetBool(const char* name, int32 index, bool defaultValue) const
{
	bool value;
	return FindBool(name, index, &value) == B_OK ? value : defaultValue;
}

bool
BMessage::GetBool(const char* name, bool defaultValue) const
{
	return GetBool(name, 0, defaultValue);
}

status_t
BMessage::SetBool(const char* name, bool value)
{
	uint8 byte = value ? 1 : 0;
	return SetData(name, B_BOOL_TYPE, &byte, 1, true);
}

// #pragma mark - strings

status_t
BMessage::AddString(const char* name, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	return AddData(name, B_STRING_TYPE, string, (ssize_t)strlen(string) + 1, false);
}

status_t
BMessage::AddString(const char* name, const BString& string)
{
	return AddData(name, B_STRING_TYPE, string.String(), string.Length() + 1, false);
}

status_t
BMessage::FindString(const char* name, int32 index, const char** string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
	*string = status == B_OK ? (const char*)data : NULL;
	return status;
}

status_t
BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}

status_t
BMessage::FindString(const char* name, int32 index, BString* string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	const char* value;
	status_t status = FindString(name, index, &value);
	if (status == B_OK)
		string->SetTo(value);
	return status;
}

status_t
BMessage::FindString(const char* name, BString* string) const
{
	return FindString(name, 0, string);
}

status_t
BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	return ReplaceData(name, B_STRING_TYPE, index, string, (ssize_t)strlen(string) + 1);
}

status_t
BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}

status_t
BMessage::ReplaceString(const char* name, int32 index, const BString& string)
{
	return ReplaceData(name, B_STRING_TYPE, index, string.String(), string.Length() + 1);
}

status_t
BMessage::ReplaceString(const char* name, const BString& string)
{
	return ReplaceString(name, 0, string);
}

bool
BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}

const char*
BMessage::GetString(const char* name, int32 index, const char* defaultValue) const
{
	const char* value;
	return FindString(name, index, &value) == B_OK ? value : defaultValue;
}

const char*
BMessage::GetString(const char* name, const char* defaultValue) const
{
	return GetString(name, 0, defaultValue);
}

status_t
BMessage::SetString(const char* name, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	return SetData(name, B_STRING_TYPE, string, (ssize_t)strlen(string) + 1, false);
}

status_t
BMessage::SetString(const char* name, const BString& string)
{
	return SetData(name, B_STRING_TYPE, string.String(), string.Length() + 1, false);
}

// #pragma mark - pointers

status_t
BMessage::AddPointer(const char* name, const void* pointer)
{
	return AddData(name, B_POINTER_TYPE, &pointer, sizeof(pointer), true);
}

status_t
BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	if (pointer == NULL)
		return B_BAD_VALUE;
	status_t status = FindValue(this, name, B_POINTER_TYPE, index, pointer);
	if (status != B_OK)
		*pointer = NULL;
	return status;
}

status_t
BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindPointer(name, 0, pointer);
}

status_t
BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	return ReplaceData(name, B_POINTER_TYPE, index, &pointer, sizeof(pointer));
}

status_t
BMessage::ReplacePointer(const char* name, const void* pointer)
{
	return ReplacePointer(name, 0, pointer);
}

bool
BMessage::HasPointer(const char* name, int32 index) const
{
	return HasData(name, B_POINTER_TYPE, index);
}

void*
BMessage::GetPointer(const char* name, int32 index, const void* defaultValue) const
{
	void* value;
	return FindPointer(name, index, &value) == B_OK ? value : const_cast<void*>(defaultValue);
}

void*
BMessage::GetPointer(const char* name, const void* defaultValue) const
{
	return GetPointer(name, 0, defaultValue);
}

status_t
BMessage::SetPointer(const char* name, const void* pointer)
{
	return SetData(name, B_POINTER_TYPE, &pointer, sizeof(pointer), true);
}

// #pragma mark - nested messages

namespace {

status_t
FlattenToString(const BMessage* message, std::string* out)
{
	ssize_t size = message->FlattenedSize();
	if (size < 0)
		return (status_t)size;
	try {
		out->resize((size_t)size);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return message->Flatten(out->data(), size);
}

} // namespace

status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	std::string flat;
	status_t status = FlattenToString(message, &flat);
	if (status != B_OK)
		return status;
	return AddData(name, B_MESSAGE_TYPE, flat.data(), (ssize_t)flat.size(), false);
}

status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	return message->Unflatten((const char*)data, size);
}

status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t
BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	std::string flat;
	status_t status = FlattenToString(message, &flat);
	if (status != B_OK)
		return status;
	return ReplaceData(name, B_MESSAGE_TYPE, index, flat.data(), (ssize_t)flat.size());
}

status_t
BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}

bool
BMessage::HasMessage(const char* name, int32 index) const
{
	return HasData(name, B_MESSAGE_TYPE, index);
}

status_t
BMessage::SetMessage(const char* name, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	std::string flat;
	status_t status = FlattenToString(message, &flat);
	if (status != B_OK)
		return status;
	return SetData(name, B_MESSAGE_TYPE, flat.data(), (ssize_t)flat.size(), false);
}
