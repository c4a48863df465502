// The kernel kit's port calls over a process-wide table of Port objects.
#include <OS.h>

#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "kernel/ports/Port.h"

using BPrivate::Port;

namespace {

typedef std::shared_ptr<Port> PortRef;

const size_t kMaxPorts = 4096;

std::mutex sTableLock;
// Ordered by id so that get_next_port_info() walks them in creation order.
std::map<port_id, PortRef>* sPorts = new std::map<port_id, PortRef>;
std::atomic<port_id> sNextPort{1};

PortRef Lookup(port_id id)
{
	std::lock_guard<std::mutex> guard(sTableLock);
	auto found = sPorts->find(id);
	return found == sPorts->end() ? PortRef() : found->second;
}

// -1 means "do not wait" to Port.
bigtime_t Deadline(uint32 flags, bigtime_t timeout)
{
	if ((flags & B_ABSOLUTE_TIMEOUT) != 0)
		return timeout <= system_time() ? -1 : timeout;
	if ((flags & B_RELATIVE_TIMEOUT) != 0) {
		if (timeout <= 0)
			return -1;
		bigtime_t now = system_time();
		return timeout >= B_INFINITE_TIMEOUT - now ? B_INFINITE_TIMEOUT : now + timeout;
	}
	return B_INFINITE_TIMEOUT;
}

} // namespace

port_id create_port(int32 capacity, const char* name)
{
	if (capacity <= 0 || capacity > B_MAX_PORT_COUNT)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(sTableLock);
	if (sPorts->size() >= kMaxPorts)
		return B_NO_MORE_PORTS;
	port_id id = sNextPort.fetch_add(1);
	(*sPorts)[id] = std::make_shared<Port>(id, capacity, name);
	return id;
}

port_id find_port(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(sTableLock);
	for (const auto& entry : *sPorts) {
		if (entry.second->Name() == name)
			return entry.first;
	}
	return B_NAME_NOT_FOUND;
}

status_t write_port(port_id port, int32 code, const void* buffer, size_t bufferSize)
{
	return write_port_etc(port, code, buffer, bufferSize, 0, 0);
}

status_t write_port_etc(port_id port, int32 code, const void* buffer, size_t bufferSize,
                        uint32 flags, bigtime_t timeout)
{
	PortRef found = Lookup(port);
	if (!found)
		return B_BAD_PORT_ID;
	return found->Write(code, buffer, bufferSize, Deadline(flags, timeout));
}

ssize_t read_port(port_id port, int32* code, void* buffer, size_t bufferSize)
{
	return read_port_etc(port, code, buffer, bufferSize, 0, 0);
}

ssize_t read_port_etc(port_id port, int32* code, void* buffer, size_t bufferSize, uint32 flags,
                      bigtime_t timeout)
{
	PortRef found = Lookup(port);
	if (!found)
		return B_BAD_PORT_ID;
	return found->Read(code, buffer, bufferSize, Deadline(flags, timeout));
}

ssize_t port_buffer_size(port_id port)
{
	return port_buffer_size_etc(port, 0, 0);
}

ssize_t port_buffer_size_etc(port_id port, uint32 flags, bigtime_t timeout)
{
	PortRef found = Lookup(port);
	if (!found)
		return B_BAD_PORT_ID;
	return found->NextSize(Deadline(flags, timeout));
}

ssize_t port_count(port_id port)
{
	PortRef found = Lookup(port);
	return found ? found->Count() : (int32)B_BAD_PORT_ID;
}

status_t close_port(port_id port)
{
	PortRef found = Lookup(port);
	return found ? found->Close() : B_BAD_PORT_ID;
}

status_t delete_port(port_id port)
{
	PortRef found;
	{
		std::lock_guard<std::mutex> guard(sTableLock);
		auto entry = sPorts->find(port);
		if (entry == sPorts->end())
			return B_BAD_PORT_ID;
		found = entry->second;
		sPorts->erase(entry);
	}
	found->Delete();
	return B_OK;
}

status_t get_port_info(port_id port, port_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	PortRef found = Lookup(port);
	if (!found)
		return B_BAD_PORT_ID;
	found->GetInfo(info);
	return B_OK;
}

status_t get_next_port_info(team_id team, int32* cookie, port_info* info)
{
	if (cookie == NULL || info == NULL)
		return B_BAD_VALUE;
	if (team != B_CURRENT_TEAM && team != getpid())
		return B_BAD_TEAM_ID;
	PortRef next;
	{
		std::lock_guard<std::mutex> guard(sTableLock);
		auto found = sPorts->upper_bound(*cookie);
		if (found == sPorts->end())
			return B_BAD_VALUE;
		*cookie = found->first;
		next = found->second;
	}
	next->GetInfo(info);
	return B_OK;
}

status_t set_port_owner(port_id port, team_id team)
{
	PortRef found = Lookup(port);
	if (!found)
		return B_BAD_PORT_ID;
	// Only this process exists as a team that can own our ports.
	if (team != getpid())
		return B_BAD_TEAM_ID;
	found->SetTeam(team);
	return B_OK;
}
