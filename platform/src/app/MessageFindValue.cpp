// BMessage's value-returning finders, kept for programs written against the older API: each
// answers with a neutral value when the field is missing, of another type or too short.
#include <Message.h>

namespace {

template <typename T, typename Finder>
T ValueOr(const BMessage* message, const char* name, int32 index, Finder finder, T fallback)
{
	T value;
	return (message->*finder)(name, index, &value) == B_OK ? value : fallback;
}

} // namespace

const char* BMessage::FindString(const char* name, int32 index) const
{
	const char* value = NULL;
	return FindString(name, index, &value) == B_OK ? value : NULL;
}

int8 BMessage::FindInt8(const char* name, int32 index) const
{
	status_t (BMessage::*finder)(const char*, int32, int8*) const = &BMessage::FindInt8;
	return ValueOr<int8>(this, name, index, finder, 0);
}

int16 BMessage::FindInt16(const char* name, int32 index) const
{
	status_t (BMessage::*finder)(const char*, int32, int16*) const = &BMessage::FindInt16;
	return ValueOr<int16>(this, name, index, finder, 0);
}

int32 BMessage::FindInt32(const char* name, int32 index) const
{
	status_t (BMessage::*finder)(const char*, int32, int32*) const = &BMessage::FindInt32;
	return ValueOr<int32>(this, name, index, finder, 0);
}

int64 BMessage::FindInt64(const char* name, int32 index) const
{
	status_t (BMessage::*finder)(const char*, int32, int64*) const = &BMessage::FindInt64;
	return ValueOr<int64>(this, name, index, finder, 0);
}

bool BMessage::FindBool(const char* name, int32 index) const
{
	status_t (BMessage::*finder)(const char*, int32, bool*) const = &BMessage::FindBool;
	return ValueOr<bool>(this, name, index, finder, false);
}

float BMessage::FindFloat(const char* name, int32 index) const
{
	status_t (BMessage::*finder)(const char*, int32, float*) const = &BMessage::FindFloat;
	return ValueOr<float>(this, name, index, finder, 0.0f);
}

double BMessage::FindDouble(const char* name, int32 index) const
{
	status_t (BMessage::*finder)(const char*, int32, double*) const = &BMessage::FindDouble;
	return ValueOr<double>(this, name, index, finder, 0.0);
}

BPoint BMessage::FindPoint(const char* name, int32 index) const
{
	status_t (BMessage::*finder)(const char*, int32, BPoint*) const = &BMessage::FindPoint;
	return ValueOr<BPoint>(this, name, index, finder, BPoint());
}

BRect BMessage::FindRect(const char* name, int32 index) const
{
	status_t (BMessage::*finder)(const char*, int32, BRect*) const = &BMessage::FindRect;
	return ValueOr<BRect>(this, name, index, finder, BRect());
}
