// BMessenger: the address of a handler in a looper, by token, so that it can be used safely
// after the target has gone (sends then fail with B_BAD_PORT_ID).
#ifndef _MESSENGER_H
#define _MESSENGER_H

#include <OS.h>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {
class MessengerPrivate;
}

class BMessenger {
public:
	BMessenger();
	// A NULL handler aims at the looper's preferred handler.
	BMessenger(const BHandler* handler, const BLooper* looper = NULL, status_t* result = NULL);
	// Aims at the running application with that signature; only this process's is reachable.
	BMessenger(const char* signature, team_id team = -1, status_t* result = NULL);
	BMessenger(const BMessenger& other);
	~BMessenger();

	BMessenger& operator=(const BMessenger& other);
	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const;
	bool operator<(const BMessenger& other) const;

	status_t SetTo(const BHandler* handler, const BLooper* looper = NULL);
	status_t SetTo(const char* signature, team_id team = -1);

	bool IsTargetLocal() const;
	// The handler, or NULL for the preferred handler; looper receives the looper.
	BHandler* Target(BLooper** looper) const;
	bool LockTarget() const;
	status_t LockTargetWithTimeout(bigtime_t timeout) const;

	// Asynchronous: the message is copied and queued.
	status_t SendMessage(uint32 command, BHandler* replyTo = NULL) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = NULL,
		bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	status_t SendMessage(BMessage* message, BMessenger replyTo,
		bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	// Synchronous: waits for the reply. A target that drops the message without replying
	// produces a B_NO_REPLY reply.
	status_t SendMessage(uint32 command, BMessage* reply) const;
	status_t SendMessage(BMessage* message, BMessage* reply,
		bigtime_t deliveryTimeout = B_INFINITE_TIMEOUT,
		bigtime_t replyTimeout = B_INFINITE_TIMEOUT) const;

	bool IsValid() const;
	team_id Team() const;

private:
	friend class BPrivate::MessengerPrivate;

	team_id fTeam;
	int32 fLooperToken;
	int32 fHandlerToken;
};

#endif // _MESSENGER_H
