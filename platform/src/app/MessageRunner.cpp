// Each runner has one sending thread that sleeps until the next due time or a change.
#include <MessageRunner.h>

#include <Application.h>
#include <Message.h>
#include <OS.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace BPrivate {

class RunnerState
{
public:
	RunnerState(BMessenger target, const BMessage& message, bigtime_t interval, int32 count,
	            BMessenger replyTo)
	    : fTarget(target), fReplyTo(replyTo), fMessage(message), fInterval(interval), fCount(count),
	      fNext(system_time() + interval)
	{
	}

	void Start()
	{
		fThread = std::thread([this] { _Run(); });
	}

	void Stop()
	{
		{
			std::lock_guard<std::mutex> guard(fLock);
			fStopping = true;
		}
		fChanged.notify_all();
		if (fThread.joinable())
			fThread.join();
	}

	status_t SetInterval(bigtime_t interval)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fCount == 0)
			return B_BAD_VALUE;
		if (interval <= 0)
			return B_BAD_VALUE;
		fInterval = interval;
		fNext = system_time() + interval;
		fChanged.notify_all();
		return B_OK;
	}

	status_t SetCount(int32 count)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fCount == 0)
			return B_BAD_VALUE;
		fCount = count;
		fNext = system_time() + fInterval;
		fChanged.notify_all();
		return B_OK;
	}

	status_t GetInfo(bigtime_t* interval, int32* count)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fCount == 0)
			return B_BAD_VALUE;
		if (interval != NULL)
			*interval = fInterval;
		if (count != NULL)
			*count = fCount;
		return B_OK;
	}

private:
	void _Run()
	{
		std::unique_lock<std::mutex> guard(fLock);
		while (!fStopping && fCount != 0) {
			bigtime_t now = system_time();
			if (now < fNext) {
				fChanged.wait_for(guard, std::chrono::microseconds(fNext - now));
				continue;
			}
			BMessage copy(fMessage);
			if (fCount > 0)
				fCount--;
			// Keep the cadence; after a long stall, send once and carry on from now.
			fNext += fInterval;
			if (fNext < now)
				fNext = now + fInterval;
			guard.unlock();
			fTarget.SendMessage(&copy, fReplyTo, 0);
			guard.lock();
		}
	}

	BMessenger fTarget;
	BMessenger fReplyTo;
	const BMessage fMessage;
	std::mutex fLock;
	std::condition_variable fChanged;
	bigtime_t fInterval;
	int32 fCount;
	bigtime_t fNext;
	bool fStopping = false;
	std::thread fThread;
};

} // namespace BPrivate

BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
                               int32 count)
{
	_Init(target, message, interval, count, be_app_messenger);
}

BMessageRunner::BMessageRunner(BMessenger target, const BMessage& message, bigtime_t interval,
                               int32 count)
{
	_Init(target, &message, interval, count, be_app_messenger);
}

BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
                               int32 count, BMessenger replyTo)
{
	_Init(target, message, interval, count, replyTo);
}

BMessageRunner::BMessageRunner(BMessenger target, const BMessage& message, bigtime_t interval,
                               int32 count, BMessenger replyTo)
{
	_Init(target, &message, interval, count, replyTo);
}

BMessageRunner::~BMessageRunner()
{
	if (fState)
		fState->Stop();
}

void BMessageRunner::_Init(BMessenger target, const BMessage* message, bigtime_t interval,
                           int32 count, BMessenger replyTo)
{
	if (message == NULL || interval <= 0 || count == 0) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	fState = std::make_shared<BPrivate::RunnerState>(target, *message, interval, count, replyTo);
	fState->Start();
	fInitStatus = B_OK;
}

status_t BMessageRunner::InitCheck() const
{
	return fInitStatus;
}

status_t BMessageRunner::SetInterval(bigtime_t interval)
{
	return fState ? fState->SetInterval(interval) : B_NO_INIT;
}

status_t BMessageRunner::SetCount(int32 count)
{
	return fState ? fState->SetCount(count) : B_NO_INIT;
}

status_t BMessageRunner::GetInfo(bigtime_t* interval, int32* count) const
{
	return fState ? fState->GetInfo(interval, count) : B_NO_INIT;
}
