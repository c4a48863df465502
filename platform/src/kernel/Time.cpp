// Clocks: system_time() runs on the monotonic clock, real_time_clock() on the wall clock.
#include <OS.h>

#include <time.h>

static bigtime_t
Microseconds(clockid_t clock)
{
	struct timespec now;
	clock_gettime(clock, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

bigtime_t
system_time(void)
{
	return Microseconds(CLOCK_MONOTONIC);
}

nanotime_t
system_time_nsecs(void)
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (nanotime_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

uint32
real_time_clock(void)
{
	return (uint32)time(nullptr);
}

bigtime_t
real_time_clock_usecs(void)
{
	return Microseconds(CLOCK_REALTIME);
}

int32
is_computer_on(void)
{
	return 1;
}
