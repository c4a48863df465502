#include <OS.h>

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

struct Probe {
	std::atomic<bool> ran { false };
	std::atomic<thread_id> seenId { -1 };
	status_t result = 0;
};

status_t
RecordAndReturn(void* data)
{
	Probe* probe = static_cast<Probe*>(data);
	probe->seenId = find_thread(NULL);
	probe->ran = true;
	return probe->result;
}

status_t
ExitEarly(void* data)
{
	static_cast<Probe*>(data)->ran = true;
	exit_thread(77);
	return 1; // never reached
}

TEST(Thread, SpawnedThreadWaitsUntilResumed)
{
	Probe probe;
	probe.result = 42;
	thread_id thread = spawn_thread(RecordAndReturn, "suspended", B_NORMAL_PRIORITY, &probe);
	ASSERT_GT(thread, 0);
	snooze(50000);
	EXPECT_FALSE(probe.ran);
	thread_info info;
	ASSERT_EQ(B_OK, get_thread_info(thread, &info));
	EXPECT_EQ(B_THREAD_SUSPENDED, info.state);
	EXPECT_STREQ("suspended", info.name);
	EXPECT_EQ(B_NORMAL_PRIORITY, info.priority);

	ASSERT_EQ(B_OK, resume_thread(thread));
	status_t exitValue = 0;
	ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	EXPECT_TRUE(probe.ran);
	EXPECT_EQ(42, exitValue);
	EXPECT_EQ(thread, probe.seenId);
	// A thread that has been waited for no longer exists: every call on its id says so.
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(thread, &exitValue));
	EXPECT_EQ(B_BAD_THREAD_ID, resume_thread(thread));
	EXPECT_EQ(B_BAD_THREAD_ID, kill_thread(thread));
	EXPECT_EQ(B_BAD_THREAD_ID, get_thread_info(thread, &info));
	EXPECT_EQ(B_BAD_THREAD_ID, rename_thread(thread, "gone"));
	EXPECT_EQ(B_BAD_THREAD_ID, set_thread_priority(thread, B_LOW_PRIORITY));
	EXPECT_EQ(B_BAD_THREAD_ID, send_data(thread, 1, NULL, 0));
	EXPECT_FALSE(has_data(thread));
}

TEST(Thread, AFinishedThreadNotYetWaitedForKeepsItsExitValue)
{
	Probe probe;
	probe.result = 9;
	thread_id thread = spawn_thread(RecordAndReturn, "finished", B_NORMAL_PRIORITY, &probe);
	ASSERT_EQ(B_OK, resume_thread(thread));
	// Until someone waits, the ended thread's exit value stays collectable, once.
	thread_info info;
	while (get_thread_info(thread, &info) == B_OK)
		snooze(1000);
	EXPECT_NE(B_OK, resume_thread(thread));
	status_t exitValue = 0;
	EXPECT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	EXPECT_EQ(9, exitValue);
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(thread, &exitValue));
}

TEST(Thread, ExitValuesReachTheWaiter)
{
	struct Case {
		thread_func function;
		status_t expected;
	} cases[] = { { RecordAndReturn, B_ERROR }, { RecordAndReturn, 0 }, { ExitEarly, 77 } };
	for (const Case& c : cases) {
		Probe probe;
		probe.result = c.expected;
		thread_id thread = spawn_thread(c.function, "exit value", B_LOW_PRIORITY, &probe);
		ASSERT_GT(thread, 0);
		// wait_for_thread starts a thread that was never resumed.
		status_t exitValue = 12345;
		ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
		EXPECT_TRUE(probe.ran);
		EXPECT_EQ(c.expected, exitValue);
	}
}

TEST(Thread, IdsAreUniqueAndUnknownIdsFail)
{
	std::set<thread_id> ids;
	for (int i = 0; i < 200; i++) {
		Probe probe;
		thread_id thread = spawn_thread(RecordAndReturn, "unique", B_NORMAL_PRIORITY, &probe);
		ASSERT_GT(thread, 0);
		EXPECT_TRUE(ids.insert(thread).second) << "id reused: " << thread;
		resume_thread(thread);
		wait_for_thread(thread, NULL);
	}
	EXPECT_EQ(B_BAD_THREAD_ID, resume_thread(-5));
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(999999999, NULL));
	thread_info info;
	EXPECT_EQ(B_BAD_THREAD_ID, get_thread_info(999999999, &info));
	EXPECT_EQ(B_BAD_VALUE, spawn_thread(NULL, "no function", B_NORMAL_PRIORITY, NULL));
}

TEST(Thread, FindThreadWorksForForeignThreadsAndByName)
{
	thread_id mainId = find_thread(NULL);
	EXPECT_GT(mainId, 0);
	EXPECT_EQ(mainId, find_thread(NULL));

	// A thread started without spawn_thread still gets its own stable id.
	thread_id foreign[2] = { -1, -1 };
	std::thread other([&] {
		foreign[0] = find_thread(NULL);
		foreign[1] = find_thread(NULL);
	});
	other.join();
	EXPECT_GT(foreign[0], 0);
	EXPECT_EQ(foreign[0], foreign[1]);
	EXPECT_NE(mainId, foreign[0]);

	Probe probe;
	thread_id named = spawn_thread(RecordAndReturn, "find me", B_NORMAL_PRIORITY, &probe);
	EXPECT_EQ(named, find_thread("find me"));
	ASSERT_EQ(B_OK, rename_thread(named, "renamed"));
	EXPECT_EQ(B_NAME_NOT_FOUND, find_thread("find me"));
	EXPECT_EQ(named, find_thread("renamed"));
	wait_for_thread(named, NULL);
	EXPECT_EQ(B_NAME_NOT_FOUND, find_thread("renamed"));
}

TEST(Thread, KillBeforeStartMeansTheFunctionNeverRuns)
{
	Probe probe;
	thread_id thread = spawn_thread(RecordAndReturn, "killed", B_NORMAL_PRIORITY, &probe);
	ASSERT_EQ(B_OK, kill_thread(thread));
	status_t exitValue;
	EXPECT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	EXPECT_FALSE(probe.ran);
	EXPECT_EQ(B_BAD_THREAD_ID, kill_thread(thread));
}

status_t
Echo(void*)
{
	thread_id sender;
	char buffer[16] = "";
	int32 code = receive_data(&sender, buffer, sizeof(buffer));
	send_data(sender, code + 1, buffer, sizeof(buffer));
	return B_OK;
}

TEST(Thread, SendAndReceiveData)
{
	thread_id echo = spawn_thread(Echo, "echo", B_NORMAL_PRIORITY, NULL);
	resume_thread(echo);
	ASSERT_EQ(B_OK, send_data(echo, 'ping', "hello", 6));
	thread_id sender;
	char buffer[16] = "";
	EXPECT_EQ((int32)'ping' + 1, receive_data(&sender, buffer, sizeof(buffer)));
	EXPECT_EQ(echo, sender);
	EXPECT_STREQ("hello", buffer);
	wait_for_thread(echo, NULL);
}

TEST(Time, ClocksAdvanceAndSnoozeSleeps)
{
	bigtime_t start = system_time();
	EXPECT_EQ(B_OK, snooze(20000));
	bigtime_t slept = system_time() - start;
	EXPECT_GE(slept, 20000);

	start = system_time();
	EXPECT_EQ(B_OK, snooze_until(start + 15000, B_SYSTEM_TIMEBASE));
	EXPECT_GE(system_time(), start + 15000);

	uint32 now = real_time_clock();
	EXPECT_LE(std::abs((long long)now - (long long)time(NULL)), 1);
	EXPECT_LE(std::abs(real_time_clock_usecs() / 1000000 - (long long)now), 1);
}

} // namespace
