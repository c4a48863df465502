// A recursive lock that outlives its owner object: waiters keep it alive, and killing it wakes
// them with an error instead of leaving them on freed memory.
#ifndef _SUPPORT_LOCK_STATE_H
#define _SUPPORT_LOCK_STATE_H

#include <OS.h>

#include <condition_variable>
#include <mutex>

namespace BPrivate {

class LockState {
public:
	// timeout is relative; B_INFINITE_TIMEOUT waits for ever. Re-entry by the owner nests.
	status_t Lock(bigtime_t timeout = B_INFINITE_TIMEOUT);
	// B_NOT_ALLOWED when the caller does not hold the lock.
	status_t Unlock();
	// Drops every nesting level the caller holds; returns how many there were.
	int32 UnlockFully();
	// Takes the lock again with the nesting depth UnlockFully() returned.
	status_t Relock(int32 depth);
	// From now on Lock() fails with B_BAD_VALUE; the holder keeps it until it unlocks.
	void Kill();

	thread_id Owner();
	int32 Depth();
	int32 Waiting();
	bool IsDead();

private:
	std::mutex fMutex;
	std::condition_variable fFree;
	thread_id fOwner = -1;
	int32 fDepth = 0;
	int32 fWaiting = 0;
	bool fDead = false;
};

} // namespace BPrivate

#endif
