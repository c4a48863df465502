// be-open, the program: starts the application first when the command will surely start it
// (an application and its signature given, no instance of it running, only files), then runs
// the command's module, which hands the files over (see LaunchFirst.h).
#include "LaunchFirst.h"

#include <string.h>

int
main(int argc, char** argv)
{
	const char* signature = NULL;
	const char* program = NULL;
	bool onlyFiles = true;
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--signature") == 0 && i + 1 < argc)
			signature = argv[++i];
		else if (strcmp(argv[i], "--app") == 0 && i + 1 < argc)
			program = argv[++i];
		else if (argv[i][0] == '-' || strstr(argv[i], "://") != NULL)
			onlyFiles = false;
	}
	int handover = -1;
	if (onlyFiles && signature != NULL && program != NULL
		&& !BPrivate::instance_running(signature))
		handover = BPrivate::launch_first(program, signature);
	return BPrivate::run_command_module("be-open.so", "be_open_command", argc, argv, handover);
}
