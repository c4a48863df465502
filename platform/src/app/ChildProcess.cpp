#include "ChildProcess.h"

#include <Errors.h>

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

extern char** environ;

namespace BPrivate {

namespace {

std::mutex sChildLock;
// Never destroyed: the reaper may still run while the process exits.
// Children that have not been reaped yet, with their signatures.
std::map<pid_t, std::string>& sChildren = *new std::map<pid_t, std::string>;
// How the last children ended, oldest first, for those who ask after the fact.
std::vector<std::pair<pid_t, int>>& sEnded = *new std::vector<std::pair<pid_t, int>>;
const size_t kRememberedEnds = 64;

void
Reap(pid_t pid)
{
	int status = -1;
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
	}
	std::lock_guard<std::mutex> lock(sChildLock);
	sChildren.erase(pid);
	if (sEnded.size() == kRememberedEnds)
		sEnded.erase(sEnded.begin());
	sEnded.emplace_back(pid, status);
}

bool
IsExecutableFile(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool
NameMatches(const char* entry, const std::vector<std::string>& names)
{
	for (const std::string& name : names) {
		if (strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=')
			return true;
	}
	return false;
}

status_t
StatusForErrno(int error)
{
	switch (error) {
		case ENOENT:
		case ENOTDIR:
			return B_ENTRY_NOT_FOUND;
		case EACCES:
		case EPERM:
			return B_PERMISSION_DENIED;
		case ENOMEM:
			return B_NO_MEMORY;
		case ENOEXEC:
		case ELIBBAD:
		case ETXTBSY:
			return B_LAUNCH_FAILED_EXECUTABLE;
		default:
			return B_LAUNCH_FAILED;
	}
}

} // namespace

std::string
find_program(const std::string& name)
{
	if (name.empty())
		return "";
	if (name.find('/') != std::string::npos)
		return IsExecutableFile(name) ? name : "";
	const char* path = getenv("PATH");
	std::string dirs = path != NULL ? path : "/usr/local/bin:/usr/bin:/bin";
	size_t start = 0;
	while (start <= dirs.size()) {
		size_t end = dirs.find(':', start);
		if (end == std::string::npos)
			end = dirs.size();
		// An empty entry means the current folder.
		std::string candidate
			= end > start ? dirs.substr(start, end - start) + "/" + name : "./" + name;
		if (IsExecutableFile(candidate))
			return candidate;
		start = end + 1;
	}
	return "";
}

status_t
spawn_process(const std::vector<std::string>& argv, const SpawnOptions& options, team_id* team)
{
	if (argv.empty() || argv[0].empty())
		return B_BAD_VALUE;
	std::string program = options.searchPath ? find_program(argv[0]) : argv[0];
	if (program.empty())
		return B_ENTRY_NOT_FOUND;

	std::vector<char*> args;
	for (const std::string& arg : argv)
		args.push_back(const_cast<char*>(arg.c_str()));
	args.push_back(NULL);

	std::vector<std::string> overridden = options.unset;
	for (const std::string& entry : options.environment)
		overridden.push_back(entry.substr(0, entry.find('=')));
	std::vector<char*> env;
	for (char** e = environ; e != NULL && *e != NULL; e++) {
		if (!NameMatches(*e, overridden))
			env.push_back(*e);
	}
	for (const std::string& entry : options.environment)
		env.push_back(const_cast<char*>(entry.c_str()));
	env.push_back(NULL);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	for (const auto& [ours, theirs] : options.descriptors) {
		// dup2 onto itself would keep close-on-exec.
		for (const auto& other : options.descriptors) {
			if (ours == other.second || ours < 0 || theirs < 0) {
				posix_spawn_file_actions_destroy(&actions);
				return B_BAD_VALUE;
			}
		}
		posix_spawn_file_actions_adddup2(&actions, ours, theirs);
	}
	if (!options.directory.empty())
		posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	// The child starts with default signal handling and its own process group, so that
	// a terminal's Ctrl-C in the launcher does not end what it launched.
	sigset_t all;
	sigfillset(&all);
	sigset_t none;
	sigemptyset(&none);
	posix_spawnattr_setsigdefault(&attributes, &all);
	posix_spawnattr_setsigmask(&attributes, &none);
	posix_spawnattr_setpgroup(&attributes, 0);
	posix_spawnattr_setflags(&attributes,
		POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

	pid_t pid = -1;
	int error;
	{
		// Registered before the reaper can possibly see it end.
		std::lock_guard<std::mutex> lock(sChildLock);
		error = posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), env.data());
		if (error == 0) {
			sChildren[pid] = options.signature;
			for (auto ended = sEnded.begin(); ended != sEnded.end(); ended++) {
				if (ended->first == pid) {
					sEnded.erase(ended);
					break;
				}
			}
		}
	}
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);
	if (error != 0)
		return StatusForErrno(error);

	std::thread(Reap, pid).detach();
	if (team != NULL)
		*team = (team_id)pid;
	return B_OK;
}

int
run_and_capture(const std::vector<std::string>& argv, std::string* output, size_t maxBytes)
{
	output->clear();
	std::string program = argv.empty() ? "" : find_program(argv[0]);
	if (program.empty())
		return -1;
	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0)
		return -1;
	std::vector<char*> args;
	for (const std::string& arg : argv)
		args.push_back(const_cast<char*>(arg.c_str()));
	args.push_back(NULL);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
	posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
	pid_t pid = -1;
	int error = posix_spawn(&pid, program.c_str(), &actions, NULL, args.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(fds[1]);
	if (error != 0) {
		close(fds[0]);
		return -1;
	}
	char buffer[4096];
	for (;;) {
		ssize_t n = read(fds[0], buffer, sizeof(buffer));
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		if (output->size() < maxBytes)
			output->append(buffer, std::min((size_t)n, maxBytes - output->size()));
	}
	close(fds[0]);
	int status = 0;
	while (waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			return -1;
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool
child_signature(team_id team, std::string* signature)
{
	std::lock_guard<std::mutex> lock(sChildLock);
	auto found = sChildren.find((pid_t)team);
	if (found == sChildren.end())
		return false;
	if (signature != NULL)
		*signature = found->second;
	return true;
}

std::vector<team_id>
running_children(const char* signature)
{
	std::vector<team_id> teams;
	std::lock_guard<std::mutex> lock(sChildLock);
	for (const auto& child : sChildren) {
		if (signature == NULL || strcasecmp(child.second.c_str(), signature) == 0)
			teams.push_back((team_id)child.first);
	}
	return teams;
}

} // namespace BPrivate

namespace BPrivate {

bool
child_exit_status(team_id team, int* status)
{
	std::lock_guard<std::mutex> lock(sChildLock);
	for (auto ended = sEnded.rbegin(); ended != sEnded.rend(); ended++) {
		if (ended->first == (pid_t)team) {
			if (status != NULL)
				*status = ended->second;
			return true;
		}
	}
	return false;
}

} // namespace BPrivate
