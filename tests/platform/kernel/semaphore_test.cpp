#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

struct Acquirer {
	sem_id sem;
	int32 count;
	std::atomic<status_t> result { 1 };
	std::atomic<bigtime_t> when { 0 };
};

status_t
Acquire(void* data)
{
	Acquirer* a = static_cast<Acquirer*>(data);
	a->result = acquire_sem_etc(a->sem, a->count, 0, 0);
	a->when = system_time();
	return B_OK;
}

thread_id
StartAcquirer(Acquirer* a)
{
	thread_id thread = spawn_thread(Acquire, "acquirer", B_NORMAL_PRIORITY, a);
	resume_thread(thread);
	return thread;
}

TEST(Semaphore, CountsAndBlocksUntilReleased)
{
	sem_id sem = create_sem(2, "counting");
	ASSERT_GT(sem, 0);
	EXPECT_EQ(B_OK, acquire_sem(sem));
	EXPECT_EQ(B_OK, acquire_sem(sem));
	int32 count = -100;
	EXPECT_EQ(B_OK, get_sem_count(sem, &count));
	EXPECT_EQ(0, count);

	Acquirer waiter { sem, 1 };
	thread_id thread = StartAcquirer(&waiter);
	while (get_sem_count(sem, &count) == B_OK && count >= 0)
		snooze(1000);
	EXPECT_EQ(-1, count);
	EXPECT_EQ(1, waiter.result.load());
	EXPECT_EQ(B_OK, release_sem(sem));
	wait_for_thread(thread, NULL);
	EXPECT_EQ(B_OK, waiter.result.load());
	EXPECT_EQ(B_OK, delete_sem(sem));
}

TEST(Semaphore, TimeoutKinds)
{
	sem_id sem = create_sem(0, "timeouts");
	struct Case {
		uint32 flags;
		bigtime_t timeout;
		status_t expected;
		bigtime_t minimumWait;
	} cases[] = {
		{ B_RELATIVE_TIMEOUT, 0, B_WOULD_BLOCK, 0 },
		{ B_RELATIVE_TIMEOUT, 30000, B_TIMED_OUT, 30000 },
		{ B_TIMEOUT, 10000, B_TIMED_OUT, 10000 },
		{ B_ABSOLUTE_TIMEOUT, -1, B_TIMED_OUT, 20000 }, // -1: now + 20 ms
		{ B_ABSOLUTE_TIMEOUT, 1, B_TIMED_OUT, 0 },	  // long past
	};
	for (const Case& c : cases) {
		bigtime_t start = system_time();
		bigtime_t timeout = c.timeout == -1 ? start + 20000 : c.timeout;
		EXPECT_EQ(c.expected, acquire_sem_etc(sem, 1, c.flags, timeout)) << c.flags;
		EXPECT_GE(system_time() - start, c.minimumWait);
	}
	// A time-out does not take anything away: a later release still satisfies the next one.
	release_sem(sem);
	EXPECT_EQ(B_OK, acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 0));
	delete_sem(sem);
}

TEST(Semaphore, WaitersAreServedInOrderAndTimedOutHeadLetsOthersThrough)
{
	sem_id sem = create_sem(0, "fifo");
	// The first waiter wants three, the second one; a release of one must not reach the
	// second while the first is ahead of it.
	Acquirer big { sem, 3 }, small { sem, 1 };
	thread_id first = StartAcquirer(&big);
	int32 count;
	while (get_sem_count(sem, &count) == B_OK && count > -3)
		snooze(1000);
	thread_id second = StartAcquirer(&small);
	while (get_sem_count(sem, &count) == B_OK && count > -4)
		snooze(1000);
	release_sem(sem);
	snooze(20000);
	EXPECT_EQ(1, small.result.load());
	release_sem_etc(sem, 2, 0);
	wait_for_thread(first, NULL);
	EXPECT_EQ(B_OK, big.result.load());
	release_sem(sem);
	wait_for_thread(second, NULL);
	EXPECT_EQ(B_OK, small.result.load());
	EXPECT_LE(big.when.load(), small.when.load());
	delete_sem(sem);

	// A head waiter that times out unblocks the ones behind it.
	sem = create_sem(1, "head times out");
	Acquirer behind { sem, 1 };
	bigtime_t start = system_time();
	thread_id blocked = spawn_thread(
		[](void* data) -> status_t {
			return acquire_sem_etc(*static_cast<sem_id*>(data), 5, B_RELATIVE_TIMEOUT, 30000);
		},
		"head", B_NORMAL_PRIORITY, &sem);
	resume_thread(blocked);
	while (get_sem_count(sem, &count) == B_OK && count > -4)
		snooze(1000);
	thread_id follower = StartAcquirer(&behind);
	status_t headResult;
	wait_for_thread(blocked, &headResult);
	wait_for_thread(follower, NULL);
	EXPECT_EQ(B_TIMED_OUT, headResult);
	EXPECT_EQ(B_OK, behind.result.load());
	EXPECT_GE(behind.when.load() - start, 30000);
	delete_sem(sem);
}

TEST(Semaphore, DeletionWakesWaitersAndBadIdsFail)
{
	sem_id sem = create_sem(0, "deleted");
	std::vector<Acquirer> waiters(3);
	std::vector<thread_id> threads;
	for (Acquirer& a : waiters) {
		a.sem = sem;
		a.count = 1;
		threads.push_back(StartAcquirer(&a));
	}
	int32 count;
	while (get_sem_count(sem, &count) == B_OK && count > -3)
		snooze(1000);
	EXPECT_EQ(B_OK, delete_sem(sem));
	for (size_t i = 0; i < threads.size(); i++) {
		wait_for_thread(threads[i], NULL);
		EXPECT_EQ(B_BAD_SEM_ID, waiters[i].result.load());
	}
	EXPECT_EQ(B_BAD_SEM_ID, delete_sem(sem));
	EXPECT_EQ(B_BAD_SEM_ID, acquire_sem(sem));
	EXPECT_EQ(B_BAD_SEM_ID, release_sem(sem));
	EXPECT_EQ(B_BAD_SEM_ID, get_sem_count(sem, &count));
	EXPECT_EQ(B_BAD_VALUE, create_sem(-1, "negative"));
	sem_id ok = create_sem(0, "bad counts");
	EXPECT_EQ(B_BAD_VALUE, acquire_sem_etc(ok, 0, 0, 0));
	EXPECT_EQ(B_BAD_VALUE, release_sem_etc(ok, -1, 0));
	delete_sem(ok);
}

TEST(Semaphore, ManyThreadsKeepTheCountExact)
{
	sem_id sem = create_sem(0, "stress");
	const int kThreads = 8, kRounds = 2000;
	std::atomic<int> acquired { 0 };
	struct Context {
		sem_id sem;
		std::atomic<int>* acquired;
	} context { sem, &acquired };
	std::vector<thread_id> threads;
	for (int i = 0; i < kThreads; i++) {
		threads.push_back(spawn_thread(
			[](void* data) -> status_t {
				Context* c = static_cast<Context*>(data);
				for (int r = 0; r < kRounds; r++) {
					if (acquire_sem(c->sem) != B_OK)
						return B_ERROR;
					c->acquired->fetch_add(1);
				}
				return B_OK;
			},
			"stress", B_NORMAL_PRIORITY, &context));
		resume_thread(threads.back());
	}
	for (int i = 0; i < kThreads * kRounds; i++)
		release_sem(sem);
	for (thread_id t : threads) {
		status_t result;
		wait_for_thread(t, &result);
		EXPECT_EQ(B_OK, result);
	}
	EXPECT_EQ(kThreads * kRounds, acquired.load());
	int32 count;
	get_sem_count(sem, &count);
	EXPECT_EQ(0, count);
	delete_sem(sem);
}

} // namespace
