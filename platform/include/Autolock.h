// BAutolock: holds a BLocker or a BLooper for the lifetime of a scope.
#ifndef _AUTOLOCK_H
#define _AUTOLOCK_H

#include <Locker.h>

class BLooper;

class BAutolock {
public:
	BAutolock(BLooper* looper);
	BAutolock(BLocker* locker);
	BAutolock(BLocker& locker);
	~BAutolock();

	bool IsLocked();
	void Unlock();

private:
	BAutolock(const BAutolock&) = delete;
	BAutolock& operator=(const BAutolock&) = delete;

	BLocker* fLocker;
	BLooper* fLooper;
	bool fIsLocked;
};

#endif // _AUTOLOCK_H
