#include "kernel/ports/Port.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace BPrivate {

Port::Port(port_id id, int32 capacity, const char* name)
    : fId(id), fCapacity(capacity),
      fName(name != NULL ? std::string(name, strnlen(name, B_OS_NAME_LENGTH - 1)) : "unnamed port"),
      fTeam(getpid())
{
}

template <typename Ready>
status_t Port::_Wait(std::unique_lock<std::mutex>& guard, std::condition_variable& condition,
                     bigtime_t deadline, Ready ready)
{
	if (ready())
		return B_OK;
	if (deadline < 0)
		return B_WOULD_BLOCK;
	if (deadline == B_INFINITE_TIMEOUT) {
		condition.wait(guard, ready);
		return B_OK;
	}
	for (;;) {
		bigtime_t left = deadline - system_time();
		if (left <= 0)
			return ready() ? B_OK : B_TIMED_OUT;
		condition.wait_for(guard, std::chrono::microseconds(left));
		if (ready())
			return B_OK;
	}
}

status_t Port::Write(int32 code, const void* buffer, size_t size, bigtime_t deadline)
{
	if (size > B_MAX_PORT_MESSAGE_SIZE)
		return B_BAD_VALUE;
	if (buffer == NULL && size > 0)
		return B_BAD_VALUE;
	std::unique_lock<std::mutex> guard(fLock);
	status_t status = _Wait(guard, fNotFull, deadline, [&] {
		return fDeleted || fClosed || (int32)fQueue.size() < fCapacity;
	});
	if (fDeleted || fClosed)
		return B_BAD_PORT_ID;
	if (status != B_OK)
		return status;
	const char* bytes = static_cast<const char*>(buffer);
	fQueue.push_back(Message{code, std::vector<char>(bytes, bytes + size)});
	fTotalCount++;
	fNotEmpty.notify_all();
	return B_OK;
}

ssize_t Port::Read(int32* code, void* buffer, size_t size, bigtime_t deadline)
{
	if (buffer == NULL && size > 0)
		return B_BAD_VALUE;
	std::unique_lock<std::mutex> guard(fLock);
	status_t status =
	    _Wait(guard, fNotEmpty, deadline, [&] { return fDeleted || fClosed || !fQueue.empty(); });
	if (fDeleted || fQueue.empty())
		return fDeleted || fClosed ? B_BAD_PORT_ID : status;
	Message message = std::move(fQueue.front());
	fQueue.pop_front();
	fNotFull.notify_all();
	guard.unlock();
	// A smaller buffer gets the head of the message; the rest is lost.
	size_t copied = std::min(size, message.bytes.size());
	if (copied > 0)
		memcpy(buffer, message.bytes.data(), copied);
	if (code != NULL)
		*code = message.code;
	return (ssize_t)copied;
}

ssize_t Port::NextSize(bigtime_t deadline)
{
	std::unique_lock<std::mutex> guard(fLock);
	status_t status =
	    _Wait(guard, fNotEmpty, deadline, [&] { return fDeleted || fClosed || !fQueue.empty(); });
	if (fDeleted || fQueue.empty())
		return fDeleted || fClosed ? B_BAD_PORT_ID : status;
	return (ssize_t)fQueue.front().bytes.size();
}

ssize_t Port::Count()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fDeleted ? (ssize_t)B_BAD_PORT_ID : (ssize_t)fQueue.size();
}

status_t Port::Close()
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fDeleted || fClosed)
		return B_BAD_PORT_ID;
	fClosed = true;
	fNotEmpty.notify_all();
	fNotFull.notify_all();
	return B_OK;
}

void Port::Delete()
{
	std::lock_guard<std::mutex> guard(fLock);
	fDeleted = true;
	fQueue.clear();
	fNotEmpty.notify_all();
	fNotFull.notify_all();
}

void Port::GetInfo(port_info* info)
{
	std::lock_guard<std::mutex> guard(fLock);
	memset(info, 0, sizeof(*info));
	info->port = fId;
	info->team = fTeam;
	snprintf(info->name, sizeof(info->name), "%s", fName.c_str());
	info->capacity = fCapacity;
	info->queue_count = (int32)fQueue.size();
	info->total_count = fTotalCount;
}

void Port::SetTeam(team_id team)
{
	std::lock_guard<std::mutex> guard(fLock);
	fTeam = team;
}

bool Port::IsDeleted()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fDeleted;
}

} // namespace BPrivate
