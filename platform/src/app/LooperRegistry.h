// The process-wide tables of live loopers and handlers. A BLooper pointer or a token is looked
// up here before anything is touched, so that calls on a looper that has gone fail cleanly.
#ifndef _APP_LOOPER_REGISTRY_H
#define _APP_LOOPER_REGISTRY_H

#include <MessageQueue.h>
#include <OS.h>

#include <atomic>
#include <memory>

#include "support/LockState.h"

class BHandler;
class BLooper;

namespace BPrivate {

// What outlives a looper for as long as someone still holds it: its queue and its lock.
class LooperPort {
public:
	explicit LooperPort(int32 token) : fToken(token), fLock(std::make_shared<LockState>()) {}

	int32 Token() const { return fToken; }
	BMessageQueue* Queue() { return &fQueue; }
	const std::shared_ptr<LockState>& Lock() const { return fLock; }

	thread_id Thread() const { return fThread.load(); }
	void SetThread(thread_id thread) { fThread.store(thread); }

	// 0 means no pulses.
	bigtime_t PulseRate() const { return fPulseRate.load(); }
	void SetPulseRate(bigtime_t rate) { fPulseRate.store(rate); }

private:
	int32 fToken;
	std::shared_ptr<LockState> fLock;
	BMessageQueue fQueue;
	std::atomic<thread_id> fThread { -1 };
	std::atomic<bigtime_t> fPulseRate { 0 };
};

typedef std::shared_ptr<LooperPort> PortRef;

class LooperRegistry {
public:
	static void Add(BLooper* looper, const PortRef& port);
	static void Remove(BLooper* looper);
	// Empty when the looper does not exist (any more).
	static PortRef Find(const BLooper* looper);
	static PortRef Find(int32 token);
	// The looper behind a token, while it lives; for use under that looper's lock.
	static BLooper* LooperFor(int32 token);
	static BLooper* LooperForThread(thread_id thread);
	static int32 CountLoopers();
};

// Locking and posting by pointer, for pointers that may be stale: nothing is touched before
// the registry says the looper exists. Free functions, so that no member call (and no
// sanitizer type check) ever reads a deleted object.
status_t LockLooper(const BLooper* looper, bigtime_t timeout);
void UnlockLooper(const BLooper* looper);

// Handler tokens. A token is never reused.
class HandlerTokens {
public:
	static int32 Register(BHandler* handler);
	static void Unregister(int32 token);
	// The handler if it exists and belongs to that looper.
	static BHandler* FindInLooper(int32 token, const BLooper* looper);
	// A handler's looper (and its token), read under the table lock; NULL for a handler that
	// does not exist (any more), which is looked up and never read.
	static BLooper* LooperOf(const BHandler* handler, int32* token = NULL);
	static void SetLooper(BHandler* handler, BLooper* looper);
};

} // namespace BPrivate

#endif
