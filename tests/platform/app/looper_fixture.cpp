#include "looper_fixture.h"

DeliveryLog::DeliveryLog()
	:
	fAdded(create_sem(0, "delivery log"))
{
}

DeliveryLog::~DeliveryLog()
{
	delete_sem(fAdded);
}

void
DeliveryLog::Add(const BMessage* message, const BHandler* handler)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		fEntries.push_back(Delivery { message->what, handler->Name() != NULL ? handler->Name() : "",
			message->GetInt32("seq", -1), find_thread(NULL) });
	}
	release_sem(fAdded);
}

std::vector<Delivery>
DeliveryLog::Entries()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fEntries;
}

bool
DeliveryLog::WaitFor(size_t count, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	for (;;) {
		{
			std::lock_guard<std::mutex> guard(fLock);
			if (fEntries.size() >= count)
				return true;
		}
		if (acquire_sem_etc(fAdded, 1, B_ABSOLUTE_TIMEOUT, deadline) == B_TIMED_OUT)
			return false;
	}
}

RecordingHandler::RecordingHandler(const char* name, DeliveryLog* log, bool passOn)
	:
	BHandler(name),
	fLog(log),
	fPassOn(passOn)
{
}

void
RecordingHandler::MessageReceived(BMessage* message)
{
	fLog->Add(message, this);
	if (fPassOn)
		BHandler::MessageReceived(message);
}

RecordingLooper::RecordingLooper(const char* name, DeliveryLog* log)
	:
	BLooper(name),
	fLog(log)
{
}

void
RecordingLooper::MessageReceived(BMessage* message)
{
	fLog->Add(message, this);
	BLooper::MessageReceived(message);
}
