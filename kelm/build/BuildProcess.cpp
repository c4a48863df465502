#include "build/BuildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes all of it, as far as our own stream takes it.
void Echo(int fd, const char* data, size_t size)
{
	while (size > 0) {
		ssize_t done = write(fd, data, size);
		if (done < 0 && errno == EINTR)
			continue;
		if (done <= 0)
			return;
		data += done;
		size -= done;
	}
}

// One caught stream: the pipe's read end, our own stream and the part of a line so far.
struct Stream
{
	int fd;
	int echo;
	std::string partial;
};

void Take(Stream& stream, const char* data, size_t size, std::vector<std::string>& lines)
{
	for (size_t i = 0; i < size; i++) {
		char c = data[i];
		if (c == '\n') {
			lines.push_back(stream.partial);
			stream.partial.clear();
		} else if (stream.partial.size() < BuildProcess::kMaxLine) {
			stream.partial.push_back(c);
		}
	}
}

} // namespace

BuildProcess::BuildProcess(const char* command, const std::vector<std::string>& environment)
    : fCommand(command), fEnvironment(environment), fStarted(false), fStatus(0)
{
}

bool BuildProcess::Run(const LineSink& sink)
{
	// What the program printed so far comes before the tools' output.
	fflush(stdout);
	fflush(stderr);

	int out[2], err[2];
	if (pipe2(out, O_CLOEXEC) != 0)
		return false;
	if (pipe2(err, O_CLOEXEC) != 0) {
		close(out[0]);
		close(out[1]);
		return false;
	}

	std::vector<char*> envp;
	for (std::string& entry : fEnvironment)
		envp.push_back(entry.data());
	envp.push_back(NULL);
	// "-e": a line that fails ends the command, so a folder that cannot be entered does not
	// build whatever lies in the program's working folder.
	char* argv[] = {(char*)"sh", (char*)"-e", (char*)"-c", fCommand.data(), NULL};

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
	posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
	pid_t pid;
	int spawned = posix_spawn(&pid, "/bin/sh", &actions, NULL, argv, envp.data());
	posix_spawn_file_actions_destroy(&actions);
	close(out[1]);
	close(err[1]);
	if (spawned != 0) {
		close(out[0]);
		close(err[0]);
		return false;
	}
	fStarted = true;

	Stream streams[2] = {{out[0], STDOUT_FILENO, {}}, {err[0], STDERR_FILENO, {}}};
	int open = 2;
	int status = 0;
	bool reaped = false;
	char buffer[16384];
	while (open > 0) {
		struct pollfd fds[2];
		int count = 0;
		Stream* which[2];
		for (Stream& stream : streams) {
			if (stream.fd < 0)
				continue;
			fds[count] = {stream.fd, POLLIN, 0};
			which[count++] = &stream;
		}
		// Once the shell has ended, only what is already in the pipes is read: a program it
		// left running in the background may hold them open for ever.
		int ready = poll(fds, count, reaped ? 0 : 200);
		if (ready < 0 && errno != EINTR)
			break;
		if (ready == 0 && reaped)
			break;
		std::vector<std::string> lines;
		for (int i = 0; i < count && ready > 0; i++) {
			if (fds[i].revents == 0)
				continue;
			Stream& stream = *which[i];
			ssize_t got = read(stream.fd, buffer, sizeof(buffer));
			if (got < 0 && (errno == EINTR || errno == EAGAIN))
				continue;
			if (got <= 0) {
				close(stream.fd);
				stream.fd = -1;
				open--;
				continue;
			}
			Echo(stream.echo, buffer, got);
			Take(stream, buffer, got, lines);
		}
		if (!lines.empty() && sink)
			sink(lines);
		if (!reaped) {
			pid_t done = waitpid(pid, &status, WNOHANG);
			reaped = done == pid || (done < 0 && errno != EINTR);
		}
	}
	std::vector<std::string> last;
	for (Stream& stream : streams) {
		if (!stream.partial.empty())
			last.push_back(stream.partial);
		if (stream.fd >= 0)
			close(stream.fd);
	}
	if (!last.empty() && sink)
		sink(last);

	while (!reaped) {
		pid_t done = waitpid(pid, &status, 0);
		reaped = done == pid || (done < 0 && errno != EINTR);
	}
	fStatus = status;
	return true;
}

std::string BuildProcess::Ending() const
{
	return DescribeEnding(fStarted, fStatus);
}

std::string BuildProcess::DescribeEnding(bool started, int waitStatus)
{
	char text[160];
	if (!started)
		snprintf(text, sizeof(text), "The command could not be started.");
	else if (WIFEXITED(waitStatus))
		snprintf(text, sizeof(text), "The command ended with exit status %d.",
		         WEXITSTATUS(waitStatus));
	else if (WIFSIGNALED(waitStatus))
		snprintf(text, sizeof(text), "The command was ended by signal %d (%s).",
		         WTERMSIG(waitStatus), strsignal(WTERMSIG(waitStatus)));
	else
		snprintf(text, sizeof(text), "The command ended (wait status %d).", waitStatus);
	return text;
}
