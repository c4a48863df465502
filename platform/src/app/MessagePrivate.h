// Access to a BMessage's delivery state for the looper core and the display server.
// None of this travels with a copy or a flattened message.
#ifndef _MESSAGE_PRIVATE_H
#define _MESSAGE_PRIVATE_H

#include <Message.h>

#include <memory>

namespace BPrivate {

// Defined by the looper core: how a reply finds its way back to a waiting sender.
class ReplyChannel;

class MessagePrivate {
public:
	enum {
		kIsReply = 0x01,
		kWasDelivered = 0x02,
		kSourceWaiting = 0x04,
		kWasDropped = 0x08,
	};

	explicit MessagePrivate(BMessage* message) : fMessage(message) {}

	const std::shared_ptr<ReplyChannel>& GetReplyChannel() const
	{
		return fMessage->fReplyChannel;
	}
	void SetReplyChannel(std::shared_ptr<ReplyChannel> channel)
	{
		fMessage->fReplyChannel = std::move(channel);
	}

	// Handler the message is addressed to; -1 means the looper's preferred handler.
	int32 TargetToken() const { return fMessage->fTargetToken; }
	void SetTargetToken(int32 token) { fMessage->fTargetToken = token; }
	bool UsePreferredTarget() const { return fMessage->fTargetToken < 0; }

	// Where replies go: team (process id), looper and handler tokens, -1 when unset.
	int32 ReplyTeam() const { return fMessage->fReplyTeam; }
	int32 ReplyLooperToken() const { return fMessage->fReplyLooperToken; }
	int32 ReplyHandlerToken() const { return fMessage->fReplyHandlerToken; }
	void SetReplyTo(int32 team, int32 looperToken, int32 handlerToken)
	{
		fMessage->fReplyTeam = team;
		fMessage->fReplyLooperToken = looperToken;
		fMessage->fReplyHandlerToken = handlerToken;
	}

	uint32 Flags() const { return fMessage->fDeliveryFlags; }
	void SetFlags(uint32 flags) { fMessage->fDeliveryFlags = flags; }
	void SetFlag(uint32 flag, bool on)
	{
		if (on)
			fMessage->fDeliveryFlags |= flag;
		else
			fMessage->fDeliveryFlags &= ~flag;
	}
	bool IsReply() const { return (fMessage->fDeliveryFlags & kIsReply) != 0; }
	bool WasDelivered() const { return (fMessage->fDeliveryFlags & kWasDelivered) != 0; }
	bool IsSourceWaiting() const { return (fMessage->fDeliveryFlags & kSourceWaiting) != 0; }
	void SetReply(bool on) { SetFlag(kIsReply, on); }
	void SetWasDelivered(bool on) { SetFlag(kWasDelivered, on); }
	void SetSourceWaiting(bool on) { SetFlag(kSourceWaiting, on); }

	// Drag and drop: where the message was dropped (screen coordinates) and the offset of
	// the grab point inside the dragged image.
	void SetDropped(BPoint where, BPoint offset)
	{
		fMessage->fDeliveryFlags |= kWasDropped;
		fMessage->fDropPoint = where;
		fMessage->fDropOffset = offset;
	}
	void ClearDropped() { fMessage->fDeliveryFlags &= ~kWasDropped; }

	// The message a reply answers; the reply takes ownership of the copy.
	void SetPrevious(BMessage* previous)
	{
		if (fMessage->fPrevious != previous)
			delete fMessage->fPrevious;
		fMessage->fPrevious = previous;
	}

	// Back to a fresh, undelivered message (fields are kept).
	void ResetDelivery() { fMessage->_ResetDelivery(); }

	// The stored fields (MessageBody.h); NULL while the message has none.
	MessageBody* Body() const { return fMessage->fBody; }

	// Length-checked unflatten of outside bytes with the nesting bound applied.
	status_t Unflatten(const char* buffer, size_t size) { return fMessage->Unflatten(buffer, size); }

private:
	BMessage* fMessage;
};

} // namespace BPrivate

#endif // _MESSAGE_PRIVATE_H
