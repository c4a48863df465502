// What loopers need of a BMessageQueue beyond its public interface: blocking waits, waking
// a waiting looper, and closing the queue when the looper dies.
#ifndef _APP_MESSAGE_QUEUE_ACCESS_H
#define _APP_MESSAGE_QUEUE_ACCESS_H

#include <MessageQueue.h>

namespace BPrivate {

class MessageQueueAccess {
public:
	// Queues the message unless the queue is closed (B_BAD_PORT_ID; the caller keeps it).
	static status_t Post(BMessageQueue* queue, BMessage* message);
	// Queues the message ahead of all others.
	static status_t PostFirst(BMessageQueue* queue, BMessage* message);

	enum WaitResult { kMessage, kTimedOut, kInterrupted };
	// Waits until a message arrives, the deadline (system_time()) passes, or Interrupt().
	static WaitResult Next(BMessageQueue* queue, bigtime_t deadline, BMessage** message);
	// Makes a waiting Next() return kTimedOut early, so the looper re-reads its pulse rate.
	static void Wake(BMessageQueue* queue);
	// Makes the current and every later Next() return kInterrupted.
	static void Interrupt(BMessageQueue* queue);
	// Refuses further messages and deletes those waiting.
	static void Close(BMessageQueue* queue);
	// Reorders the queue as: first (if any), every message with code what in their order,
	// then afterThem, then the rest. The queue takes both messages.
	static void StartWith(BMessageQueue* queue, BMessage* first, uint32 what, BMessage* afterThem);
};

} // namespace BPrivate

#endif
