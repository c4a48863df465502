// BMessage: a command code ("what") and named, typed fields holding one or more values each.
#ifndef _MESSAGE_H
#define _MESSAGE_H

#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#if __has_include(<OS.h>)
#include <OS.h>
#endif
#ifndef B_INFINITE_TIMEOUT
#define B_INFINITE_TIMEOUT ((bigtime_t)0x7fffffffffffffffLL)
#endif

#include <memory>

class BDataIO;
class BHandler;
class BMessenger;
class BString;
struct entry_ref;

namespace BPrivate {
class MessagePrivate;
class ReplyChannel;
struct MessageBody;
} // namespace BPrivate

// Longest field name accepted, not counting the terminating NUL.
#define B_FIELD_NAME_LENGTH 255
#define B_PROPERTY_NAME_LENGTH 255

enum {
	B_NO_SPECIFIER = 0,
	B_DIRECT_SPECIFIER = 1,
	B_INDEX_SPECIFIER,
	B_REVERSE_INDEX_SPECIFIER,
	B_RANGE_SPECIFIER,
	B_REVERSE_RANGE_SPECIFIER,
	B_NAME_SPECIFIER,
	B_ID_SPECIFIER,
	B_SPECIFIERS_END = 128
};

class BMessage {
public:
	uint32 what;

	BMessage();
	BMessage(uint32 what);
	// Copies what and the fields; the copy has not been delivered and expects no reply.
	BMessage(const BMessage& other);
	BMessage(BMessage&& other) noexcept;
	virtual ~BMessage();

	// Same as the copy constructor: the delivery state of this message is reset.
	BMessage& operator=(const BMessage& other);
	BMessage& operator=(BMessage&& other) noexcept;

	// Field information. GetInfo by type counts only fields of that type (B_ANY_TYPE: all).
	status_t GetInfo(type_code typeRequested, int32 index, char** nameFound, type_code* typeFound,
		int32* countFound = NULL) const;
	status_t GetInfo(type_code typeRequested, int32 index, const char** nameFound,
		type_code* typeFound, int32* countFound = NULL) const;
	status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = NULL) const;
	status_t GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const;
	status_t GetInfo(const char* name, type_code* typeFound, int32* countFound,
		bool* fixedSize) const;
	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	status_t MakeEmpty();
	bool HasSameData(const BMessage& other, bool ignoreFieldOrder = true,
		bool deep = false) const;

	void PrintToStream() const;

	status_t Rename(const char* oldName, const char* newName);

	// Delivery state, managed by the looper that delivered the message.
	bool WasDelivered() const;
	bool IsSourceWaiting() const;
	bool IsSourceRemote() const;
	BMessenger ReturnAddress() const;
	const BMessage* Previous() const;
	bool IsReply() const;
	bool WasDropped() const;
	BPoint DropPoint(BPoint* offset = NULL) const;

	status_t SendReply(uint32 command, BHandler* replyTo = NULL);
	status_t SendReply(BMessage* reply, BHandler* replyTo = NULL,
		bigtime_t timeout = B_INFINITE_TIMEOUT);
	status_t SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout = B_INFINITE_TIMEOUT);
	status_t SendReply(uint32 command, BMessage* replyToReply);
	status_t SendReply(BMessage* reply, BMessage* replyToReply,
		bigtime_t sendTimeout = B_INFINITE_TIMEOUT, bigtime_t replyTimeout = B_INFINITE_TIMEOUT);

	// The flattened form is this platform's own little-endian, versioned format
	// (described in MessageFlatten.cpp). Unflatten replaces what and all fields; on failure the
	// message is left empty.
	ssize_t FlattenedSize() const;
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Flatten(BDataIO* stream, ssize_t* size = NULL) const;
	// Reads the total size from the buffer's own header and trusts it: the caller guarantees
	// that many readable bytes. Prefer the sized overload for data from outside.
	status_t Unflatten(const char* flatBuffer);
	status_t Unflatten(const char* flatBuffer, ssize_t size);
	status_t Unflatten(BDataIO* stream);

	// Adding, finding, replacing and removing fields. Finds return B_NAME_NOT_FOUND for a
	// missing name, B_BAD_TYPE for a field of another type, B_BAD_INDEX past the last value.
	// Get returns the default instead of failing; Set replaces the first value or adds one.
	status_t AddInt8(const char* name, int8 value);
	status_t FindInt8(const char* name, int8* value) const;
	status_t FindInt8(const char* name, int32 index, int8* value) const;
	status_t ReplaceInt8(const char* name, int8 value);
	status_t ReplaceInt8(const char* name, int32 index, int8 value);
	bool HasInt8(const char* name, int32 index = 0) const;
	int8 GetInt8(const char* name, int8 defaultValue) const;
	int8 GetInt8(const char* name, int32 index, int8 defaultValue) const;
	status_t SetInt8(const char* name, int8 value);

	status_t AddUInt8(const char* name, uint8 value);
	status_t FindUInt8(const char* name, uint8* value) const;
	status_t FindUInt8(const char* name, int32 index, uint8* value) const;
	status_t ReplaceUInt8(const char* name, uint8 value);
	status_t ReplaceUInt8(const char* name, int32 index, uint8 value);
	bool HasUInt8(const char* name, int32 index = 0) const;
	uint8 GetUInt8(const char* name, uint8 defaultValue) const;
	uint8 GetUInt8(const char* name, int32 index, uint8 defaultValue) const;
	status_t SetUInt8(const char* name, uint8 value);

	status_t AddInt16(const char* name, int16 value);
	status_t FindInt16(const char* name, int16* value) const;
	status_t FindInt16(const char* name, int32 index, int16* value) const;
	status_t ReplaceInt16(const char* name, int16 value);
	status_t ReplaceInt16(const char* name, int32 index, int16 value);
	bool HasInt16(const char* name, int32 index = 0) const;
	int16 GetInt16(const char* name, int16 defaultValue) const;
	int16 GetInt16(const char* name, int32 index, int16 defaultValue) const;
	status_t SetInt16(const char* name, int16 value);

	status_t AddUInt16(const char* name, uint16 value);
	status_t FindUInt16(const char* name, uint16* value) const;
	status_t FindUInt16(const char* name, int32 index, uint16* value) const;
	status_t ReplaceUInt16(const char* name, uint16 value);
	status_t ReplaceUInt16(const char* name, int32 index, uint16 value);
	bool HasUInt16(const char* name, int32 index = 0) const;
	uint16 GetUInt16(const char* name, uint16 defaultValue) const;
	uint16 GetUInt16(const char* name, int32 index, uint16 defaultValue) const;
	status_t SetUInt16(const char* name, uint16 value);

	status_t AddInt32(const char* name, int32 value);
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t ReplaceInt32(const char* name, int32 value);
	status_t ReplaceInt32(const char* name, int32 index, int32 value);
	bool HasInt32(const char* name, int32 index = 0) const;
	int32 GetInt32(const char* name, int32 defaultValue) const;
	int32 GetInt32(const char* name, int32 index, int32 defaultValue) const;
	status_t SetInt32(const char* name, int32 value);

	status_t AddUInt32(const char* name, uint32 value);
	status_t FindUInt32(const char* name, uint32* value) const;
	status_t FindUInt32(const char* name, int32 index, uint32* value) const;
	status_t ReplaceUInt32(const char* name, uint32 value);
	status_t ReplaceUInt32(const char* name, int32 index, uint32 value);
	bool HasUInt32(const char* name, int32 index = 0) const;
	uint32 GetUInt32(const char* name, uint32 defaultValue) const;
	uint32 GetUInt32(const char* name, int32 index, uint32 defaultValue) const;
	status_t SetUInt32(const char* name, uint32 value);

	status_t AddInt64(const char* name, int64 value);
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindInt64(const char* name, int32 index, int64* value) const;
	status_t ReplaceInt64(const char* name, int64 value);
	status_t ReplaceInt64(const char* name, int32 index, int64 value);
	bool HasInt64(const char* name, int32 index = 0) const;
	int64 GetInt64(const char* name, int64 defaultValue) const;
	int64 GetInt64(const char* name, int32 index, int64 defaultValue) const;
	status_t SetInt64(const char* name, int64 value);

	status_t AddUInt64(const char* name, uint64 value);
	status_t FindUInt64(const char* name, uint64* value) const;
	status_t FindUInt64(const char* name, int32 index, uint64* value) const;
	status_t ReplaceUInt64(const char* name, uint64 value);
	status_t ReplaceUInt64(const char* name, int32 index, uint64 value);
	bool HasUInt64(const char* name, int32 index = 0) const;
	uint64 GetUInt64(const char* name, uint64 defaultValue) const;
	uint64 GetUInt64(const char* name, int32 index, uint64 defaultValue) const;
	status_t SetUInt64(const char* name, uint64 value);

	status_t AddBool(const char* name, bool value);
	status_t FindBool(const char* name, bool* value) const;
	status_t FindBool(const char* name, int32 index, bool* value) const;
	status_t ReplaceBool(const char* name, bool value);
	status_t ReplaceBool(const char* name, int32 index, bool value);
	bool HasBool(const char* name, int32 index = 0) const;
	bool GetBool(const char* name, bool defaultValue) const;
	bool GetBool(const char* name, int32 index, bool defaultValue) const;
	status_t SetBool(const char* name, bool value);

	status_t AddFloat(const char* name, float value);
	status_t FindFloat(const char* name, float* value) const;
	status_t FindFloat(const char* name, int32 index, float* value) const;
	status_t ReplaceFloat(const char* name, float value);
	status_t ReplaceFloat(const char* name, int32 index, float value);
	bool HasFloat(const char* name, int32 index = 0) const;
	float GetFloat(const char* name, float defaultValue) const;
	float GetFloat(const char* name, int32 index, float defaultValue) const;
	status_t SetFloat(const char* name, float value);

	status_t AddDouble(const char* name, double value);
	status_t FindDouble(const char* name, double* value) const;
	status_t FindDouble(const char* name, int32 index, double* value) const;
	status_t ReplaceDouble(const char* name, double value);
	status_t ReplaceDouble(const char* name, int32 index, double value);
	bool HasDouble(const char* name, int32 index = 0) const;
	double GetDouble(const char* name, double defaultValue) const;
	double GetDouble(const char* name, int32 index, double defaultValue) const;
	status_t SetDouble(const char* name, double value);

	status_t AddRect(const char* name, BRect value);
	status_t FindRect(const char* name, BRect* value) const;
	status_t FindRect(const char* name, int32 index, BRect* value) const;
	status_t ReplaceRect(const char* name, BRect value);
	status_t ReplaceRect(const char* name, int32 index, BRect value);
	bool HasRect(const char* name, int32 index = 0) const;
	BRect GetRect(const char* name, BRect defaultValue) const;
	BRect GetRect(const char* name, int32 index, BRect defaultValue) const;
	status_t SetRect(const char* name, BRect value);

	status_t AddPoint(const char* name, BPoint value);
	status_t FindPoint(const char* name, BPoint* value) const;
	status_t FindPoint(const char* name, int32 index, BPoint* value) const;
	status_t ReplacePoint(const char* name, BPoint value);
	status_t ReplacePoint(const char* name, int32 index, BPoint value);
	bool HasPoint(const char* name, int32 index = 0) const;
	BPoint GetPoint(const char* name, BPoint defaultValue) const;
	BPoint GetPoint(const char* name, int32 index, BPoint defaultValue) const;
	status_t SetPoint(const char* name, BPoint value);
	status_t AddString(const char* name, const char* string);
	status_t AddString(const char* name, const BString& string);
	status_t FindString(const char* name, const char** string) const;
	status_t FindString(const char* name, int32 index, const char** string) const;
	status_t FindString(const char* name, BString* string) const;
	status_t FindString(const char* name, int32 index, BString* string) const;
	status_t ReplaceString(const char* name, const char* string);
	status_t ReplaceString(const char* name, int32 index, const char* string);
	status_t ReplaceString(const char* name, const BString& string);
	status_t ReplaceString(const char* name, int32 index, const BString& string);
	bool HasString(const char* name, int32 index = 0) const;
	const char* GetString(const char* name, const char* defaultValue) const;
	const char* GetString(const char* name, int32 index, const char* defaultValue) const;
	status_t SetString(const char* name, const char* string);
	status_t SetString(const char* name, const BString& string);

	status_t AddPointer(const char* name, const void* pointer);
	status_t FindPointer(const char* name, void** pointer) const;
	status_t FindPointer(const char* name, int32 index, void** pointer) const;
	status_t ReplacePointer(const char* name, const void* pointer);
	status_t ReplacePointer(const char* name, int32 index, const void* pointer);
	bool HasPointer(const char* name, int32 index = 0) const;
	void* GetPointer(const char* name, const void* defaultValue = NULL) const;
	void* GetPointer(const char* name, int32 index, const void* defaultValue) const;
	status_t SetPointer(const char* name, const void* pointer);

	// Nested messages are stored flattened; Find unflattens a copy into the caller's message.
	status_t AddMessage(const char* name, const BMessage* message);
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;
	status_t ReplaceMessage(const char* name, const BMessage* message);
	status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
	bool HasMessage(const char* name, int32 index = 0) const;
	status_t SetMessage(const char* name, const BMessage* message);

	status_t AddMessenger(const char* name, BMessenger messenger);
	status_t FindMessenger(const char* name, BMessenger* messenger) const;
	status_t FindMessenger(const char* name, int32 index, BMessenger* messenger) const;
	status_t ReplaceMessenger(const char* name, BMessenger messenger);
	status_t ReplaceMessenger(const char* name, int32 index, BMessenger messenger);
	bool HasMessenger(const char* name, int32 index = 0) const;

	status_t AddRef(const char* name, const entry_ref* ref);
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
	status_t ReplaceRef(const char* name, const entry_ref* ref);
	status_t ReplaceRef(const char* name, int32 index, const entry_ref* ref);
	bool HasRef(const char* name, int32 index = 0) const;
	status_t SetRef(const char* name, const entry_ref* ref);

	// Raw values of any type code. Items of a fixed-size field all have the same size;
	// count is only a hint of how many values will follow.
	status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
		bool isFixedSize = true, int32 count = 1);
	status_t FindData(const char* name, type_code type, const void** data,
		ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, int32 index, const void** data,
		ssize_t* numBytes) const;
	status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);
	status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
		ssize_t numBytes);
	bool HasData(const char* name, type_code type, int32 index = 0) const;
	status_t SetData(const char* name, type_code type, const void* data, ssize_t numBytes,
		bool isFixedSize = true, int32 count = 1);

	status_t RemoveName(const char* name);
	status_t RemoveData(const char* name, int32 index = 0);

	// The older value-returning finders: the value, or 0, false, NULL, BPoint() or an invalid
	// BRect when the field is missing or of another type.
	const char* FindString(const char* name, int32 index = 0) const;
	int8 FindInt8(const char* name, int32 index = 0) const;
	int16 FindInt16(const char* name, int32 index = 0) const;
	int32 FindInt32(const char* name, int32 index = 0) const;
	int64 FindInt64(const char* name, int32 index = 0) const;
	bool FindBool(const char* name, int32 index = 0) const;
	float FindFloat(const char* name, int32 index = 0) const;
	double FindDouble(const char* name, int32 index = 0) const;
	BPoint FindPoint(const char* name, int32 index = 0) const;
	BRect FindRect(const char* name, int32 index = 0) const;

private:
	friend class BPrivate::MessagePrivate;

	void _ResetDelivery();
	status_t _Unflatten(const char* buffer, size_t size, int depth);

	BPrivate::MessageBody* fBody;

	// Delivery state; never copied with the message.
	std::shared_ptr<BPrivate::ReplyChannel> fReplyChannel;
	int32 fTargetToken;
	int32 fReplyTeam;
	int32 fReplyLooperToken;
	int32 fReplyHandlerToken;
	uint32 fDeliveryFlags;
	BPoint fDropPoint;
	BPoint fDropOffset;
	BMessage* fPrevious;
};

#endif // _MESSAGE_H
