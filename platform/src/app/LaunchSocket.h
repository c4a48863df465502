// Where a single-launch application listens, and reaching it: plain C library calls only, so
// that a command can look before it loads the platform library (see LaunchFirst).
#ifndef _LAUNCH_SOCKET_H
#define _LAUNCH_SOCKET_H

#include <OS.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <string>
#include <vector>

#include "app/ChildProcess.h"

namespace BPrivate {

#define B_LAUNCH_MESSAGES_ENV "BE_LAUNCH_MESSAGES_FD"

// The private folder for the sockets ("" when none can be made safely) and the socket of a
// signature in it.
std::string launch_socket_folder();
std::string launch_socket_path(const char* signature);

// Connects to the running instance of a single-launch application: a descriptor, or -1
// when none listens. *team is the listener's process id.
int connect_to_instance(const char* signature, team_id* team);

// A socket path as an address; false when it does not fit.
bool fill_socket_address(const std::string& path, struct sockaddr_un* address);
// connect() to a socket path: the descriptor, or -1 with errno set.
int connect_to_socket(const std::string& path);
bool peer_credentials(int fd, struct ucred* credentials);

// Starts argv as spawn_process does, with the child end of a new socket pair as the child's
// descriptor 3, named by B_LAUNCH_MESSAGES_ENV: *ours is the end the launcher writes the
// application's first messages to, then closes.
status_t spawn_for_handover(const std::vector<std::string>& argv, SpawnOptions options,
	int* ours, team_id* team);

} // namespace BPrivate

#endif // _LAUNCH_SOCKET_H
