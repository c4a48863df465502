#include "LaunchSocket.h"

#include <Errors.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace BPrivate {

namespace {

// A folder we made ourselves: a real directory, ours, closed to everyone else.
bool
IsPrivateFolder(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
		&& (st.st_mode & 077) == 0;
}

std::string
MakePrivateFolder(const std::string& path)
{
	if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
		return "";
	return IsPrivateFolder(path) ? path : "";
}

std::string
SanitisedName(const char* signature)
{
	std::string name;
	for (const char* c = signature; *c != '\0'; c++) {
		char lower = (char)tolower((unsigned char)*c);
		bool plain = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')
			|| lower == '.' || lower == '-' || lower == '+';
		name += plain ? lower : '_';
	}
	return name;
}

uint64
NameHash(const std::string& text)
{
	uint64 hash = 14695981039346656037ull;
	for (unsigned char c : text) {
		hash ^= c;
		hash *= 1099511628211ull;
	}
	return hash;
}
} // namespace

std::string
launch_socket_folder()
{
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (runtime != NULL && runtime[0] == '/' && IsPrivateFolder(runtime)) {
		std::string folder = MakePrivateFolder(std::string(runtime) + "/be-launch");
		if (!folder.empty())
			return folder;
	}
	return MakePrivateFolder("/tmp/be-launch-" + std::to_string((unsigned long)geteuid()));
}

std::string
launch_socket_path(const char* signature)
{
	if (signature == NULL || signature[0] == '\0')
		return "";
	std::string folder = launch_socket_folder();
	if (folder.empty())
		return "";
	std::string name = SanitisedName(signature);
	size_t room = sizeof(((struct sockaddr_un*)NULL)->sun_path) - 1 - folder.size() - 1;
	if (name.size() > room) {
		char hash[24];
		snprintf(hash, sizeof(hash), "-%016llx", (unsigned long long)NameHash(name));
		if (room < strlen(hash) + 8)
			return "";
		name = name.substr(0, room - strlen(hash)) + hash;
	}
	return folder + "/" + name;
}

int
connect_to_instance(const char* signature, team_id* team)
{
	std::string path = launch_socket_path(signature);
	if (path.empty())
		return -1;
	int fd = connect_to_socket(path);
	if (fd < 0)
		return -1;
	struct ucred credentials;
	if (!peer_credentials(fd, &credentials) || credentials.uid != geteuid()) {
		close(fd);
		return -1;
	}
	if (team != NULL)
		*team = (team_id)credentials.pid;
	return fd;
}

bool
fill_socket_address(const std::string& path, struct sockaddr_un* address)
{
	memset(address, 0, sizeof(*address));
	address->sun_family = AF_UNIX;
	if (path.empty() || path.size() >= sizeof(address->sun_path))
		return false;
	memcpy(address->sun_path, path.c_str(), path.size());
	return true;
}

int
connect_to_socket(const std::string& path)
{
	struct sockaddr_un address;
	if (!fill_socket_address(path, &address)) {
		errno = ENAMETOOLONG;
		return -1;
	}
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return -1;
	if (connect(fd, (struct sockaddr*)&address, sizeof(address)) != 0) {
		int error = errno;
		close(fd);
		errno = error;
		return -1;
	}
	return fd;
}

bool
peer_credentials(int fd, struct ucred* credentials)
{
	socklen_t length = sizeof(*credentials);
	return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, credentials, &length) == 0
		&& length == sizeof(*credentials);
}


status_t
spawn_for_handover(const std::vector<std::string>& argv, SpawnOptions options, int* ours,
	team_id* team)
{
	*ours = -1;
	int pair[2];
	if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
		return B_ERROR;
	// Keep both ends clear of the number the child sees, so dup2 really copies.
	const int kChildFd = 3;
	int mine = fcntl(pair[0], F_DUPFD_CLOEXEC, 10);
	int theirs = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
	close(pair[0]);
	close(pair[1]);
	if (mine < 0 || theirs < 0) {
		if (mine >= 0)
			close(mine);
		if (theirs >= 0)
			close(theirs);
		return B_ERROR;
	}
	options.descriptors.emplace_back(theirs, kChildFd);
	options.environment.push_back(
		std::string(B_LAUNCH_MESSAGES_ENV "=") + std::to_string(kChildFd));
	status_t status = spawn_process(argv, options, team);
	close(theirs);
	if (status != B_OK) {
		close(mine);
		return status;
	}
	*ours = mine;
	return B_OK;
}

} // namespace BPrivate
