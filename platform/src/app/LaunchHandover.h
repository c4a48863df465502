// How launched applications receive their first messages, and single launch.
//
// A launcher hands messages to an application it starts through a socket pair whose child end
// the application finds under the descriptor number in BE_LAUNCH_MESSAGES_FD; BApplication's
// constructor reads them to the end and queues them, so files arrive before ReadyToRun.
// A single-launch application listens on a Unix socket in a private folder (mode 0700) under
// $XDG_RUNTIME_DIR, or /tmp/be-launch-<uid>; a second launch hands its messages to the first
// over it and exits. Both carry frames: "BeLn", a little-endian 32-bit length, the flattened
// message; the listener answers each frame with one byte, 0 when it took the message.
#ifndef _LAUNCH_HANDOVER_H
#define _LAUNCH_HANDOVER_H

#include <Message.h>
#include <OS.h>

#include <string>
#include <vector>

#include "app/ChildProcess.h"
#include "app/LaunchSocket.h"

class BApplication;

namespace BPrivate {

// Largest frame either side accepts.
static const uint32 kMaxHandoverMessageSize = 1024 * 1024;
static const int32 kMaxHandoverMessages = 64;

// Overrides the launch flags ("BEOS:APP_FLAGS") of the next BApplication created in this
// process; for programs without resources and for tests. -1 removes the override.
void set_application_launch_flags(int64 flags);
// The flags that apply to the application being created: the override, else the resource,
// else B_MULTIPLE_LAUNCH.
uint32 application_launch_flags();

// Called by BApplication's constructor once be_app is set. Takes the launcher's messages;
// a second instance of a single-launch application hands them over and exits here.
void application_launch_begin(BApplication* app);
// The messages this process's launcher handed it (once; later calls give none). For
// programs that pass them on without being applications themselves.
std::vector<BMessage> take_launcher_messages();

// Called by BApplication's destructor: stops listening.
void application_launch_end(BApplication* app);

// Sends one message on a connected socket and waits for the answer: B_OK when taken,
// B_NOT_ALLOWED when refused, B_TIMED_OUT, B_ERROR.
status_t send_to_instance(int fd, const BMessage& message);
// Both of the above; B_NAME_NOT_FOUND when nothing listens for the signature.
status_t deliver_to_instance(const char* signature, const BMessage& message, team_id* team);

// Writes the messages to a program started by spawn_for_handover and closes fd.
void hand_over_messages(int fd, const std::vector<BMessage>& messages, const char* program);

// The hand-over socket of an application an open command started before it ran its module
// (see tools/launch-first): the application gets its messages there or, closed on every other
// way out, none.
class StartedApplication {
public:
	explicit StartedApplication(int handover) : fHandover(handover) {}
	~StartedApplication();
	StartedApplication(const StartedApplication&) = delete;
	StartedApplication& operator=(const StartedApplication&) = delete;

	bool IsStarted() const { return fHandover >= 0; }
	void HandOver(const std::vector<BMessage>& messages, const char* program);

private:
	int fHandover;
};

// Starts a program (see spawn_process) and hands it `messages` before it runs its loop.
status_t spawn_with_messages(const std::vector<std::string>& argv, SpawnOptions options,
	const std::vector<BMessage>& messages, team_id* team);

// Frames on a stream socket or pipe.
status_t write_frame(int fd, const BMessage& message, bigtime_t timeout);
// B_OK, B_ENTRY_NOT_FOUND at a clean end of stream, B_BAD_DATA for a malformed frame,
// B_TIMED_OUT.
status_t read_frame(int fd, BMessage* message, bigtime_t timeout);

// Whether a message from another process may reach a running application: refs, argv,
// relaunch or activation notices with fields of the expected types.
bool is_acceptable_handover(const BMessage& message);

} // namespace BPrivate

#endif // _LAUNCH_HANDOVER_H
