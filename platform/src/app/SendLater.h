// A message sent once after a delay, by one thread for the whole process: for a handler that
// wants to hear back in a moment, where a BMessageRunner would start a thread each time.
#ifndef _BPRIVATE_SEND_LATER_H
#define _BPRIVATE_SEND_LATER_H

#include <Messenger.h>
#include <OS.h>

namespace BPrivate {

// Sends `what` to target once `delay` has passed (not sooner). A target gone by then, or
// whose queue is full, does not get it.
void send_later(const BMessenger& target, uint32 what, bigtime_t delay);

} // namespace BPrivate

#endif // _BPRIVATE_SEND_LATER_H
