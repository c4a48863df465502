// The delivery side of BMessage: who is waiting for a reply, and sending that reply.
#include <Message.h>

#include <AppDefs.h>
#include <Application.h>
#include <Handler.h>
#include <Messenger.h>

#include "app/LooperRegistry.h"
#include "app/MessagePrivate.h"
#include "app/MessengerPrivate.h"
#include "app/ReplyChannel.h"
#include "kernel/ThreadRegistry.h"

using BPrivate::LooperRegistry;
using BPrivate::MessagePrivate;
using BPrivate::MessengerPrivate;
using BPrivate::PortRef;
using BPrivate::ReplySlot;

namespace {

status_t
SendReplyTo(BMessage* original, BMessage* reply, const BMessenger* replyTo,
	BMessage* replyToReply, bigtime_t replyTimeout)
{
	if (reply == NULL)
		return B_BAD_VALUE;
	MessagePrivate self(original);
	if (!self.WasDelivered())
		return B_BAD_REPLY;

	BMessage* copy = new BMessage(*reply);
	MessagePrivate answer(copy);
	answer.SetReply(true);
	answer.SetPrevious(new BMessage(*original));
	MessengerPrivate::SetReplyTo(copy, replyTo != NULL ? *replyTo : BMessenger());
	std::shared_ptr<ReplySlot> slot;
	if (replyToReply != NULL)
		slot = MessengerPrivate::ExpectReply(copy);

	status_t status;
	const std::shared_ptr<BPrivate::ReplyChannel>& channel = self.GetReplyChannel();
	if (self.IsSourceWaiting() && channel) {
		status = channel->Reply(copy);
	} else {
		// Nobody waits: the reply is an ordinary message to the return address, or to the
		// application when the sender named none.
		BMessenger target = original->ReturnAddress();
		if (!target.IsValid())
			target = be_app_messenger;
		PortRef port = LooperRegistry::Find(MessengerPrivate::LooperToken(target));
		if (!port) {
			delete copy;
			return B_BAD_REPLY;
		}
		if (slot && port->Thread() == BPrivate::CurrentThreadId()) {
			delete copy;
			return B_WOULD_BLOCK;
		}
		answer.SetTargetToken(MessengerPrivate::HandlerToken(target));
		status = MessengerPrivate::Deliver(port, copy);
	}
	if (status != B_OK || replyToReply == NULL)
		return status;
	return MessengerPrivate::WaitForReply(slot, replyToReply, replyTimeout);
}

} // namespace

bool
BMessage::IsSourceWaiting() const
{
	MessagePrivate self(const_cast<BMessage*>(this));
	const std::shared_ptr<BPrivate::ReplyChannel>& channel = self.GetReplyChannel();
	return self.IsSourceWaiting() && channel && !channel->HasReplied();
}

BMessenger
BMessage::ReturnAddress() const
{
	MessagePrivate self(const_cast<BMessage*>(this));
	if (self.ReplyLooperToken() < 0)
		return BMessenger();
	return MessengerPrivate::Make(
		self.ReplyTeam(), self.ReplyLooperToken(), self.ReplyHandlerToken());
}

status_t
BMessage::SendReply(uint32 command, BHandler* replyTo)
{
	BMessage reply(command);
	return SendReply(&reply, replyTo);
}

status_t
BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t)
{
	BMessenger messenger;
	if (replyTo != NULL)
		messenger = BMessenger(replyTo);
	return SendReplyTo(this, reply, &messenger, NULL, B_INFINITE_TIMEOUT);
}

status_t
BMessage::SendReply(BMessage* reply, BMessenger replyTo, bigtime_t)
{
	return SendReplyTo(this, reply, &replyTo, NULL, B_INFINITE_TIMEOUT);
}

status_t
BMessage::SendReply(uint32 command, BMessage* replyToReply)
{
	BMessage reply(command);
	return SendReply(&reply, replyToReply);
}

status_t
BMessage::SendReply(BMessage* reply, BMessage* replyToReply, bigtime_t, bigtime_t replyTimeout)
{
	if (replyToReply == NULL)
		return B_BAD_VALUE;
	return SendReplyTo(this, reply, NULL, replyToReply, replyTimeout);
}
