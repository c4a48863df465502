#include <MessageQueue.h>

#include <Message.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "app/MessageQueueAccess.h"
#include "kernel/ThreadRegistry.h"

namespace BPrivate {

struct MessageQueueData {
	mutable std::recursive_mutex mutex;
	std::condition_variable_any arrived;
	std::deque<BMessage*> messages;
	bool closed = false;
	bool interrupted = false;
	uint32 wakeups = 0;
	// Bumped on every arrival, read without the mutex by a looper about to sleep.
	std::atomic<uint32> arrivals { 0 };
	// Who holds the queue through Lock(), for IsLocked().
	thread_id owner = -1;
	int32 depth = 0;
};

} // namespace BPrivate

using BPrivate::MessageQueueAccess;
using BPrivate::MessageQueueData;

typedef std::lock_guard<std::recursive_mutex> Guard;

static const bigtime_t kSpinTime = 20;

BMessageQueue::BMessageQueue()
	:
	fData(new MessageQueueData)
{
}

BMessageQueue::~BMessageQueue()
{
	MessageQueueAccess::Close(this);
}

void
BMessageQueue::AddMessage(BMessage* message)
{
	if (message == NULL)
		return;
	if (MessageQueueAccess::Post(this, message) != B_OK)
		delete message;
}

void
BMessageQueue::RemoveMessage(BMessage* message)
{
	Guard guard(fData->mutex);
	auto found = std::find(fData->messages.begin(), fData->messages.end(), message);
	if (found != fData->messages.end())
		fData->messages.erase(found);
}

int32
BMessageQueue::CountMessages() const
{
	Guard guard(fData->mutex);
	return (int32)fData->messages.size();
}

bool
BMessageQueue::IsEmpty() const
{
	Guard guard(fData->mutex);
	return fData->messages.empty();
}

BMessage*
BMessageQueue::FindMessage(int32 index) const
{
	Guard guard(fData->mutex);
	if (index < 0 || index >= (int32)fData->messages.size())
		return NULL;
	return fData->messages[index];
}

BMessage*
BMessageQueue::FindMessage(uint32 what, int32 index) const
{
	Guard guard(fData->mutex);
	for (BMessage* message : fData->messages) {
		if (message->what == what && index-- == 0)
			return message;
	}
	return NULL;
}

bool
BMessageQueue::Lock()
{
	fData->mutex.lock();
	fData->owner = BPrivate::CurrentThreadId();
	fData->depth++;
	return true;
}

void
BMessageQueue::Unlock()
{
	Guard guard(fData->mutex);
	if (fData->owner != BPrivate::CurrentThreadId() || fData->depth == 0)
		return;
	if (--fData->depth == 0)
		fData->owner = -1;
	fData->mutex.unlock();
}

bool
BMessageQueue::IsLocked() const
{
	// try_lock succeeds for the owner (recursive) and for nobody else while it is held.
	if (!fData->mutex.try_lock())
		return false;
	bool mine = fData->depth > 0 && fData->owner == BPrivate::CurrentThreadId();
	fData->mutex.unlock();
	return mine;
}

BMessage*
BMessageQueue::NextMessage()
{
	Guard guard(fData->mutex);
	if (fData->messages.empty())
		return NULL;
	BMessage* message = fData->messages.front();
	fData->messages.pop_front();
	return message;
}

namespace BPrivate {

status_t
MessageQueueAccess::Post(BMessageQueue* queue, BMessage* message)
{
	MessageQueueData* data = queue->fData.get();
	{
		Guard guard(data->mutex);
		if (data->closed)
			return B_BAD_PORT_ID;
		data->messages.push_back(message);
		data->arrivals.fetch_add(1, std::memory_order_release);
	}
	data->arrived.notify_one();
	return B_OK;
}

status_t
MessageQueueAccess::PostFirst(BMessageQueue* queue, BMessage* message)
{
	MessageQueueData* data = queue->fData.get();
	{
		Guard guard(data->mutex);
		if (data->closed)
			return B_BAD_PORT_ID;
		data->messages.push_front(message);
		data->arrivals.fetch_add(1, std::memory_order_release);
	}
	data->arrived.notify_one();
	return B_OK;
}

MessageQueueAccess::WaitResult
MessageQueueAccess::Next(BMessageQueue* queue, bigtime_t deadline, BMessage** message)
{
	MessageQueueData* data = queue->fData.get();
	{
		// A looper answering another often gets its next message within microseconds;
		// waiting that long awake saves two thread switches per message.
		uint32 seen = data->arrivals.load(std::memory_order_acquire);
		std::unique_lock<std::recursive_mutex> guard(data->mutex);
		bool empty = data->messages.empty() && !data->interrupted;
		guard.unlock();
		if (empty) {
			bigtime_t spinUntil = system_time() + kSpinTime;
			while (data->arrivals.load(std::memory_order_acquire) == seen
				&& system_time() < spinUntil && system_time() < deadline) {
			}
		}
	}
	std::unique_lock<std::recursive_mutex> guard(data->mutex);
	uint32 wakeups = data->wakeups;
	auto ready = [&] {
		return data->interrupted || !data->messages.empty() || data->wakeups != wakeups;
	};
	if (deadline >= B_INFINITE_TIMEOUT) {
		data->arrived.wait(guard, ready);
	} else {
		std::chrono::steady_clock::time_point until { std::chrono::microseconds(deadline) };
		data->arrived.wait_until(guard, until, ready);
	}
	if (data->interrupted)
		return kInterrupted;
	if (data->messages.empty())
		return kTimedOut;
	*message = data->messages.front();
	data->messages.pop_front();
	return kMessage;
}

void
MessageQueueAccess::Wake(BMessageQueue* queue)
{
	MessageQueueData* data = queue->fData.get();
	{
		Guard guard(data->mutex);
		data->wakeups++;
	}
	data->arrived.notify_all();
}

void
MessageQueueAccess::Interrupt(BMessageQueue* queue)
{
	MessageQueueData* data = queue->fData.get();
	{
		Guard guard(data->mutex);
		data->interrupted = true;
	}
	data->arrived.notify_all();
}

void
MessageQueueAccess::Close(BMessageQueue* queue)
{
	MessageQueueData* data = queue->fData.get();
	std::deque<BMessage*> pending;
	{
		Guard guard(data->mutex);
		data->closed = true;
		data->interrupted = true;
		pending.swap(data->messages);
	}
	data->arrived.notify_all();
	// Outside the lock: deleting a message may answer a waiting sender.
	for (BMessage* message : pending)
		delete message;
}

void
MessageQueueAccess::StartWith(BMessageQueue* queue, BMessage* first, uint32 what, BMessage* afterThem)
{
	MessageQueueData* data = queue->fData.get();
	{
		Guard guard(data->mutex);
		auto end = std::stable_partition(data->messages.begin(), data->messages.end(),
			[what](BMessage* message) { return message->what == what; });
		if (afterThem != NULL)
			data->messages.insert(end, afterThem);
		if (first != NULL)
			data->messages.push_front(first);
	}
	data->arrived.notify_one();
}

} // namespace BPrivate
