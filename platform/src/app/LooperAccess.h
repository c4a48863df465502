// What other parts of libbe (the application, windows) need of a looper beyond its public
// interface.
#ifndef _APP_LOOPER_ACCESS_H
#define _APP_LOOPER_ACCESS_H

#include <Looper.h>

#include "app/LooperRegistry.h"

namespace BPrivate {

class LooperAccess {
public:
	static const PortRef& Port(BLooper* looper) { return looper->fPort; }

	// B_PULSE reaches the looper itself every rate microseconds; 0 stops the pulses.
	static void SetPulseRate(BLooper* looper, bigtime_t rate);
	static bigtime_t PulseRate(BLooper* looper) { return looper->fPort->PulseRate(); }

	// Runs the loop on the calling thread, which becomes the looper's thread, until the
	// looper quits. The looper is not deleted; the caller must not hold its lock.
	static void RunOnCallingThread(BLooper* looper);

	// For a looper that must wait on its own thread (a modal wait) yet keep working:
	// dispatches one message if one comes before the relative timeout. Called on the
	// looper's thread with the looper locked. B_INTERRUPTED when the looper is quitting.
	static status_t DispatchOne(BLooper* looper, bigtime_t timeout);

	// Ends the loop without deleting the looper: after the current message when called on
	// the looper's thread, otherwise as soon as the loop sees it (also before it starts).
	static void Stop(BLooper* looper);

	static bool IsQuitting(BLooper* looper) { return looper->fTerminating; }
};

} // namespace BPrivate

#endif
