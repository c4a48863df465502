#include <Autolock.h>

#include <Looper.h>

BAutolock::BAutolock(BLooper* looper)
	:
	fLocker(nullptr),
	fLooper(looper),
	fIsLocked(looper != nullptr && looper->Lock())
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
		fLooper->Unlock();
	else
		fLocker->Unlock();
}
