// BStopWatch: times a stretch of code; its end prints the time to standard output as
// StopWatch "name": 492416 usecs.
// followed by one line per lap.
#ifndef _STOP_WATCH_H
#define _STOP_WATCH_H

#include <SupportDefs.h>

class BStopWatch {
public:
	// silent: print nothing at the end.
	BStopWatch(const char* name, bool silent = false);
	virtual ~BStopWatch();

	void Suspend();
	void Resume();
	// Records a lap (the first ten are printed at the end); the elapsed time.
	bigtime_t Lap();
	// Microseconds run since the start or the last Reset(), suspended stretches left out.
	bigtime_t ElapsedTime() const;
	// Back to zero, still running or suspended as before.
	void Reset();
	const char* Name() const;

private:
	BStopWatch(const BStopWatch&) = delete;
	BStopWatch& operator=(const BStopWatch&) = delete;

	enum { kMaxLaps = 10 };
	char* fName;
	bool fSilent;
	bigtime_t fStart;
	bigtime_t fSuspendedAt;
	bigtime_t fLaps[kMaxLaps];
	int32 fLapCount;
};

#endif // _STOP_WATCH_H
