// Starting other programs without a shell, and reaping them so none stays a zombie.
#ifndef _CHILD_PROCESS_H
#define _CHILD_PROCESS_H

#include <OS.h>

#include <string>
#include <utility>
#include <vector>

namespace BPrivate {

struct SpawnOptions {
	// Extra "NAME=value" entries; the rest of the environment is inherited.
	std::vector<std::string> environment;
	// Names removed from the inherited environment.
	std::vector<std::string> unset;
	// When not empty, the child starts in this folder.
	std::string directory;
	// Descriptors of ours that the child gets, as (ours, number in the child); ours must
	// differ from every child number.
	std::vector<std::pair<int, int>> descriptors;
	// When set, argv[0] is looked up on $PATH if it holds no slash.
	bool searchPath = true;
	// The application signature the child runs under, if known (for the roster).
	std::string signature;
};

// Starts argv[0] with the arguments argv. The child is reaped by a thread of ours when
// it ends. B_OK with *team set, B_ENTRY_NOT_FOUND when the program does not exist,
// B_PERMISSION_DENIED, B_LAUNCH_FAILED_EXECUTABLE when it cannot be run, B_BAD_VALUE.
status_t spawn_process(const std::vector<std::string>& argv, const SpawnOptions& options,
	team_id* team);

// Runs argv to its end and gives what it wrote to standard output (at most maxBytes).
// Returns its exit status, or -1 when it could not run.
int run_and_capture(const std::vector<std::string>& argv, std::string* output,
	size_t maxBytes = 65536);

// The full path of a program found on $PATH, or "" (names with a slash are checked as is).
std::string find_program(const std::string& name);

// Children started by spawn_process that still run, with the signature given at start.
bool child_signature(team_id team, std::string* signature);
std::vector<team_id> running_children(const char* signature);
// How a recently ended child ended (a wait status); false while it runs or when unknown.
bool child_exit_status(team_id team, int* status);

} // namespace BPrivate

#endif // _CHILD_PROCESS_H
