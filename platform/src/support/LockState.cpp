#include "support/LockState.h"

#include <chrono>

#include "kernel/ThreadRegistry.h"

namespace BPrivate {

status_t
LockState::Lock(bigtime_t timeout)
{
	thread_id self = CurrentThreadId();
	std::unique_lock<std::mutex> guard(fMutex);
	if (fDead)
		return B_BAD_VALUE;
	if (fOwner == self) {
		fDepth++;
		return B_OK;
	}
	if (fOwner >= 0) {
		if (timeout <= 0)
			return B_TIMED_OUT;
		fWaiting++;
		auto ready = [&] { return fOwner < 0 || fDead; };
		if (timeout >= B_INFINITE_TIMEOUT / 2) {
			fFree.wait(guard, ready);
		} else {
			auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout);
			fFree.wait_until(guard, until, ready);
		}
		fWaiting--;
		if (fDead)
			return B_BAD_VALUE;
		if (fOwner >= 0)
			return B_TIMED_OUT;
	}
	fOwner = self;
	fDepth = 1;
	return B_OK;
}

status_t
LockState::Unlock()
{
	thread_id self = CurrentThreadId();
	std::unique_lock<std::mutex> guard(fMutex);
	if (fOwner != self)
		return B_NOT_ALLOWED;
	if (--fDepth > 0)
		return B_OK;
	fOwner = -1;
	bool wake = fWaiting > 0;
	guard.unlock();
	if (wake)
		fFree.notify_one();
	return B_OK;
}

int32
LockState::UnlockFully()
{
	thread_id self = CurrentThreadId();
	std::unique_lock<std::mutex> guard(fMutex);
	if (fOwner != self)
		return 0;
	int32 depth = fDepth;
	fDepth = 0;
	fOwner = -1;
	guard.unlock();
	fFree.notify_one();
	return depth;
}

status_t
LockState::Relock(int32 depth)
{
	if (depth <= 0)
		return B_OK;
	status_t status = Lock();
	if (status != B_OK)
		return status;
	std::lock_guard<std::mutex> guard(fMutex);
	fDepth += depth - 1;
	return B_OK;
}

void
LockState::Kill()
{
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fDead = true;
	}
	fFree.notify_all();
}

thread_id
LockState::Owner()
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fOwner;
}

int32
LockState::Depth()
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fDepth;
}

int32
LockState::Waiting()
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fWaiting;
}

bool
LockState::IsDead()
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fDead;
}

} // namespace BPrivate
