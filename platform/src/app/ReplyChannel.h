// How a reply finds a sender that waits for it. The sender waits on a ReplySlot; the message it
// sent carries the only ReplyChannel to that slot. Replying fills the slot; deleting the message
// without a reply fills it with B_NO_REPLY, so a waiting sender never hangs on a lost message.
#ifndef _APP_REPLY_CHANNEL_H
#define _APP_REPLY_CHANNEL_H

#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class BMessage;

namespace BPrivate {

class ReplySlot {
public:
	~ReplySlot();

	// Takes the reply; false (reply deleted) when the slot was filled already.
	bool Fill(BMessage* reply);
	// B_OK with the reply (the caller owns it), or B_TIMED_OUT; timeout is relative.
	status_t Wait(bigtime_t timeout, BMessage** reply);

private:
	std::mutex fLock;
	std::condition_variable fFilled;
	bool fDone = false;
	// fDone, readable without the lock for a short wait awake.
	std::atomic<bool> fFilledFlag { false };
	BMessage* fReply = nullptr;
};

class ReplyChannel {
public:
	explicit ReplyChannel(std::shared_ptr<ReplySlot> slot);
	~ReplyChannel();

	// Takes the reply. B_DUPLICATE_REPLY (reply deleted) after the first.
	status_t Reply(BMessage* reply);
	bool HasReplied() const;

private:
	ReplyChannel(const ReplyChannel&) = delete;
	ReplyChannel& operator=(const ReplyChannel&) = delete;

	std::shared_ptr<ReplySlot> fSlot;
	mutable std::mutex fLock;
	bool fReplied = false;
};

} // namespace BPrivate

#endif
