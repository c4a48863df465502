#include "LaunchHandover.h"
#include "LaunchSocket.h"
#include "CommandLine.h"

#include <AppDefs.h>
#include <Application.h>
#include <Errors.h>
#include <Resources.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace BPrivate {

namespace {

const uint32 kFrameMagic = 'BeLn';
const bigtime_t kPeerTimeout = 3000000;
const bigtime_t kLauncherTimeout = 10000000;

std::atomic<int64> sFlagsOverride(-1);

struct Listener {
	int socket = -1;
	int wakeRead = -1;
	int wakeWrite = -1;
	std::string path;
	// The socket file's inode, to recognise it as ours when removing it.
	ino_t inode = 0;
	std::thread thread;
};

std::mutex sListenerLock;
Listener* sListener = NULL;

int
RemainingMillis(bigtime_t deadline)
{
	bigtime_t left = deadline - system_time();
	if (left <= 0)
		return 0;
	return (int)std::min<bigtime_t>((left + 999) / 1000, 1000000);
}

// Waits for fd to become ready for `events`; false on timeout or error.
bool
WaitFor(int fd, short events, bigtime_t deadline)
{
	for (;;) {
		struct pollfd p = {fd, events, 0};
		int result = poll(&p, 1, RemainingMillis(deadline));
		if (result > 0)
			return true;
		if (result == 0 || errno != EINTR)
			return false;
	}
}

status_t
WriteAll(int fd, const void* data, size_t size, bigtime_t deadline)
{
	const char* bytes = static_cast<const char*>(data);
	while (size > 0) {
		if (!WaitFor(fd, POLLOUT, deadline))
			return B_TIMED_OUT;
		// send() keeps a closed peer from raising SIGPIPE; plain pipes fall back to write().
		ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
		if (n < 0 && errno == ENOTSOCK)
			n = write(fd, bytes, size);
		if (n < 0) {
			if (errno == EINTR || errno == EAGAIN)
				continue;
			return B_ERROR;
		}
		bytes += n;
		size -= (size_t)n;
	}
	return B_OK;
}

// B_OK, B_ENTRY_NOT_FOUND at end of stream before any byte, B_BAD_DATA when it ends
// midway, B_TIMED_OUT.
status_t
ReadAll(int fd, void* data, size_t size, bigtime_t deadline)
{
	char* bytes = static_cast<char*>(data);
	size_t done = 0;
	while (done < size) {
		if (!WaitFor(fd, POLLIN, deadline))
			return B_TIMED_OUT;
		ssize_t n = read(fd, bytes + done, size - done);
		if (n < 0) {
			if (errno == EINTR || errno == EAGAIN)
				continue;
			return B_BAD_DATA;
		}
		if (n == 0)
			return done == 0 ? B_ENTRY_NOT_FOUND : B_BAD_DATA;
		done += (size_t)n;
	}
	return B_OK;
}

void
PutLittleEndian32(uint8* at, uint32 value)
{
	for (int i = 0; i < 4; i++)
		at[i] = uint8(value >> (8 * i));
}

uint32
GetLittleEndian32(const uint8* at)
{
	return uint32(at[0]) | uint32(at[1]) << 8 | uint32(at[2]) << 16 | uint32(at[3]) << 24;
}

} // namespace

// The messages the launcher handed us, read to the end of its socket.
std::vector<BMessage>
take_launcher_messages()
{
	std::vector<BMessage> messages;
	const char* value = getenv(B_LAUNCH_MESSAGES_ENV);
	if (value == NULL)
		return messages;
	char* end = NULL;
	long fd = strtol(value, &end, 10);
	// Our own children must not find it.
	unsetenv(B_LAUNCH_MESSAGES_ENV);
	if (end == value || *end != '\0' || fd < 0 || fd > 1024 || fcntl((int)fd, F_GETFD) < 0)
		return messages;
	fcntl((int)fd, F_SETFD, FD_CLOEXEC);
	bigtime_t deadline = system_time() + kLauncherTimeout;
	for (int32 i = 0; i < kMaxHandoverMessages; i++) {
		BMessage message;
		status_t status = read_frame((int)fd, &message, deadline - system_time());
		if (status != B_OK) {
			if (status != B_ENTRY_NOT_FOUND)
				fprintf(stderr, "launch: messages from the launcher are damaged (%s)\n",
					strerror_be(status));
			break;
		}
		messages.push_back(message);
	}
	close((int)fd);
	return messages;
}

namespace {

void
Listen(Listener* listener, BApplication* app)
{
	BMessenger target(app);
	for (;;) {
		struct pollfd fds[2] = {{listener->socket, POLLIN, 0}, {listener->wakeRead, POLLIN, 0}};
		if (poll(fds, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			return;
		}
		if (fds[1].revents != 0)
			return;
		if ((fds[0].revents & POLLIN) == 0)
			continue;
		int peer = accept4(listener->socket, NULL, NULL, SOCK_CLOEXEC);
		if (peer < 0)
			continue;
		struct ucred credentials;
		if (!peer_credentials(peer, &credentials) || credentials.uid != geteuid()) {
			close(peer);
			continue;
		}
		bigtime_t deadline = system_time() + kPeerTimeout;
		BMessage message;
		status_t status = read_frame(peer, &message, kPeerTimeout);
		if (status == B_OK) {
			uint8 answer = 1;
			if (is_acceptable_handover(message)) {
				// Notices carry nothing from outside.
				if (message.what == B_APP_ACTIVATED) {
					message = BMessage(B_APP_ACTIVATED);
					message.AddBool("active", true);
				} else if (message.what == B_SILENT_RELAUNCH) {
					message = BMessage(B_SILENT_RELAUNCH);
				}
				answer = target.SendMessage(&message) == B_OK ? 0 : 1;
			}
			WriteAll(peer, &answer, 1, deadline);
		}
		close(peer);
	}
}

void
StopListener()
{
	Listener* listener;
	{
		std::lock_guard<std::mutex> lock(sListenerLock);
		listener = sListener;
		sListener = NULL;
	}
	if (listener == NULL)
		return;
	char wake = 1;
	if (write(listener->wakeWrite, &wake, 1) < 0) {
		// The thread also ends when the descriptors close below.
	}
	if (listener->thread.joinable())
		listener->thread.join();
	// Only remove the socket if it is still ours (a later instance may have replaced it).
	struct stat onDisk;
	if (lstat(listener->path.c_str(), &onDisk) == 0 && onDisk.st_ino == listener->inode)
		unlink(listener->path.c_str());
	close(listener->socket);
	close(listener->wakeRead);
	close(listener->wakeWrite);
	delete listener;
}

// Binds the listening socket at path, replacing a stale one. -1 when another instance
// listens (or the socket cannot be made).
int
BindListener(const std::string& path)
{
	struct sockaddr_un address;
	if (!fill_socket_address(path, &address))
		return -1;
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return -1;
	if (bind(fd, (struct sockaddr*)&address, sizeof(address)) != 0) {
		if (errno != EADDRINUSE) {
			close(fd);
			return -1;
		}
		// Something is there: a live instance answers, a stale socket refuses.
		int probe = connect_to_socket(path);
		if (probe >= 0) {
			close(probe);
			close(fd);
			return -1;
		}
		struct stat st;
		if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || unlink(path.c_str()) != 0
			|| bind(fd, (struct sockaddr*)&address, sizeof(address)) != 0) {
			close(fd);
			return -1;
		}
	}
	chmod(path.c_str(), 0600);
	if (listen(fd, 16) != 0) {
		close(fd);
		return -1;
	}
	return fd;
}

// Hands this launch's messages to the running instance; false when none took them.
bool
HandOver(const char* signature, int fd, const std::vector<BMessage>& launcherMessages)
{
	std::vector<BMessage> outgoing;
	for (const BMessage& message : launcherMessages) {
		if (is_acceptable_handover(message))
			outgoing.push_back(message);
	}
	if (outgoing.empty()) {
		std::vector<std::string> args = BPrivate::process_command_line();
		if (args.size() > 1) {
			BMessage argv(B_ARGV_RECEIVED);
			argv.AddInt32("argc", (int32)args.size());
			for (const std::string& arg : args)
				argv.AddString("argv", arg.c_str());
			char cwd[4096];
			if (getcwd(cwd, sizeof(cwd)) != NULL)
				argv.AddString("cwd", cwd);
			outgoing.push_back(argv);
		} else {
			outgoing.push_back(BMessage(B_SILENT_RELAUNCH));
		}
	}
	bool delivered = true;
	for (size_t i = 0; i < outgoing.size(); i++) {
		if (i > 0) {
			close(fd);
			fd = connect_to_instance(signature, NULL);
			if (fd < 0)
				return false;
		}
		if (send_to_instance(fd, outgoing[i]) != B_OK)
			delivered = false;
	}
	close(fd);
	return delivered;
}

} // namespace

void
set_application_launch_flags(int64 flags)
{
	sFlagsOverride = flags;
}

uint32
application_launch_flags()
{
	int64 flags = sFlagsOverride;
	if (flags >= 0)
		return (uint32)flags;
	// The executable's "BEOS:APP_FLAGS": a little-endian 32-bit number.
	if (BResources* resources = BApplication::AppResources()) {
		size_t size = 0;
		const uint8* data
			= (const uint8*)resources->LoadResource('APPF', "BEOS:APP_FLAGS", &size);
		if (data == NULL)
			data = (const uint8*)resources->LoadResource('APPF', 1, &size);
		if (data != NULL && size == 4)
			return GetLittleEndian32(data);
	}
	return B_MULTIPLE_LAUNCH;
}

status_t
send_to_instance(int fd, const BMessage& message)
{
	bigtime_t deadline = system_time() + kPeerTimeout;
	status_t status = write_frame(fd, message, kPeerTimeout);
	if (status != B_OK)
		return status;
	uint8 answer = 1;
	status = ReadAll(fd, &answer, 1, deadline);
	if (status == B_ENTRY_NOT_FOUND || status == B_BAD_DATA)
		return B_NOT_ALLOWED;
	if (status != B_OK)
		return status;
	return answer == 0 ? B_OK : B_NOT_ALLOWED;
}

status_t
deliver_to_instance(const char* signature, const BMessage& message, team_id* team)
{
	int fd = connect_to_instance(signature, team);
	if (fd < 0)
		return B_NAME_NOT_FOUND;
	status_t status = send_to_instance(fd, message);
	close(fd);
	return status;
}

void
hand_over_messages(int fd, const std::vector<BMessage>& messages, const char* program)
{
	bigtime_t deadline = system_time() + kPeerTimeout;
	for (const BMessage& message : messages) {
		if (write_frame(fd, message, deadline - system_time()) != B_OK) {
			// The program runs; it only misses what it did not read.
			fprintf(stderr, "launch: could not hand messages to %s\n", program);
			break;
		}
	}
	close(fd);
}

StartedApplication::~StartedApplication()
{
	if (fHandover >= 0)
		close(fHandover);
}

void
StartedApplication::HandOver(const std::vector<BMessage>& messages, const char* program)
{
	if (fHandover >= 0)
		hand_over_messages(fHandover, messages, program);
	fHandover = -1;
}

status_t
spawn_with_messages(const std::vector<std::string>& argv, SpawnOptions options,
	const std::vector<BMessage>& messages, team_id* team)
{
	if (messages.empty())
		return spawn_process(argv, options, team);
	int ours = -1;
	status_t status = spawn_for_handover(argv, options, &ours, team);
	if (status == B_OK)
		hand_over_messages(ours, messages, argv[0].c_str());
	return status;
}

status_t
write_frame(int fd, const BMessage& message, bigtime_t timeout)
{
	ssize_t size = message.FlattenedSize();
	if (size <= 0 || (uint64)size > kMaxHandoverMessageSize)
		return B_BAD_VALUE;
	std::vector<char> frame(8 + (size_t)size);
	PutLittleEndian32((uint8*)frame.data(), kFrameMagic);
	PutLittleEndian32((uint8*)frame.data() + 4, (uint32)size);
	status_t status = message.Flatten(frame.data() + 8, size);
	if (status != B_OK)
		return status;
	return WriteAll(fd, frame.data(), frame.size(), system_time() + timeout);
}

status_t
read_frame(int fd, BMessage* message, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + std::max<bigtime_t>(timeout, 0);
	uint8 header[8];
	status_t status = ReadAll(fd, header, sizeof(header), deadline);
	if (status != B_OK)
		return status;
	uint32 size = GetLittleEndian32(header + 4);
	if (GetLittleEndian32(header) != kFrameMagic || size == 0 || size > kMaxHandoverMessageSize)
		return B_BAD_DATA;
	std::vector<char> data(size);
	status = ReadAll(fd, data.data(), size, deadline);
	if (status == B_ENTRY_NOT_FOUND)
		return B_BAD_DATA;
	if (status != B_OK)
		return status;
	if (message->Unflatten(data.data(), (ssize_t)size) != B_OK)
		return B_BAD_DATA;
	return B_OK;
}

bool
is_acceptable_handover(const BMessage& message)
{
	type_code type;
	int32 count;
	switch (message.what) {
		case B_REFS_RECEIVED:
			return message.GetInfo("refs", &type, &count) == B_OK && type == B_REF_TYPE
				&& count > 0;
		case B_ARGV_RECEIVED:
		{
			int32 argc;
			return message.FindInt32("argc", &argc) == B_OK
				&& message.GetInfo("argv", &type, &count) == B_OK && type == B_STRING_TYPE
				&& count == argc && argc > 0;
		}
		case B_SILENT_RELAUNCH:
		case B_APP_ACTIVATED:
			return true;
		default:
			return false;
	}
}

void
application_launch_begin(BApplication* app)
{
	std::vector<BMessage> launcherMessages = take_launcher_messages();
	const char* signature = app->Signature();
	bool single = app->InitCheck() == B_OK
		&& (application_launch_flags() & B_LAUNCH_MASK) != B_MULTIPLE_LAUNCH;
	if (single) {
		std::string path = launch_socket_path(signature);
		if (path.empty()) {
			fprintf(stderr, "launch: no private folder for %s's socket; not single launch\n",
				signature);
		} else {
			// Two instances starting together must not both think they are first.
			std::string lockPath = path + ".lock";
			int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
			if (lockFd >= 0)
				flock(lockFd, LOCK_EX);
			int running = connect_to_instance(signature, NULL);
			if (running >= 0) {
				if (lockFd >= 0)
					close(lockFd);
				bool delivered = HandOver(signature, running, launcherMessages);
				if (!delivered)
					fprintf(stderr, "launch: the running %s refused the hand-over\n", signature);
				exit(delivered ? 0 : 1);
			}
			int fd = BindListener(path);
			if (lockFd >= 0)
				close(lockFd);
			int wake[2];
			if (fd >= 0 && pipe2(wake, O_CLOEXEC) == 0) {
				Listener* listener = new Listener;
				listener->socket = fd;
				listener->wakeRead = wake[0];
				listener->wakeWrite = wake[1];
				listener->path = path;
				struct stat st;
				if (lstat(path.c_str(), &st) == 0)
					listener->inode = st.st_ino;
				std::lock_guard<std::mutex> lock(sListenerLock);
				sListener = listener;
				listener->thread = std::thread(Listen, listener, app);
			} else if (fd >= 0) {
				close(fd);
			}
		}
	}
	for (BMessage& message : launcherMessages)
		app->PostMessage(&message);
}

void
application_launch_end(BApplication*)
{
	StopListener();
}

} // namespace BPrivate
