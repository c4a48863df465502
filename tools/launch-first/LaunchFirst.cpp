#include "LaunchFirst.h"

#include "app/ChildProcess.h"
#include "app/LaunchSocket.h"

#include <Errors.h>

#include <dlfcn.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>

namespace BPrivate {

bool
instance_running(const char* signature)
{
	int fd = connect_to_instance(signature, NULL);
	if (fd < 0)
		return false;
	close(fd);
	return true;
}

int
launch_first(const char* program, const char* signature)
{
	struct stat st;
	if (program == NULL || program[0] != '/' || stat(program, &st) != 0 || !S_ISREG(st.st_mode)
		|| access(program, X_OK) != 0)
		return -1;
	SpawnOptions options;
	options.searchPath = false;
	if (signature != NULL)
		options.signature = signature;
	int fd = -1;
	team_id team = -1;
	if (spawn_for_handover({program}, options, &fd, &team) != B_OK)
		return -1;
	return fd;
}

int
run_command_module(const char* module, const char* entry, int argc, char** argv, int handover)
{
	const char* name = argc > 0 && argv[0] != NULL ? argv[0] : module;
	if (strrchr(name, '/') != NULL)
		name = strrchr(name, '/') + 1;
	std::string folder = this_program_folder();
	std::string path = folder.empty() ? "" : folder + "/../lib/be/" + module;
	void* library = path.empty() ? NULL : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
	typedef int (*Entry)(int, char**, int);
	Entry run = library != NULL ? (Entry)dlsym(library, entry) : NULL;
	if (run == NULL) {
		fprintf(stderr, "%s: cannot load %s: %s\n", name, path.empty() ? module : path.c_str(),
			library == NULL ? dlerror() : "not a command module");
		if (handover >= 0)
			close(handover);
		return 1;
	}
	return run(argc, argv, handover);
}

} // namespace BPrivate
