#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <utility>
#include <vector>

#include "app/SendLater.h"
#include "support/WaitFor.h"

using BPrivate::send_later;

namespace {

// Records what arrives and when.
class TimedLooper : public BLooper {
public:
	TimedLooper() : BLooper("send later") {}

	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(lock);
		arrivals.emplace_back(message->what, system_time());
	}

	std::vector<std::pair<uint32, bigtime_t>> Arrivals()
	{
		std::lock_guard<std::mutex> guard(lock);
		return arrivals;
	}

	std::mutex lock;
	std::vector<std::pair<uint32, bigtime_t>> arrivals;
};

TimedLooper*
start_looper()
{
	TimedLooper* looper = new TimedLooper;
	looper->Run();
	return looper;
}

void
quit(BLooper* looper)
{
	looper->Lock();
	looper->Quit();
}

} // namespace

// Each message comes once, never before its delay, in the order the delays end; one whose
// looper is gone by then is dropped without harm to the others.
TEST(SendLaterTest, EachComesOnceAfterItsDelayInTheOrderTheyFallDue)
{
	TimedLooper* looper = start_looper();
	TimedLooper* gone = start_looper();
	BMessenger target(looper);
	struct
	{
		uint32 what;
		bigtime_t delay;
	} cases[] = {{'thrd', 90000}, {'frst', 0}, {'scnd', 40000}, {'frs2', -5}};
	bigtime_t start = system_time();
	for (const auto& c : cases)
		send_later(target, c.what, c.delay);
	send_later(BMessenger(gone), 'gone', 20000);
	quit(gone);

	ASSERT_TRUE(wait_for([&] { return looper->Arrivals().size() >= 4; }));
	snooze(150000);
	auto arrivals = looper->Arrivals();
	ASSERT_EQ(arrivals.size(), 4u);
	std::vector<uint32> order;
	for (const auto& arrival : arrivals)
		order.push_back(arrival.first);
	EXPECT_EQ(order.back(), 'thrd');
	EXPECT_EQ(order[2], 'scnd');
	for (const auto& c : cases) {
		for (const auto& arrival : arrivals) {
			if (arrival.first == c.what)
				EXPECT_GE(arrival.second - start, c.delay) << (char)(c.what >> 24);
		}
	}
	quit(looper);
}

// A child forked after the sending thread started has none of the parent's messages due and
// sends its own.
TEST(SendLaterTest, AForkedChildSendsItsOwn)
{
#if defined(__SANITIZE_THREAD__)
	GTEST_SKIP() << "ThreadSanitizer cannot start threads in a child forked from threads";
#endif
	TimedLooper* looper = start_looper();
	send_later(BMessenger(looper), 'prnt', 0);
	send_later(BMessenger(looper), 'late', 200000);
	ASSERT_TRUE(wait_for([&] { return looper->Arrivals().size() >= 1; }));

	pid_t child = fork();
	if (child == 0) {
		TimedLooper* own = start_looper();
		send_later(BMessenger(own), 'chld', 10000);
		bool arrived = wait_for([&] { return own->Arrivals().size() >= 1; });
		_exit(arrived && own->Arrivals()[0].first == 'chld' ? 0 : 1);
	}
	ASSERT_GT(child, 0);
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	ASSERT_TRUE(wait_for([&] { return looper->Arrivals().size() >= 2; }));
	EXPECT_EQ(looper->Arrivals()[1].first, 'late');
	quit(looper);
}
