// Tests wait for what they need by polling for it. The bound only turns a case that never gets
// there into a failure instead of a hang: it is generous, since a sanitizer build on two busy
// cores can take seconds for what takes milliseconds elsewhere.
#ifndef KELM_TESTS_WAIT_FOR_H
#define KELM_TESTS_WAIT_FOR_H

#include <OS.h>

#include <functional>

const bigtime_t kWaitBound = 30000000;

// True as soon as `condition` holds; false when it still does not after `bound`.
inline bool wait_for(const std::function<bool()>& condition, bigtime_t bound = kWaitBound)
{
	bigtime_t deadline = system_time() + bound;
	while (!condition()) {
		if (system_time() > deadline)
			return false;
		snooze(2000);
	}
	return true;
}

#endif // KELM_TESTS_WAIT_FOR_H
