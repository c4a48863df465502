// Starting the helper program and talking to it, for the roster tests.
#ifndef ROSTER_PROCESS_H
#define ROSTER_PROCESS_H

#include <Message.h>
#include <OS.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "app/LaunchHandover.h"
#include "support/WaitFor.h"

std::string SelfExecutable();

// The helper in a given role, with a pipe to its standard input and one from its output.
class HelperProcess {
public:
	~HelperProcess();
	status_t Start(const std::string& role, const std::vector<std::string>& environment,
		const std::vector<std::string>& args = {}, const std::vector<BMessage>& messages = {});
	status_t StartProgram(const std::vector<std::string>& argv,
		const std::vector<std::string>& environment, const std::vector<BMessage>& messages = {});
	// The next line it printed, or false when none came in time.
	bool ReadLine(std::string* line, bigtime_t timeout = kWaitBound);
	std::string NextLine(bigtime_t timeout = kWaitBound);
	// Closing its input makes an "app" helper quit.
	void CloseInput();
	bool WaitForExit(bigtime_t timeout, int* status = NULL);
	team_id Team() const { return fTeam; }

private:
	team_id fTeam = -1;
	int fInput = -1;
	int fOutput = -1;
	std::string fBuffered;
};

// Waits until a child started through the platform has ended and was reaped.
bool wait_for_exit(team_id team, bigtime_t timeout, int* status = NULL);
// Children of this process that ended and were never reaped.
int count_zombie_children();

// A fresh XDG_RUNTIME_DIR for the test's lifetime, so sockets never meet a user's apps.
class PrivateRuntimeFolder {
public:
	PrivateRuntimeFolder();
	~PrivateRuntimeFolder();
	const std::string& Path() const { return fPath; }

private:
	std::string fPath;
	std::string fOld;
	bool fHadOld = false;
};

#endif
