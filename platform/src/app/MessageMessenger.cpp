// BMessenger fields: a messenger travels as its team, looper token and handler token.
#include <Message.h>
#include <Messenger.h>

#include "MessageFormat.h"
#include "MessengerPrivate.h"

namespace {

void
Pack(const BMessenger& messenger, uint8 out[BPrivate::kFlatMessengerSize])
{
	uint8* p = BPrivate::WriteLE32(out, (uint32)messenger.Team());
	p = BPrivate::WriteLE32(p, (uint32)BPrivate::MessengerPrivate::LooperToken(messenger));
	BPrivate::WriteLE32(p, (uint32)BPrivate::MessengerPrivate::HandlerToken(messenger));
}

} // namespace

status_t
BMessage::AddMessenger(const char* name, BMessenger messenger)
{
	uint8 data[BPrivate::kFlatMessengerSize];
	Pack(messenger, data);
	return AddData(name, B_MESSENGER_TYPE, data, sizeof(data), true);
}

status_t
BMessage::FindMessenger(const char* name, int32 index, BMessenger* messenger) const
{
	if (messenger == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSENGER_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	const uint8* bytes = (const uint8*)data;
	*messenger = BPrivate::MessengerPrivate::Make((team_id)BPrivate::ReadLE32(bytes),
		(int32)BPrivate::ReadLE32(bytes + 4), (int32)BPrivate::ReadLE32(bytes + 8));
	return B_OK;
}

status_t
BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
	return FindMessenger(name, 0, messenger);
}

status_t
BMessage::ReplaceMessenger(const char* name, int32 index, BMessenger messenger)
{
	uint8 data[BPrivate::kFlatMessengerSize];
	Pack(messenger, data);
	return ReplaceData(name, B_MESSENGER_TYPE, index, data, sizeof(data));
}

status_t
BMessage::ReplaceMessenger(const char* name, BMessenger messenger)
{
	return ReplaceMessenger(name, 0, messenger);
}

bool
BMessage::HasMessenger(const char* name, int32 index) const
{
	return HasData(name, B_MESSENGER_TYPE, index);
}
