// Another real user of the machine, for the cases where someone else plants files in a shared
// folder. Run as root, a test makes a throwaway account for the length of its object and removes
// it afterwards; as anyone else there is no second user and the test skips.
#ifndef KELM_TESTS_SECOND_USER_H
#define KELM_TESTS_SECOND_USER_H

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

class SecondUser
{
public:
	SecondUser() : fUid((uid_t)-1), fGid((gid_t)-1)
	{
		if (geteuid() != 0) {
			fWhyNot = "a second user can only be made as root";
			return;
		}
		// One name per process, so that tests running side by side do not share an account.
		fName = "kelm-other-" + std::to_string(getpid());
		// useradd takes a lock on the account files; another test may hold it for a moment.
		for (int attempt = 0; attempt < 20 && fUid == (uid_t)-1; attempt++) {
			if (Run({"useradd", "-M", "-N", "-r", "-s", "/usr/sbin/nologin", fName}) == 0 ||
			    getpwnam(fName.c_str()) != NULL) {
				if (struct passwd* entry = getpwnam(fName.c_str())) {
					fUid = entry->pw_uid;
					fGid = entry->pw_gid;
				}
			} else {
				usleep(100000);
			}
		}
		if (fUid == (uid_t)-1)
			fWhyNot = "useradd did not make a second user";
	}

	~SecondUser()
	{
		if (fUid != (uid_t)-1)
			Run({"userdel", fName});
	}

	bool Available() const { return fUid != (uid_t)-1; }
	const std::string& WhyNot() const { return fWhyNot; }
	uid_t Uid() const { return fUid; }
	gid_t Gid() const { return fGid; }

	// Runs body in a child process as this user; returns its exit status (or 128 + signal).
	int As(const std::function<int()>& body) const
	{
		fflush(stdout);
		pid_t pid = fork();
		if (pid == 0) {
			if (setgroups(0, NULL) != 0 || setgid(fGid) != 0 || setuid(fUid) != 0)
				_exit(125);
			umask(0);
			_exit(body());
		}
		int status = -1;
		while (waitpid(pid, &status, 0) < 0) {
		}
		return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	}

	// A folder anyone may write in, sticky as /tmp is, that the test removes.
	static std::string StickyFolder()
	{
		char pattern[] = "/tmp/kelm-shared-XXXXXX";
		if (mkdtemp(pattern) == NULL || chmod(pattern, 01777) != 0)
			return "";
		return pattern;
	}

private:
	static int Run(std::initializer_list<std::string> words)
	{
		std::vector<char*> argv;
		for (const std::string& word : words)
			argv.push_back(const_cast<char*>(word.c_str()));
		argv.push_back(NULL);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
		pid_t pid;
		int spawned = posix_spawnp(&pid, argv[0], &actions, NULL, argv.data(), environ);
		posix_spawn_file_actions_destroy(&actions);
		if (spawned != 0)
			return -1;
		int status = -1;
		while (waitpid(pid, &status, 0) < 0) {
		}
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	std::string fName;
	uid_t fUid;
	gid_t fGid;
	std::string fWhyNot;
};

#endif // KELM_TESTS_SECOND_USER_H
