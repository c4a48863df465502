#include "app/ReplyChannel.h"

#include <AppDefs.h>
#include <Message.h>

#include <algorithm>
#include <chrono>

#include "app/MessagePrivate.h"

namespace BPrivate {

ReplySlot::~ReplySlot()
{
	delete fReply;
}

bool
ReplySlot::Fill(BMessage* reply)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fDone) {
			delete reply;
			return false;
		}
		fDone = true;
		fReply = reply;
		fFilledFlag.store(true, std::memory_order_release);
	}
	fFilled.notify_all();
	return true;
}

status_t
ReplySlot::Wait(bigtime_t timeout, BMessage** reply)
{
	// Replies often come back within microseconds: wait that long awake first.
	bigtime_t spinUntil = system_time() + std::min<bigtime_t>(20, std::max<bigtime_t>(timeout, 0));
	while (!fFilledFlag.load(std::memory_order_acquire) && system_time() < spinUntil) {
	}
	std::unique_lock<std::mutex> guard(fLock);
	auto done = [&] { return fDone; };
	if (timeout >= B_INFINITE_TIMEOUT / 2)
		fFilled.wait(guard, done);
	else if (!fFilled.wait_for(guard, std::chrono::microseconds(timeout > 0 ? timeout : 0), done))
		return B_TIMED_OUT;
	*reply = fReply;
	fReply = nullptr;
	return B_OK;
}

ReplyChannel::ReplyChannel(std::shared_ptr<ReplySlot> slot)
	:
	fSlot(std::move(slot))
{
}

ReplyChannel::~ReplyChannel()
{
	if (!fReplied) {
		BMessage* noReply = new BMessage(B_NO_REPLY);
		MessagePrivate(noReply).SetReply(true);
		fSlot->Fill(noReply);
	}
}

status_t
ReplyChannel::Reply(BMessage* reply)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fReplied) {
			delete reply;
			return B_DUPLICATE_REPLY;
		}
		fReplied = true;
	}
	// A sender that gave up waiting simply never reads it.
	fSlot->Fill(reply);
	return B_OK;
}

bool
ReplyChannel::HasReplied() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fReplied;
}

} // namespace BPrivate
