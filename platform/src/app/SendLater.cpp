#include "app/SendLater.h"

#include <Message.h>

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace BPrivate {

namespace {

struct Pending
{
	BMessenger target;
	uint32 what;
};

// Never destroyed: its thread may still wait in it while the process ends.
struct Sender
{
	std::mutex lock;
	std::condition_variable changed;
	std::multimap<bigtime_t, Pending> due;
	bool started = false;

	void Run()
	{
		std::unique_lock<std::mutex> guard(lock);
		while (true) {
			if (due.empty()) {
				changed.wait(guard);
				continue;
			}
			bigtime_t now = system_time();
			auto first = due.begin();
			if (first->first > now) {
				changed.wait_for(guard, std::chrono::microseconds(first->first - now));
				continue;
			}
			Pending pending = std::move(first->second);
			due.erase(first);
			guard.unlock();
			BMessage message(pending.what);
			// Never blocks: a full queue is busy enough not to miss this.
			pending.target.SendMessage(&message, (BHandler*)NULL, 0);
			guard.lock();
		}
	}
};

Sender* sSender = NULL;

// A forked child has no sending thread: it starts its own, with nothing due.
void
lock_before_fork()
{
	sSender->lock.lock();
}

void
unlock_after_fork()
{
	sSender->lock.unlock();
}

void
reset_in_child()
{
	sSender->due.clear();
	sSender->started = false;
	sSender->lock.unlock();
}

Sender&
sender()
{
	static Sender* sender = [] {
		sSender = new Sender;
		pthread_atfork(lock_before_fork, unlock_after_fork, reset_in_child);
		return sSender;
	}();
	return *sender;
}

} // namespace

void
send_later(const BMessenger& target, uint32 what, bigtime_t delay)
{
	Sender& s = sender();
	std::lock_guard<std::mutex> guard(s.lock);
	if (!s.started) {
		s.started = true;
		std::thread([&s] { s.Run(); }).detach();
	}
	s.due.emplace(system_time() + (delay > 0 ? delay : 0), Pending{target, what});
	s.changed.notify_one();
}

} // namespace BPrivate
