// kelm [FILE...]: opens each file in the running Kelm, or starts the Kelm installed beside this
// command with the files handed over, through the roster's launch and hand-over.
//
// This is the command's module (lib/be/kelm-command.so); kelm-first.cpp is the program that
// runs it, having started Kelm already when that was sure to be needed.
#include <AppDefs.h>
#include <Entry.h>
#include <Errors.h>
#include <List.h>
#include <Message.h>
#include <Roster.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "LaunchFirst.h"
#include "app/LaunchHandover.h"
#include "app/RefPath.h"
#include "server/DisplayServer.h"

namespace {

const char* const kProgram = "kelm";
const char* const kKelmSignature = "application/x-vnd.Merrow58-Kelm";

void Help()
{
	printf("Usage: kelm [OPTION]... [FILE]...\n"
	       "Open each FILE in Kelm Development Studio, starting it when it does not run.\n"
	       "Without a FILE, start Kelm or bring it forward.\n"
	       "\n"
	       "  -h, --help     display this help and exit\n"
	       "  -V, --version  output version information and exit\n"
	       "\n"
	       "Exit status is 0 when every FILE was handed over, 1 when one could not be\n"
	       "opened or Kelm could not be started, 2 for a wrong option.\n");
}

// The Kelm executable in the folder this command runs from.
bool KelmBeside(std::string* path)
{
	std::string folder = BPrivate::this_program_folder();
	if (folder.empty())
		return false;
	*path = folder + "/Kelm";
	return access(path->c_str(), X_OK) == 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
kelm_command(int argc, char** argv, int handover)
{
	BPrivate::StartedApplication started(handover);
	std::vector<const char*> files;
	bool options = true;
	for (int i = 1; i < argc; i++) {
		const char* arg = argv[i];
		if (options && strcmp(arg, "--") == 0) {
			options = false;
		} else if (options && (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0)) {
			Help();
			return 0;
		} else if (options && (strcmp(arg, "--version") == 0 || strcmp(arg, "-V") == 0)) {
			printf("kelm (Kelm Development Studio) %s\n", KELM_VERSION);
			return 0;
		} else if (options && arg[0] == '-' && arg[1] != '\0') {
			fprintf(stderr, "%s: unknown option '%s'\nTry 'kelm --help' for more information.\n",
			        kProgram, arg);
			return 2;
		} else {
			files.push_back(arg);
		}
	}

	// Every file that exists is opened; each one that does not is named on stderr.
	bool ok = true;
	BMessage refs(B_REFS_RECEIVED);
	for (const char* file : files) {
		struct stat info;
		if (stat(file, &info) != 0) {
			fprintf(stderr, "%s: %s: %s\n", kProgram, file, strerror(errno));
			ok = false;
			continue;
		}
		entry_ref ref;
		status_t status = BPrivate::ref_from_path(file, &ref);
		if (status != B_OK) {
			fprintf(stderr, "%s: %s: %s\n", kProgram, file, strerror_be(status));
			ok = false;
			continue;
		}
		refs.AddRef("refs", &ref);
	}
	if (!files.empty() && refs.IsEmpty())
		return 1;

	std::string program;
	if (!KelmBeside(&program)) {
		fprintf(stderr, "%s: cannot find Kelm beside this command (%s)\n", kProgram,
		        program.empty() ? "no path" : program.c_str());
		return 1;
	}
	if (started.IsStarted()) {
		std::vector<BMessage> messages;
		if (!refs.IsEmpty())
			messages.push_back(refs);
		started.HandOver(messages, program.c_str());
		return ok ? 0 : 1;
	}
	// A Kelm started here without a display would only say so and end, unseen by our status.
	if (!be_roster->IsRunning(kKelmSignature) && !BPrivate::DisplayServer::CanStart()) {
		fprintf(stderr, "%s: no display: set DISPLAY, or run under xvfb-run\n", kProgram);
		return 1;
	}
	entry_ref app;
	status_t status = BPrivate::ref_from_path(program.c_str(), &app);
	BList list;
	if (!refs.IsEmpty())
		list.AddItem(&refs);
	// A running Kelm takes the files over its socket; otherwise this one starts with them.
	if (status == B_OK)
		status = be_roster->Launch(&app, &list);
	if (status != B_OK && status != B_ALREADY_RUNNING) {
		fprintf(stderr, "%s: cannot start %s: %s\n", kProgram, program.c_str(),
		        strerror_be(status));
		return 1;
	}
	return ok ? 0 : 1;
}
