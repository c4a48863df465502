#include <Autolock.h>
#include <Locker.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct Shared {
	BLocker* locker;
	std::atomic<status_t> result { 1 };
	std::atomic<bool> holding { false };
	std::atomic<bool> release { false };
};

status_t
TryWithTimeout(void* data)
{
	Shared* s = static_cast<Shared*>(data);
	s->result = s->locker->LockWithTimeout(20000);
	if (s->result == B_OK)
		s->locker->Unlock();
	return B_OK;
}

status_t
HoldUntilTold(void* data)
{
	Shared* s = static_cast<Shared*>(data);
	s->locker->Lock();
	s->holding = true;
	while (!s->release)
		snooze(1000);
	s->locker->Unlock();
	return B_OK;
}

TEST(Locker, NestsForTheOwner)
{
	BLocker locker("nesting");
	EXPECT_FALSE(locker.IsLocked());
	EXPECT_EQ(-1, locker.LockingThread());
	ASSERT_TRUE(locker.Lock());
	ASSERT_TRUE(locker.Lock());
	EXPECT_EQ(B_OK, locker.LockWithTimeout(0));
	EXPECT_EQ(3, locker.CountLocks());
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(find_thread(NULL), locker.LockingThread());
	locker.Unlock();
	locker.Unlock();
	EXPECT_TRUE(locker.IsLocked());
	locker.Unlock();
	EXPECT_FALSE(locker.IsLocked());
	EXPECT_EQ(0, locker.CountLocks());
}

TEST(Locker, OtherThreadsWaitOrTimeOut)
{
	BLocker locker;
	Shared shared;
	shared.locker = &locker;
	locker.Lock();
	thread_id thread = spawn_thread(TryWithTimeout, "timeout", B_NORMAL_PRIORITY, &shared);
	resume_thread(thread);
	wait_for_thread(thread, NULL);
	EXPECT_EQ(B_TIMED_OUT, shared.result.load());
	// IsLocked() is about the caller: another thread's hold does not count.
	locker.Unlock();

	Shared holder;
	holder.locker = &locker;
	thread_id other = spawn_thread(HoldUntilTold, "holder", B_NORMAL_PRIORITY, &holder);
	resume_thread(other);
	while (!holder.holding)
		snooze(1000);
	EXPECT_FALSE(locker.IsLocked());
	EXPECT_EQ(other, locker.LockingThread());
	EXPECT_EQ(B_TIMED_OUT, locker.LockWithTimeout(10000));
	holder.release = true;
	EXPECT_EQ(B_OK, locker.LockWithTimeout(5000000));
	locker.Unlock();
	wait_for_thread(other, NULL);
}

TEST(Locker, CountersUnderContention)
{
	BLocker locker;
	struct Context {
		BLocker* locker;
		int counter;
	} context { &locker, 0 };
	const int kThreads = 6, kRounds = 5000;
	thread_id threads[kThreads];
	for (thread_id& t : threads) {
		t = spawn_thread(
			[](void* data) -> status_t {
				Context* c = static_cast<Context*>(data);
				for (int i = 0; i < kRounds; i++) {
					if (!c->locker->Lock())
						return B_ERROR;
					c->counter++;
					c->locker->Unlock();
				}
				return B_OK;
			},
			"contender", B_NORMAL_PRIORITY, &context);
		resume_thread(t);
	}
	for (thread_id t : threads)
		wait_for_thread(t, NULL);
	EXPECT_EQ(kThreads * kRounds, context.counter);
}

TEST(Locker, DeletionWakesWaitersWithAFailure)
{
	BLocker* locker = new BLocker("doomed");
	ASSERT_TRUE(locker->Lock());
	struct Waiter {
		BLocker* locker;
		std::atomic<int> result { -1 };
	} waiter { locker };
	thread_id thread = spawn_thread(
		[](void* data) -> status_t {
			Waiter* w = static_cast<Waiter*>(data);
			w->result = w->locker->Lock() ? 1 : 0;
			return B_OK;
		},
		"waiter", B_NORMAL_PRIORITY, &waiter);
	resume_thread(thread);
	while (locker->CountLockRequests() < 2)
		snooze(1000);
	delete locker;
	wait_for_thread(thread, NULL);
	EXPECT_EQ(0, waiter.result.load());
}

TEST(Autolock, UnlocksAtScopeEndOrEarly)
{
	BLocker locker;
	{
		BAutolock lock(locker);
		EXPECT_TRUE(lock.IsLocked());
		EXPECT_EQ(1, locker.CountLocks());
		lock.Unlock();
		EXPECT_FALSE(lock.IsLocked());
		EXPECT_EQ(0, locker.CountLocks());
	}
	{
		BAutolock lock(&locker);
		EXPECT_TRUE(locker.IsLocked());
	}
	EXPECT_FALSE(locker.IsLocked());
	BAutolock none((BLocker*)NULL);
	EXPECT_FALSE(none.IsLocked());
}

} // namespace
