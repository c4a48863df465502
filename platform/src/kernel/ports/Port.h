// One port: a bounded FIFO of (code, bytes) messages that threads of this process block on.
#ifndef _KERNEL_PORTS_PORT_H
#define _KERNEL_PORTS_PORT_H

#include <OS.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace BPrivate {

class Port
{
public:
	Port(port_id id, int32 capacity, const char* name);

	port_id Id() const { return fId; }
	// Thread-safe snapshot of the name (set once, never changed).
	const std::string& Name() const { return fName; }

	// deadline is absolute system time, B_INFINITE_TIMEOUT to wait for ever, or -1 for "do
	// not wait".
	status_t Write(int32 code, const void* buffer, size_t size, bigtime_t deadline);
	ssize_t Read(int32* code, void* buffer, size_t size, bigtime_t deadline);
	ssize_t NextSize(bigtime_t deadline);
	ssize_t Count();
	// No more writes; what is queued can still be read.
	status_t Close();
	// Wakes every waiter with B_BAD_PORT_ID and drops the queue.
	void Delete();
	void GetInfo(port_info* info);
	void SetTeam(team_id team);
	bool IsDeleted();

private:
	struct Message
	{
		int32 code;
		std::vector<char> bytes;
	};

	// Waits on condition until ready() or the deadline; B_OK, B_WOULD_BLOCK or B_TIMED_OUT.
	template <typename Ready>
	status_t _Wait(std::unique_lock<std::mutex>& guard, std::condition_variable& condition,
	               bigtime_t deadline, Ready ready);

	const port_id fId;
	const int32 fCapacity;
	const std::string fName;
	std::mutex fLock;
	std::condition_variable fNotEmpty;
	std::condition_variable fNotFull;
	std::deque<Message> fQueue;
	team_id fTeam;
	int32 fTotalCount = 0;
	bool fClosed = false;
	bool fDeleted = false;
};

} // namespace BPrivate

#endif // _KERNEL_PORTS_PORT_H
