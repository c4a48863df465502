// Loopers and handlers that record what reaches them, for the looper and messenger tests.
#ifndef LOOPER_FIXTURE_H
#define LOOPER_FIXTURE_H

#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>

#include <mutex>
#include <string>
#include <vector>
#include "support/WaitFor.h"

struct Delivery {
	uint32 what;
	std::string handler;
	int32 sequence;
	thread_id thread;
};

// What every recording handler saw, in the order it saw it.
class DeliveryLog {
public:
	DeliveryLog();
	~DeliveryLog();

	void Add(const BMessage* message, const BHandler* handler);
	std::vector<Delivery> Entries();
	// Waits until at least count entries exist; false after the timeout.
	bool WaitFor(size_t count, bigtime_t timeout = kWaitBound);

private:
	std::mutex fLock;
	std::vector<Delivery> fEntries;
	sem_id fAdded;
};

class RecordingHandler : public BHandler {
public:
	RecordingHandler(const char* name, DeliveryLog* log, bool passOn = false);
	void MessageReceived(BMessage* message) override;

private:
	DeliveryLog* fLog;
	bool fPassOn;
};

class RecordingLooper : public BLooper {
public:
	RecordingLooper(const char* name, DeliveryLog* log);
	void MessageReceived(BMessage* message) override;

private:
	DeliveryLog* fLog;
};

#endif
