// BMessageQueue: the first-in, first-out queue of messages waiting for a looper.
#ifndef _MESSAGE_QUEUE_H
#define _MESSAGE_QUEUE_H

#include <OS.h>

#include <memory>

class BMessage;

namespace BPrivate {
struct MessageQueueData;
class MessageQueueAccess;
}

class BMessageQueue {
public:
	BMessageQueue();
	virtual ~BMessageQueue();

	// The queue owns what it holds and deletes it with itself.
	void AddMessage(BMessage* message);
	void RemoveMessage(BMessage* message);

	int32 CountMessages() const;
	bool IsEmpty() const;

	BMessage* FindMessage(int32 index) const;
	BMessage* FindMessage(uint32 what, int32 index = 0) const;

	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// Removes and hands over the oldest message, or NULL.
	BMessage* NextMessage();

private:
	friend class BPrivate::MessageQueueAccess;

	BMessageQueue(const BMessageQueue&) = delete;
	BMessageQueue& operator=(const BMessageQueue&) = delete;

	std::unique_ptr<BPrivate::MessageQueueData> fData;
};

#endif // _MESSAGE_QUEUE_H
