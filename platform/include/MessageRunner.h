// BMessageRunner: sends a copy of a message to a target at a steady interval, a given number
// of times or (count < 0) until the runner is deleted.
#ifndef _MESSAGE_RUNNER_H
#define _MESSAGE_RUNNER_H

#include <Messenger.h>
#include <SupportDefs.h>

#include <memory>

class BMessage;

namespace BPrivate {
class RunnerState;
}

class BMessageRunner
{
public:
	// Replies to the sent messages go to be_app, or to replyTo.
	BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
	               int32 count = -1);
	BMessageRunner(BMessenger target, const BMessage& message, bigtime_t interval,
	               int32 count = -1);
	BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval, int32 count,
	               BMessenger replyTo);
	BMessageRunner(BMessenger target, const BMessage& message, bigtime_t interval, int32 count,
	               BMessenger replyTo);
	virtual ~BMessageRunner();

	// B_BAD_VALUE for a missing message, a zero count or an interval that is not positive.
	status_t InitCheck() const;
	// Both restart the timing from now. B_BAD_VALUE once the runner has sent its last message.
	status_t SetInterval(bigtime_t interval);
	status_t SetCount(int32 count);
	// B_BAD_VALUE once the runner has sent its last message.
	status_t GetInfo(bigtime_t* interval, int32* count) const;

private:
	BMessageRunner(const BMessageRunner&) = delete;
	BMessageRunner& operator=(const BMessageRunner&) = delete;

	void _Init(BMessenger target, const BMessage* message, bigtime_t interval, int32 count,
	           BMessenger replyTo);

	std::shared_ptr<BPrivate::RunnerState> fState;
	status_t fInitStatus;
};

#endif // _MESSAGE_RUNNER_H
