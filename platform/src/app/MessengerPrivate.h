// Delivery of prepared messages, shared by BLooper::PostMessage, BMessenger and replies.
#ifndef _APP_MESSENGER_PRIVATE_H
#define _APP_MESSENGER_PRIVATE_H

#include <Messenger.h>

#include <memory>

#include "app/LooperRegistry.h"

class BHandler;
class BMessage;

namespace BPrivate {

class ReplySlot;

class MessengerPrivate {
public:
	static BMessenger Make(team_id team, int32 looperToken, int32 handlerToken);
	static int32 LooperToken(const BMessenger& messenger) { return messenger.fLooperToken; }
	static int32 HandlerToken(const BMessenger& messenger) { return messenger.fHandlerToken; }

	// Where replies to the message go: a handler in a looper, a messenger, or nowhere
	// (NULL or invalid), in which case they go to the application.
	static void SetReplyTo(BMessage* prepared, const BHandler* replyTo);
	static void SetReplyTo(BMessage* prepared, const BMessenger& replyTo);

	// Queues a message prepared for its target; ownership passes even on failure.
	static status_t Deliver(const PortRef& port, BMessage* prepared);
	// Gives prepared a reply channel, queues it and waits for the answer into *reply.
	static status_t DeliverAndWait(
		const PortRef& port, BMessage* prepared, BMessage* reply, bigtime_t replyTimeout);
	// Attaches a fresh reply channel to prepared; returns the slot to wait on.
	static std::shared_ptr<ReplySlot> ExpectReply(BMessage* prepared);
	// Waits on the slot and moves the answer, with its delivery state, into *reply.
	static status_t WaitForReply(
		const std::shared_ptr<ReplySlot>& slot, BMessage* reply, bigtime_t replyTimeout);
};

} // namespace BPrivate

#endif
