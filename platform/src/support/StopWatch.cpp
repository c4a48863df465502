#include <StopWatch.h>

#include <OS.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

BStopWatch::BStopWatch(const char* name, bool silent)
	: fName(strdup(name != NULL ? name : "")),
	  fSilent(silent),
	  fStart(system_time()),
	  fSuspendedAt(0),
	  fLapCount(0)
{
}

BStopWatch::~BStopWatch()
{
	if (!fSilent) {
		printf("StopWatch \"%s\": %lld usecs.\n", fName, (long long)ElapsedTime());
		bigtime_t previous = 0;
		for (int32 i = 0; i < fLapCount; i++) {
			printf("    lap %d: %lld usecs (+%lld)\n", (int)(i + 1), (long long)fLaps[i],
				(long long)(fLaps[i] - previous));
			previous = fLaps[i];
		}
		fflush(stdout);
	}
	free(fName);
}

void
BStopWatch::Suspend()
{
	if (fSuspendedAt == 0)
		fSuspendedAt = system_time();
}

void
BStopWatch::Resume()
{
	if (fSuspendedAt == 0)
		return;
	// The suspended stretch is left out by moving the start.
	fStart += system_time() - fSuspendedAt;
	fSuspendedAt = 0;
}

bigtime_t
BStopWatch::Lap()
{
	bigtime_t elapsed = ElapsedTime();
	if (fLapCount < kMaxLaps)
		fLaps[fLapCount++] = elapsed;
	return elapsed;
}

bigtime_t
BStopWatch::ElapsedTime() const
{
	bigtime_t now = fSuspendedAt != 0 ? fSuspendedAt : system_time();
	return now - fStart;
}

void
BStopWatch::Reset()
{
	fStart = system_time();
	if (fSuspendedAt != 0)
		fSuspendedAt = fStart;
	fLapCount = 0;
}

const char*
BStopWatch::Name() const
{
	return fName;
}
