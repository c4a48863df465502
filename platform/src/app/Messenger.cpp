#include <Messenger.h>

#include <Application.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include <strings.h>
#include <unistd.h>

#include "app/HandlerAccess.h"
#include "app/LooperRegistry.h"
#include "app/MessagePrivate.h"
#include "app/MessageQueueAccess.h"
#include "app/MessengerPrivate.h"
#include "app/ReplyChannel.h"
#include "kernel/ThreadRegistry.h"

using BPrivate::HandlerAccess;
using BPrivate::HandlerTokens;
using BPrivate::LooperRegistry;
using BPrivate::MessagePrivate;
using BPrivate::MessengerPrivate;
using BPrivate::PortRef;

BMessenger::BMessenger()
	:
	fTeam(-1),
	fLooperToken(-1),
	fHandlerToken(-1)
{
}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
	:
	BMessenger()
{
	status_t status = SetTo(handler, looper);
	if (result != NULL)
		*result = status;
}

BMessenger::BMessenger(const char* signature, team_id team, status_t* result)
	:
	BMessenger()
{
	status_t status = SetTo(signature, team);
	if (result != NULL)
		*result = status;
}

BMessenger::BMessenger(const BMessenger& other) = default;

BMessenger::~BMessenger() = default;

BMessenger&
BMessenger::operator=(const BMessenger& other) = default;

bool
BMessenger::operator==(const BMessenger& other) const
{
	return fTeam == other.fTeam && fLooperToken == other.fLooperToken
		&& fHandlerToken == other.fHandlerToken;
}

bool
BMessenger::operator!=(const BMessenger& other) const
{
	return !(*this == other);
}

bool
BMessenger::operator<(const BMessenger& other) const
{
	if (fTeam != other.fTeam)
		return fTeam < other.fTeam;
	if (fLooperToken != other.fLooperToken)
		return fLooperToken < other.fLooperToken;
	return fHandlerToken < other.fHandlerToken;
}

status_t
BMessenger::SetTo(const BHandler* handler, const BLooper* looper)
{
	*this = BMessenger();
	int32 handlerToken = -1;
	if (handler != NULL) {
		BLooper* owner = HandlerTokens::LooperOf(handler, &handlerToken);
		if (owner == NULL || (looper != NULL && looper != owner))
			return B_MISMATCHED_VALUES;
		looper = owner;
	} else if (looper == NULL) {
		return B_BAD_VALUE;
	}
	PortRef port = LooperRegistry::Find(looper);
	if (!port)
		return B_BAD_VALUE;
	fTeam = getpid();
	fLooperToken = port->Token();
	fHandlerToken = handlerToken;
	return B_OK;
}

status_t
BMessenger::SetTo(const char* signature, team_id team)
{
	*this = BMessenger();
	if (signature == NULL)
		return B_BAD_VALUE;
	// Only this process's application can be reached.
	if (be_app == NULL || (team >= 0 && team != getpid())
		|| strcasecmp(signature, be_app->Signature()) != 0)
		return B_BAD_VALUE;
	*this = be_app_messenger;
	return IsValid() ? B_OK : B_BAD_VALUE;
}

bool
BMessenger::IsTargetLocal() const
{
	return fTeam == getpid();
}

BHandler*
BMessenger::Target(BLooper** looper) const
{
	BLooper* targetLooper = IsTargetLocal() ? LooperRegistry::LooperFor(fLooperToken) : NULL;
	if (looper != NULL)
		*looper = targetLooper;
	if (targetLooper == NULL || fHandlerToken < 0)
		return NULL;
	return HandlerTokens::FindInLooper(fHandlerToken, targetLooper);
}

bool
BMessenger::LockTarget() const
{
	return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t
BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	if (!IsTargetLocal())
		return B_BAD_VALUE;
	PortRef port = LooperRegistry::Find(fLooperToken);
	if (!port)
		return B_BAD_PORT_ID;
	status_t status = port->Lock()->Lock(timeout);
	if (status == B_BAD_VALUE)
		return B_BAD_PORT_ID;
	return status;
}

status_t
BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

status_t
BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	PortRef port = IsTargetLocal() ? LooperRegistry::Find(fLooperToken) : PortRef();
	if (!port)
		return B_BAD_PORT_ID;
	BMessage* copy = new BMessage(*message);
	MessagePrivate(copy).SetTargetToken(fHandlerToken);
	MessengerPrivate::SetReplyTo(copy, replyTo);
	return MessengerPrivate::Deliver(port, copy);
}

status_t
BMessenger::SendMessage(BMessage* message, BMessenger replyTo, bigtime_t) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	PortRef port = IsTargetLocal() ? LooperRegistry::Find(fLooperToken) : PortRef();
	if (!port)
		return B_BAD_PORT_ID;
	BMessage* copy = new BMessage(*message);
	MessagePrivate(copy).SetTargetToken(fHandlerToken);
	MessengerPrivate::SetReplyTo(copy, replyTo);
	return MessengerPrivate::Deliver(port, copy);
}

status_t
BMessenger::SendMessage(uint32 command, BMessage* reply) const
{
	BMessage message(command);
	return SendMessage(&message, reply);
}

status_t
BMessenger::SendMessage(BMessage* message, BMessage* reply, bigtime_t, bigtime_t replyTimeout) const
{
	if (message == NULL || reply == NULL)
		return B_BAD_VALUE;
	PortRef port = IsTargetLocal() ? LooperRegistry::Find(fLooperToken) : PortRef();
	if (!port)
		return B_BAD_PORT_ID;
	BMessage* copy = new BMessage(*message);
	MessagePrivate(copy).SetTargetToken(fHandlerToken);
	return MessengerPrivate::DeliverAndWait(port, copy, reply, replyTimeout);
}

bool
BMessenger::IsValid() const
{
	return fLooperToken >= 0 && IsTargetLocal() && LooperRegistry::Find(fLooperToken) != nullptr;
}

team_id
BMessenger::Team() const
{
	return fTeam;
}

namespace BPrivate {

BMessenger
MessengerPrivate::Make(team_id team, int32 looperToken, int32 handlerToken)
{
	BMessenger messenger;
	messenger.fTeam = team;
	messenger.fLooperToken = looperToken;
	messenger.fHandlerToken = handlerToken;
	return messenger;
}

void
MessengerPrivate::SetReplyTo(BMessage* prepared, const BHandler* replyTo)
{
	int32 handlerToken = -1;
	BLooper* looper = replyTo != NULL ? HandlerTokens::LooperOf(replyTo, &handlerToken) : NULL;
	PortRef port = looper != NULL ? LooperRegistry::Find(looper) : PortRef();
	if (!port) {
		MessagePrivate(prepared).SetReplyTo(-1, -1, -1);
		return;
	}
	MessagePrivate(prepared).SetReplyTo(getpid(), port->Token(), handlerToken);
}

void
MessengerPrivate::SetReplyTo(BMessage* prepared, const BMessenger& replyTo)
{
	if (replyTo.fLooperToken < 0)
		MessagePrivate(prepared).SetReplyTo(-1, -1, -1);
	else
		MessagePrivate(prepared).SetReplyTo(
			replyTo.fTeam, replyTo.fLooperToken, replyTo.fHandlerToken);
}

status_t
MessengerPrivate::Deliver(const PortRef& port, BMessage* prepared)
{
	status_t status = MessageQueueAccess::Post(port->Queue(), prepared);
	if (status != B_OK)
		delete prepared;
	return status;
}

std::shared_ptr<ReplySlot>
MessengerPrivate::ExpectReply(BMessage* prepared)
{
	std::shared_ptr<ReplySlot> slot = std::make_shared<ReplySlot>();
	MessagePrivate delivery(prepared);
	delivery.SetReplyChannel(std::make_shared<ReplyChannel>(slot));
	delivery.SetSourceWaiting(true);
	return slot;
}

status_t
MessengerPrivate::DeliverAndWait(
	const PortRef& port, BMessage* prepared, BMessage* reply, bigtime_t replyTimeout)
{
	// The looper would wait for itself.
	if (port->Thread() == CurrentThreadId()) {
		delete prepared;
		return B_WOULD_BLOCK;
	}
	std::shared_ptr<ReplySlot> slot = ExpectReply(prepared);
	status_t status = Deliver(port, prepared);
	if (status != B_OK)
		return status;
	return WaitForReply(slot, reply, replyTimeout);
}

status_t
MessengerPrivate::WaitForReply(
	const std::shared_ptr<ReplySlot>& slot, BMessage* reply, bigtime_t replyTimeout)
{
	BMessage* answer = NULL;
	status_t status = slot->Wait(replyTimeout, &answer);
	if (status != B_OK)
		return status;
	MessagePrivate from(answer);
	std::shared_ptr<ReplyChannel> channel = from.GetReplyChannel();
	uint32 flags = from.Flags();
	team_id team = from.ReplyTeam();
	int32 looperToken = from.ReplyLooperToken();
	int32 handlerToken = from.ReplyHandlerToken();
	BMessage* previous = answer->Previous() != NULL ? new BMessage(*answer->Previous()) : NULL;
	from.SetReplyChannel(nullptr);

	*reply = std::move(*answer);
	delete answer;
	// Moving resets the delivery state; the reply keeps what it had on arrival.
	MessagePrivate to(reply);
	to.SetFlags(flags);
	to.SetWasDelivered(true);
	to.SetReplyTo(team, looperToken, handlerToken);
	to.SetReplyChannel(std::move(channel));
	to.SetPrevious(previous);
	return B_OK;
}

} // namespace BPrivate
