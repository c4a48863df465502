// The open commands (kelm, be-open) in two halves: this small program, which needs only the C
// library, and a module of libbe's folder (lib/be/<name>.so) with the command itself. Mapping
// libbe and the forty-odd libraries under it takes a process about 10 ms: when the command will
// start the application anyway, this half starts it first, with the hand-over socket, and the
// module then writes the application's first messages into that socket while the application
// loads the same libraries.
#ifndef LAUNCH_FIRST_H
#define LAUNCH_FIRST_H

#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace BPrivate {

// The folder of this program's executable (its bin folder), "" when unknown. Inline: the
// commands' modules find Kelm beside it too.
inline std::string
this_program_folder()
{
	char self[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length <= 0)
		return "";
	self[length] = '\0';
	const char* slash = strrchr(self, '/');
	return slash != NULL ? std::string(self, slash - self) : "";
}

// Whether a single-launch application of this signature listens for its messages.
bool instance_running(const char* signature);

// Starts program (an absolute path to an executable file) as the roster launches an
// application that is handed messages; the descriptor to write them to, or -1 when it did
// not start (the module then starts it the usual way).
int launch_first(const char* program, const char* signature);

// Loads the command's module from lib/be beside this program's bin folder and runs its entry:
// int entry(int argc, char** argv, int handover), handover being launch_first's descriptor
// or -1. Says why and returns 1 when the module cannot be loaded.
int run_command_module(const char* module, const char* entry, int argc, char** argv,
	int handover);

} // namespace BPrivate

#endif // LAUNCH_FIRST_H
