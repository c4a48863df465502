#include "roster_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "roster_helper.h"

std::string
SelfExecutable()
{
	char path[4096];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return "";
	path[length] = '\0';
	return path;
}

HelperProcess::~HelperProcess()
{
	CloseInput();
	if (fOutput >= 0)
		close(fOutput);
	if (fTeam > 0)
		WaitForExit(5000000);
}

status_t
HelperProcess::Start(const std::string& role, const std::vector<std::string>& environment,
	const std::vector<std::string>& args, const std::vector<BMessage>& messages)
{
	std::vector<std::string> env = environment;
	env.push_back(std::string(kRoleVariable) + "=" + role);
	std::vector<std::string> argv = {SelfExecutable()};
	argv.insert(argv.end(), args.begin(), args.end());
	return StartProgram(argv, env, messages);
}

status_t
HelperProcess::StartProgram(const std::vector<std::string>& argv,
	const std::vector<std::string>& environment, const std::vector<BMessage>& messages)
{
	int input[2];
	int output[2];
	if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
		return B_ERROR;
	// Clear of 0 and 1, so that dup2 copies them into the child.
	int childIn = fcntl(input[0], F_DUPFD_CLOEXEC, 10);
	int childOut = fcntl(output[1], F_DUPFD_CLOEXEC, 10);
	close(input[0]);
	close(output[1]);
	BPrivate::SpawnOptions options;
	options.environment = environment;
	options.descriptors = {{childIn, 0}, {childOut, 1}};
	options.searchPath = false;
	status_t status = BPrivate::spawn_with_messages(argv, options, messages, &fTeam);
	close(childIn);
	close(childOut);
	fInput = input[1];
	fOutput = output[0];
	return status;
}

bool
HelperProcess::ReadLine(std::string* line, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	for (;;) {
		size_t newline = fBuffered.find('\n');
		if (newline != std::string::npos) {
			*line = fBuffered.substr(0, newline);
			fBuffered.erase(0, newline + 1);
			return true;
		}
		bigtime_t left = deadline - system_time();
		if (left <= 0)
			return false;
		struct pollfd p = {fOutput, POLLIN, 0};
		if (poll(&p, 1, (int)(left / 1000) + 1) <= 0)
			continue;
		char buffer[1024];
		ssize_t n = read(fOutput, buffer, sizeof(buffer));
		if (n <= 0)
			return false;
		fBuffered.append(buffer, (size_t)n);
	}
}

std::string
HelperProcess::NextLine(bigtime_t timeout)
{
	std::string line;
	return ReadLine(&line, timeout) ? line : "<nothing>";
}

void
HelperProcess::CloseInput()
{
	if (fInput >= 0)
		close(fInput);
	fInput = -1;
}

bool
HelperProcess::WaitForExit(bigtime_t timeout, int* status)
{
	return wait_for_exit(fTeam, timeout, status);
}

bool
wait_for_exit(team_id team, bigtime_t timeout, int* status)
{
	bigtime_t deadline = system_time() + timeout;
	while (system_time() < deadline) {
		if (!BPrivate::child_signature(team, NULL)) {
			int ended = 0;
			bool known = BPrivate::child_exit_status(team, &ended);
			if (status != NULL)
				*status = known ? ended : -1;
			return true;
		}
		snooze(5000);
	}
	return false;
}

int
count_zombie_children()
{
	int zombies = 0;
	DIR* proc = opendir("/proc");
	if (proc == NULL)
		return -1;
	while (struct dirent* entry = readdir(proc)) {
		if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
			continue;
		std::string path = std::string("/proc/") + entry->d_name + "/stat";
		FILE* file = fopen(path.c_str(), "r");
		if (file == NULL)
			continue;
		char buffer[1024];
		size_t length = fread(buffer, 1, sizeof(buffer) - 1, file);
		fclose(file);
		buffer[length] = '\0';
		const char* close = strrchr(buffer, ')');
		char state = 0;
		int parent = 0;
		if (close != NULL && sscanf(close + 1, " %c %d", &state, &parent) == 2
			&& parent == getpid() && state == 'Z')
			zombies++;
	}
	closedir(proc);
	return zombies;
}

PrivateRuntimeFolder::PrivateRuntimeFolder()
{
	char pattern[] = "/tmp/roster-test-XXXXXX";
	if (mkdtemp(pattern) != NULL) {
		fPath = pattern;
		chmod(pattern, 0700);
	}
	const char* old = getenv("XDG_RUNTIME_DIR");
	fHadOld = old != NULL;
	if (fHadOld)
		fOld = old;
	setenv("XDG_RUNTIME_DIR", fPath.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder()
{
	if (fHadOld)
		setenv("XDG_RUNTIME_DIR", fOld.c_str(), 1);
	else
		unsetenv("XDG_RUNTIME_DIR");
	if (!fPath.empty())
		std::system(("rm -rf '" + fPath + "'").c_str());
}
