// Threads on POSIX threads. Every thread, spawned here or not, gets an id from one counter so
// that ids are never reused while the process lives.
#include <OS.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/ThreadRegistry.h"

namespace BPrivate {

namespace {

enum class Phase { kSuspended, kRunning, kDone };

struct ThreadRecord {
	thread_id id = -1;
	pid_t tid = 0;
	pthread_t handle {};
	bool spawned = false;
	thread_func function = nullptr;
	void* data = nullptr;

	std::mutex lock;
	std::condition_variable changed;
	std::string name;
	int32 priority = B_NORMAL_PRIORITY;
	Phase phase = Phase::kSuspended;
	bool killed = false;
	bool selfSuspended = false;
	status_t exitValue = B_OK;

	// send_data() mailbox: one message at a time.
	bool hasData = false;
	int32 dataCode = 0;
	thread_id dataSender = -1;
	std::vector<char> dataBuffer;
};

typedef std::shared_ptr<ThreadRecord> RecordRef;

// How many finished threads keep their exit value for a late wait_for_thread().
const size_t kDeadRecordsKept = 1024;

std::mutex sRegistryLock;
std::map<thread_id, RecordRef>* sThreads = new std::map<thread_id, RecordRef>;
std::deque<thread_id>* sDead = new std::deque<thread_id>;
std::atomic<int32> sNextId { 1 };

thread_local RecordRef tCurrent;

// Removes a thread that was not spawned here from the registry when it ends.
struct AdoptedGuard {
	~AdoptedGuard()
	{
		if (tCurrent && !tCurrent->spawned) {
			std::lock_guard<std::mutex> registry(sRegistryLock);
			sThreads->erase(tCurrent->id);
		}
	}
};
thread_local AdoptedGuard tAdoptedGuard;

pid_t
CurrentTid()
{
	return (pid_t)syscall(SYS_gettid);
}

void
SetSystemName(pthread_t handle, const std::string& name)
{
	// The kernel keeps 15 bytes of a thread name.
	char shortName[16];
	snprintf(shortName, sizeof(shortName), "%s", name.c_str());
	pthread_setname_np(handle, shortName);
}

RecordRef
Lookup(thread_id id)
{
	std::lock_guard<std::mutex> registry(sRegistryLock);
	auto found = sThreads->find(id);
	if (found == sThreads->end())
		return RecordRef();
	return found->second;
}

RecordRef
Current()
{
	if (tCurrent)
		return tCurrent;
	RecordRef record = std::make_shared<ThreadRecord>();
	record->id = sNextId.fetch_add(1);
	record->tid = CurrentTid();
	record->handle = pthread_self();
	record->phase = Phase::kRunning;
	char name[32] = "";
	if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0)
		name[0] = '\0';
	record->name = name;
	(void)&tAdoptedGuard;
	tCurrent = record;
	std::lock_guard<std::mutex> registry(sRegistryLock);
	(*sThreads)[record->id] = record;
	return record;
}

void
Finish(const RecordRef& record)
{
	{
		std::lock_guard<std::mutex> guard(record->lock);
		record->phase = Phase::kDone;
	}
	record->changed.notify_all();
	std::lock_guard<std::mutex> registry(sRegistryLock);
	sDead->push_back(record->id);
	while (sDead->size() > kDeadRecordsKept) {
		sThreads->erase(sDead->front());
		sDead->pop_front();
	}
}

// Marks the thread finished however its function leaves, by return or by exit_thread().
struct FinishGuard {
	RecordRef record;
	~FinishGuard() { Finish(record); }
};

void*
ThreadEntry(void* argument)
{
	RecordRef* holder = static_cast<RecordRef*>(argument);
	RecordRef record = std::move(*holder);
	delete holder;
	tCurrent = record;
	{
		std::unique_lock<std::mutex> guard(record->lock);
		record->tid = CurrentTid();
		record->changed.notify_all();
		record->changed.wait(
			guard, [&] { return record->phase != Phase::kSuspended || record->killed; });
		if (record->killed && record->phase == Phase::kSuspended) {
			record->exitValue = B_INTERRUPTED;
			guard.unlock();
			Finish(record);
			return nullptr;
		}
	}
	FinishGuard finish { record };
	status_t result = record->function(record->data);
	std::lock_guard<std::mutex> guard(record->lock);
	record->exitValue = result;
	return nullptr;
}

} // namespace

thread_id
CurrentThreadId()
{
	return Current()->id;
}

} // namespace BPrivate

using namespace BPrivate;

thread_id
spawn_thread(thread_func function, const char* name, int32 priority, void* data)
{
	if (function == nullptr)
		return B_BAD_VALUE;
	RecordRef record = std::make_shared<ThreadRecord>();
	record->id = sNextId.fetch_add(1);
	record->spawned = true;
	record->function = function;
	record->data = data;
	record->name = name != nullptr ? name : "unnamed thread";
	record->priority = priority;

	pthread_attr_t attributes;
	pthread_attr_init(&attributes);
	pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
	{
		std::lock_guard<std::mutex> registry(sRegistryLock);
		(*sThreads)[record->id] = record;
	}
	RecordRef* holder = new RecordRef(record);
	pthread_t handle;
	// Hold the record lock so that the new thread sees its handle.
	std::unique_lock<std::mutex> guard(record->lock);
	int error = pthread_create(&handle, &attributes, ThreadEntry, holder);
	pthread_attr_destroy(&attributes);
	if (error != 0) {
		guard.unlock();
		delete holder;
		std::lock_guard<std::mutex> registry(sRegistryLock);
		sThreads->erase(record->id);
		return B_NO_MORE_THREADS;
	}
	record->handle = handle;
	SetSystemName(handle, record->name);
	return record->id;
}

status_t
resume_thread(thread_id thread)
{
	RecordRef record = Lookup(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	std::lock_guard<std::mutex> guard(record->lock);
	if (record->phase == Phase::kSuspended) {
		record->phase = Phase::kRunning;
	} else if (record->selfSuspended) {
		record->selfSuspended = false;
	} else {
		return record->phase == Phase::kDone ? B_BAD_THREAD_ID : B_BAD_THREAD_STATE;
	}
	record->changed.notify_all();
	return B_OK;
}

status_t
suspend_thread(thread_id thread)
{
	RecordRef self = Current();
	if (thread != self->id) {
		// Stopping another thread at an arbitrary point is not possible on POSIX threads.
		return Lookup(thread) ? B_NOT_ALLOWED : B_BAD_THREAD_ID;
	}
	std::unique_lock<std::mutex> guard(self->lock);
	self->selfSuspended = true;
	self->changed.wait(guard, [&] { return !self->selfSuspended; });
	return B_OK;
}

status_t
kill_thread(thread_id thread)
{
	RecordRef record = Lookup(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	if (record == tCurrent)
		exit_thread(B_INTERRUPTED);
	std::lock_guard<std::mutex> guard(record->lock);
	if (record->phase == Phase::kDone)
		return B_BAD_THREAD_ID;
	// A thread that has started cannot be stopped safely from outside.
	if (record->phase != Phase::kSuspended)
		return B_NOT_ALLOWED;
	record->killed = true;
	record->changed.notify_all();
	return B_OK;
}

status_t
wait_for_thread(thread_id thread, status_t* exitValue)
{
	RecordRef record = Lookup(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	if (record == tCurrent)
		return B_NOT_ALLOWED;
	std::unique_lock<std::mutex> guard(record->lock);
	// Waiting for a thread that was never resumed starts it.
	if (record->phase == Phase::kSuspended && !record->killed) {
		record->phase = Phase::kRunning;
		record->changed.notify_all();
	}
	record->changed.wait(guard, [&] { return record->phase == Phase::kDone; });
	if (exitValue != nullptr)
		*exitValue = record->exitValue;
	guard.unlock();
	// A thread that has been waited for is gone: every later call on its id fails with
	// B_BAD_THREAD_ID. Threads already waiting with us still get the exit value.
	std::lock_guard<std::mutex> registry(sRegistryLock);
	auto found = sThreads->find(thread);
	if (found != sThreads->end() && found->second == record) {
		sThreads->erase(found);
		auto dead = std::find(sDead->begin(), sDead->end(), thread);
		if (dead != sDead->end())
			sDead->erase(dead);
	}
	return B_OK;
}

void
exit_thread(status_t status)
{
	RecordRef self = Current();
	{
		std::lock_guard<std::mutex> guard(self->lock);
		self->exitValue = status;
	}
	if (!self->spawned) {
		// A thread we did not start has no one waiting through us; just end it.
		Finish(self);
	}
	// Unwinds the stack, so the entry's guard marks the thread finished.
	pthread_exit(nullptr);
}

status_t
rename_thread(thread_id thread, const char* newName)
{
	if (newName == nullptr)
		return B_BAD_VALUE;
	RecordRef record = Lookup(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	std::lock_guard<std::mutex> guard(record->lock);
	if (record->phase == Phase::kDone)
		return B_BAD_THREAD_ID;
	record->name.assign(newName, strnlen(newName, B_OS_NAME_LENGTH - 1));
	SetSystemName(record->handle, record->name);
	return B_OK;
}

status_t
set_thread_priority(thread_id thread, int32 newPriority)
{
	RecordRef record = Lookup(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	if (newPriority < B_IDLE_PRIORITY || newPriority > B_REAL_TIME_PRIORITY)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(record->lock);
	if (record->phase == Phase::kDone)
		return B_BAD_THREAD_ID;
	int32 old = record->priority;
	record->priority = newPriority;
	return old;
}

thread_id
find_thread(const char* name)
{
	if (name == nullptr)
		return Current()->id;
	std::vector<RecordRef> candidates;
	{
		std::lock_guard<std::mutex> registry(sRegistryLock);
		for (auto& entry : *sThreads)
			candidates.push_back(entry.second);
	}
	for (auto& record : candidates) {
		std::lock_guard<std::mutex> guard(record->lock);
		if (record->phase != Phase::kDone && record->name == name)
			return record->id;
	}
	return B_NAME_NOT_FOUND;
}

static bigtime_t
ClockTicksToMicroseconds(unsigned long long ticks)
{
	long perSecond = sysconf(_SC_CLK_TCK);
	if (perSecond <= 0)
		perSecond = 100;
	return (bigtime_t)(ticks * 1000000ULL / (unsigned long long)perSecond);
}

// utime and stime of one thread, from its stat line (fields 14 and 15).
static void
ReadThreadTimes(pid_t tid, bigtime_t* user, bigtime_t* kernel)
{
	*user = *kernel = 0;
	if (tid == 0)
		return;
	char path[64];
	snprintf(path, sizeof(path), "/proc/self/task/%d/stat", (int)tid);
	FILE* file = fopen(path, "r");
	if (file == nullptr)
		return;
	char line[1024];
	size_t length = fread(line, 1, sizeof(line) - 1, file);
	fclose(file);
	line[length] = '\0';
	// The command name may hold spaces and parentheses; fields start after the last ')'.
	char* rest = strrchr(line, ')');
	if (rest == nullptr)
		return;
	unsigned long long utime = 0, stime = 0;
	if (sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
			&stime)
		== 2) {
		*user = ClockTicksToMicroseconds(utime);
		*kernel = ClockTicksToMicroseconds(stime);
	}
}

static void
FillThreadInfo(const RecordRef& record, thread_info* info)
{
	memset(info, 0, sizeof(*info));
	pid_t tid;
	{
		std::lock_guard<std::mutex> guard(record->lock);
		info->thread = record->id;
		info->team = getpid();
		snprintf(info->name, sizeof(info->name), "%s", record->name.c_str());
		info->priority = record->priority;
		if (record->phase == Phase::kSuspended || record->selfSuspended)
			info->state = B_THREAD_SUSPENDED;
		else if (record == tCurrent)
			info->state = B_THREAD_RUNNING;
		else
			info->state = B_THREAD_WAITING;
		info->sem = -1;
		tid = record->tid;
	}
	ReadThreadTimes(tid, &info->user_time, &info->kernel_time);
}

status_t
get_thread_info(thread_id id, thread_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	RecordRef record = Lookup(id);
	if (!record)
		return B_BAD_THREAD_ID;
	{
		std::lock_guard<std::mutex> guard(record->lock);
		if (record->phase == Phase::kDone)
			return B_BAD_THREAD_ID;
	}
	FillThreadInfo(record, info);
	return B_OK;
}

status_t
get_next_thread_info(team_id team, int32* cookie, thread_info* info)
{
	if (cookie == nullptr || info == nullptr)
		return B_BAD_VALUE;
	if (team != B_CURRENT_TEAM && team != getpid())
		return B_BAD_TEAM_ID;
	Current();
	for (;;) {
		RecordRef next;
		{
			std::lock_guard<std::mutex> registry(sRegistryLock);
			auto found = sThreads->upper_bound(*cookie);
			if (found == sThreads->end())
				return B_BAD_VALUE;
			next = found->second;
			*cookie = found->first;
		}
		std::unique_lock<std::mutex> guard(next->lock);
		if (next->phase == Phase::kDone)
			continue;
		guard.unlock();
		FillThreadInfo(next, info);
		return B_OK;
	}
}

status_t
snooze(bigtime_t amount)
{
	if (amount <= 0)
		return B_OK;
	bigtime_t now = system_time();
	return snooze_until(
		amount >= B_INFINITE_TIMEOUT - now ? B_INFINITE_TIMEOUT : now + amount, B_SYSTEM_TIMEBASE);
}

status_t
snooze_until(bigtime_t time, int timeBase)
{
	if (timeBase != B_SYSTEM_TIMEBASE)
		return B_BAD_VALUE;
	struct timespec until;
	until.tv_sec = time / 1000000;
	until.tv_nsec = (time % 1000000) * 1000;
	while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
	}
	return B_OK;
}

status_t
send_data(thread_id thread, int32 code, const void* buffer, size_t bufferSize)
{
	if (buffer == nullptr && bufferSize > 0)
		return B_BAD_VALUE;
	RecordRef record = Lookup(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	thread_id sender = Current()->id;
	std::unique_lock<std::mutex> guard(record->lock);
	record->changed.wait(
		guard, [&] { return !record->hasData || record->phase == Phase::kDone; });
	if (record->phase == Phase::kDone)
		return B_BAD_THREAD_ID;
	record->hasData = true;
	record->dataCode = code;
	record->dataSender = sender;
	const char* bytes = static_cast<const char*>(buffer);
	record->dataBuffer.assign(bytes, bytes + bufferSize);
	record->changed.notify_all();
	return B_OK;
}

int32
receive_data(thread_id* sender, void* buffer, size_t bufferSize)
{
	RecordRef self = Current();
	std::unique_lock<std::mutex> guard(self->lock);
	self->changed.wait(guard, [&] { return self->hasData; });
	size_t length = std::min(bufferSize, self->dataBuffer.size());
	if (length > 0 && buffer != nullptr)
		memcpy(buffer, self->dataBuffer.data(), length);
	if (sender != nullptr)
		*sender = self->dataSender;
	int32 code = self->dataCode;
	self->hasData = false;
	self->dataBuffer.clear();
	self->changed.notify_all();
	return code;
}

bool
has_data(thread_id thread)
{
	RecordRef record = Lookup(thread);
	if (!record)
		return false;
	std::lock_guard<std::mutex> guard(record->lock);
	return record->hasData;
}
