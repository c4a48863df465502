// kelm, the program: starts Kelm first when the command will surely start it (only files, each
// of them there, a display to show it on, Kelm beside this program and not running yet), then
// runs the command's module, which hands the files over (see LaunchFirst.h).
#include "LaunchFirst.h"

#include "server/DisplayChoice.h"

#include <sys/stat.h>

#include <string>

namespace {

const char* const kKelmSignature = "application/x-vnd.Merrow58-Kelm";

std::string
kelm_beside()
{
	std::string folder = BPrivate::this_program_folder();
	return folder.empty() ? "" : folder + "/Kelm";
}

} // namespace

int
main(int argc, char** argv)
{
	bool onlyFiles = true;
	for (int i = 1; i < argc && onlyFiles; i++) {
		struct stat st;
		onlyFiles = argv[i][0] != '-' && stat(argv[i], &st) == 0;
	}
	int handover = -1;
	if (onlyFiles && BPrivate::display_may_start() && !BPrivate::instance_running(kKelmSignature))
		handover = BPrivate::launch_first(kelm_beside().c_str(), kKelmSignature);
	return BPrivate::run_command_module("kelm-command.so", "kelm_command", argc, argv, handover);
}
