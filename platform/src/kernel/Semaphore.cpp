// Counting semaphores with first-come, first-served waiters, as the kernel kit defines them:
// acquiring more than is available blocks, and a waiter's time-out or the semaphore's deletion
// wakes it with an error.
#include <OS.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "kernel/ThreadRegistry.h"

namespace {

struct Waiter {
	int32 count;
	bool granted = false;
};

struct Semaphore {
	sem_id id;
	std::mutex lock;
	std::condition_variable changed;
	int32 count;
	std::string name;
	bool deleted = false;
	thread_id latestHolder = -1;
	std::deque<Waiter*> waiters;

	// Hands the count to waiters in arrival order while the first one can be satisfied.
	bool Grant()
	{
		bool any = false;
		while (!waiters.empty() && waiters.front()->count <= count) {
			count -= waiters.front()->count;
			waiters.front()->granted = true;
			waiters.pop_front();
			any = true;
		}
		return any;
	}
};

typedef std::shared_ptr<Semaphore> SemRef;

const int32 kMaxSemaphores = 65536;

std::mutex sSemLock;
std::unordered_map<sem_id, SemRef>* sSems = new std::unordered_map<sem_id, SemRef>;
std::atomic<sem_id> sNextSem { 1 };

SemRef
Lookup(sem_id id)
{
	std::lock_guard<std::mutex> guard(sSemLock);
	auto found = sSems->find(id);
	return found == sSems->end() ? SemRef() : found->second;
}

} // namespace

namespace BPrivate {

int32
CountSemaphores()
{
	std::lock_guard<std::mutex> guard(sSemLock);
	return (int32)sSems->size();
}

} // namespace BPrivate

sem_id
create_sem(int32 count, const char* name)
{
	if (count < 0)
		return B_BAD_VALUE;
	SemRef sem = std::make_shared<Semaphore>();
	sem->count = count;
	sem->name = name != nullptr ? std::string(name).substr(0, B_OS_NAME_LENGTH - 1) : "";
	std::lock_guard<std::mutex> guard(sSemLock);
	if ((int32)sSems->size() >= kMaxSemaphores)
		return B_NO_MORE_SEMS;
	sem->id = sNextSem.fetch_add(1);
	(*sSems)[sem->id] = sem;
	return sem->id;
}

status_t
delete_sem(sem_id id)
{
	SemRef sem;
	{
		std::lock_guard<std::mutex> guard(sSemLock);
		auto found = sSems->find(id);
		if (found == sSems->end())
			return B_BAD_SEM_ID;
		sem = found->second;
		sSems->erase(found);
	}
	{
		std::lock_guard<std::mutex> guard(sem->lock);
		sem->deleted = true;
		sem->waiters.clear();
	}
	sem->changed.notify_all();
	return B_OK;
}

status_t
acquire_sem(sem_id id)
{
	return acquire_sem_etc(id, 1, 0, 0);
}

status_t
acquire_sem_etc(sem_id id, int32 count, uint32 flags, bigtime_t timeout)
{
	if (count < 1)
		return B_BAD_VALUE;
	SemRef sem = Lookup(id);
	if (!sem)
		return B_BAD_SEM_ID;
	thread_id self = BPrivate::CurrentThreadId();

	bigtime_t deadline = B_INFINITE_TIMEOUT;
	if ((flags & B_ABSOLUTE_TIMEOUT) != 0)
		deadline = timeout;
	else if ((flags & B_RELATIVE_TIMEOUT) != 0 && timeout < B_INFINITE_TIMEOUT) {
		bigtime_t now = system_time();
		deadline = timeout > B_INFINITE_TIMEOUT - now ? B_INFINITE_TIMEOUT : now + timeout;
	}

	std::unique_lock<std::mutex> guard(sem->lock);
	if (sem->deleted)
		return B_BAD_SEM_ID;
	if (sem->waiters.empty() && sem->count >= count) {
		sem->count -= count;
		sem->latestHolder = self;
		return B_OK;
	}
	if ((flags & B_RELATIVE_TIMEOUT) != 0 && timeout <= 0)
		return B_WOULD_BLOCK;
	if (deadline != B_INFINITE_TIMEOUT && deadline <= system_time())
		return B_TIMED_OUT;

	Waiter waiter { count };
	sem->waiters.push_back(&waiter);
	auto done = [&] { return waiter.granted || sem->deleted; };
	if (deadline == B_INFINITE_TIMEOUT) {
		sem->changed.wait(guard, done);
	} else {
		// steady_clock is CLOCK_MONOTONIC, the clock of system_time().
		std::chrono::steady_clock::time_point until { std::chrono::microseconds(deadline) };
		sem->changed.wait_until(guard, until, done);
	}
	if (waiter.granted) {
		sem->latestHolder = self;
		return B_OK;
	}
	if (sem->deleted)
		return B_BAD_SEM_ID;
	for (auto it = sem->waiters.begin(); it != sem->waiters.end(); ++it) {
		if (*it == &waiter) {
			sem->waiters.erase(it);
			break;
		}
	}
	// Leaving the head of the queue may let those behind us through.
	if (sem->Grant())
		sem->changed.notify_all();
	return B_TIMED_OUT;
}

status_t
release_sem(sem_id id)
{
	return release_sem_etc(id, 1, 0);
}

status_t
release_sem_etc(sem_id id, int32 count, uint32 flags)
{
	if (count < 0 || (count == 0 && (flags & B_RELEASE_ALL) == 0))
		return B_BAD_VALUE;
	SemRef sem = Lookup(id);
	if (!sem)
		return B_BAD_SEM_ID;
	{
		std::lock_guard<std::mutex> guard(sem->lock);
		if (sem->deleted)
			return B_BAD_SEM_ID;
		if ((flags & B_RELEASE_IF_WAITING_ONLY) != 0 && sem->waiters.empty())
			return B_OK;
		if ((flags & B_RELEASE_ALL) != 0) {
			for (Waiter* waiter : sem->waiters)
				waiter->granted = true;
			sem->waiters.clear();
		} else {
			if (sem->count > INT32_MAX - count)
				return B_BAD_VALUE;
			sem->count += count;
			sem->Grant();
		}
	}
	sem->changed.notify_all();
	return B_OK;
}

status_t
get_sem_count(sem_id id, int32* threadCount)
{
	if (threadCount == nullptr)
		return B_BAD_VALUE;
	SemRef sem = Lookup(id);
	if (!sem)
		return B_BAD_SEM_ID;
	std::lock_guard<std::mutex> guard(sem->lock);
	// Negative while threads wait: what they still lack.
	int32 value = sem->count;
	for (Waiter* waiter : sem->waiters)
		value -= waiter->count;
	*threadCount = sem->waiters.empty() ? sem->count : std::min<int32>(value, -1);
	return B_OK;
}

status_t
get_sem_info(sem_id id, sem_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	SemRef sem = Lookup(id);
	if (!sem)
		return B_BAD_SEM_ID;
	int32 count;
	get_sem_count(id, &count);
	std::lock_guard<std::mutex> guard(sem->lock);
	info->sem = sem->id;
	info->team = getpid();
	snprintf(info->name, sizeof(info->name), "%s", sem->name.c_str());
	info->count = count;
	info->latest_holder = sem->latestHolder;
	return B_OK;
}
