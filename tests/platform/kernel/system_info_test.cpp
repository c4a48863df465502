#include <OS.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include <sys/syscall.h>
#include "support/WaitFor.h"

namespace {

unsigned long long
MeminfoKiB(const char* key)
{
	FILE* file = fopen("/proc/meminfo", "r");
	char line[256];
	unsigned long long value = 0;
	while (file != NULL && fgets(line, sizeof(line), file) != NULL) {
		if (strncmp(line, key, strlen(key)) == 0 && line[strlen(key)] == ':')
			sscanf(line + strlen(key) + 1, "%llu", &value);
	}
	if (file != NULL)
		fclose(file);
	return value;
}

TEST(SystemInfo, PagesMatchTheMachine)
{
	system_info info;
	ASSERT_EQ(B_OK, get_system_info(&info));
	unsigned long long totalPages = MeminfoKiB("MemTotal") / 4;
	EXPECT_EQ(totalPages, info.max_pages);
	EXPECT_GT(info.used_pages, 0u);
	EXPECT_LT(info.used_pages, info.max_pages);
	// Used memory is what is not available, give or take what changed since we read it.
	unsigned long long usedPages = totalPages - MeminfoKiB("MemAvailable") / 4;
	long long difference = (long long)info.used_pages - (long long)usedPages;
	EXPECT_LT(std::llabs(difference), (long long)(totalPages / 20));
	EXPECT_EQ((uint32)sysconf(_SC_NPROCESSORS_ONLN), info.cpu_count);
	EXPECT_GT(info.used_threads, 0u);
	EXPECT_LT(info.boot_time, real_time_clock_usecs());
	EXPECT_EQ(4096, B_PAGE_SIZE);
}

TEST(TeamInfo, ChildProcessIsATeamOnlyWhileItRuns)
{
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		execlp("sleep", "sleep", "30", (char*)NULL);
		_exit(127);
	}
	// Wait until the child has become "sleep".
	team_info info;
	wait_for([&] {
		return get_team_info(child, &info) == B_OK && strncmp(info.args, "sleep", 5) == 0;
	});
	ASSERT_EQ(B_OK, get_team_info(child, &info));
	EXPECT_EQ(child, info.team);
	EXPECT_EQ(2, info.argc);
	EXPECT_STREQ("sleep 30", info.args);
	EXPECT_EQ(1, info.thread_count);
	EXPECT_EQ(getuid(), info.uid);

	kill(child, SIGTERM);
	// Ended but not yet reaped already counts as gone.
	EXPECT_TRUE(wait_for([&] { return get_team_info(child, &info) == B_BAD_TEAM_ID; }));
	waitpid(child, NULL, 0);
	EXPECT_EQ(B_BAD_TEAM_ID, get_team_info(child, &info));
}

TEST(TeamInfo, CurrentTeamAndBadIds)
{
	team_info info;
	ASSERT_EQ(B_OK, get_team_info(B_CURRENT_TEAM, &info));
	EXPECT_EQ(getpid(), info.team);
	EXPECT_GE(info.argc, 1);
	EXPECT_GE(info.thread_count, 1);
	EXPECT_GT(info.image_count, 0);
	EXPECT_EQ(B_BAD_TEAM_ID, get_team_info(-3, &info));
	// A thread of ours has a /proc entry of its own but is no team.
	pid_t tid = 0;
	status_t threadAsTeam = B_OK;
	std::thread other([&] {
		tid = (pid_t)syscall(SYS_gettid);
		threadAsTeam = get_team_info(tid, &info);
	});
	other.join();
	EXPECT_NE(getpid(), tid);
	EXPECT_EQ(B_BAD_TEAM_ID, threadAsTeam);
	EXPECT_EQ(B_BAD_VALUE, get_team_info(getpid(), NULL));
}

} // namespace
