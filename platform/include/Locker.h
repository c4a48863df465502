// BLocker: a recursive lock. The thread that holds it may lock it again; each Lock() needs its
// Unlock().
#ifndef _LOCKER_H
#define _LOCKER_H

#include <OS.h>

#include <memory>

namespace BPrivate {
class LockState;
}

class BLocker {
public:
	BLocker();
	BLocker(const char* name);
	BLocker(bool benaphoreStyle);
	BLocker(const char* name, bool benaphoreStyle);
	virtual ~BLocker();

	status_t InitCheck() const;

	bool Lock();
	status_t LockWithTimeout(bigtime_t timeout);
	void Unlock();

	thread_id LockingThread() const;
	// True when the calling thread holds the lock.
	bool IsLocked() const;
	int32 CountLocks() const;
	int32 CountLockRequests() const;
	sem_id Sem() const;

private:
	BLocker(const BLocker&) = delete;
	BLocker& operator=(const BLocker&) = delete;

	std::shared_ptr<BPrivate::LockState> fState;
	char fName[B_OS_NAME_LENGTH];
};

#endif // _LOCKER_H
