#include <Locker.h>

#include <cstdio>

#include "kernel/ThreadRegistry.h"
#include "support/LockState.h"

using BPrivate::LockState;

BLocker::BLocker()
	:
	BLocker("some BLocker", true)
{
}

BLocker::BLocker(const char* name)
	:
	BLocker(name, true)
{
}

BLocker::BLocker(bool benaphoreStyle)
	:
	BLocker("some BLocker", benaphoreStyle)
{
}

BLocker::BLocker(const char* name, bool)
	:
	fState(std::make_shared<LockState>())
{
	snprintf(fName, sizeof(fName), "%s", name != nullptr ? name : "");
}

BLocker::~BLocker()
{
	// Threads still waiting hold their own reference and wake with an error.
	fState->Kill();
}

status_t
BLocker::InitCheck() const
{
	return B_OK;
}

bool
BLocker::Lock()
{
	std::shared_ptr<LockState> state = fState;
	return state->Lock() == B_OK;
}

status_t
BLocker::LockWithTimeout(bigtime_t timeout)
{
	std::shared_ptr<LockState> state = fState;
	return state->Lock(timeout);
}

void
BLocker::Unlock()
{
	fState->Unlock();
}

thread_id
BLocker::LockingThread() const
{
	return fState->Owner();
}

bool
BLocker::IsLocked() const
{
	return fState->Owner() == BPrivate::CurrentThreadId();
}

int32
BLocker::CountLocks() const
{
	return fState->Depth();
}

int32
BLocker::CountLockRequests() const
{
	return fState->Depth() + fState->Waiting();
}

sem_id
BLocker::Sem() const
{
	return -1;
}
