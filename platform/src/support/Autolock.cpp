#include <Autolock.h>

#include <Looper.h>

#include "app/LooperRegistry.h"

BAutolock::BAutolock(BLooper* looper)
	:
	fLocker(nullptr),
	fLooper(looper),
	fIsLocked(looper != nullptr && BPrivate::LockLooper(looper, B_INFINITE_TIMEOUT) == B_OK)
{
}

BAutolock::BAutolock(BLocker* locker)
	:
	fLocker(locker),
	fLooper(nullptr),
	fIsLocked(locker != nullptr && locker->Lock())
{
}

BAutolock::BAutolock(BLocker& locker)
	:
	BAutolock(&locker)
{
}

BAutolock::~BAutolock()
{
	Unlock();
}

bool
BAutolock::IsLocked()
{
	return fIsLocked;
}

void
BAutolock::Unlock()
{
	if (!fIsLocked)
		return;
	fIsLocked = false;
	if (fLooper != nullptr)
		BPrivate::UnlockLooper(fLooper);
	else
		fLocker->Unlock();
}
