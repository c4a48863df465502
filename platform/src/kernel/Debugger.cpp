#include <OS.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <string>

namespace {

bool
debugger_attached()
{
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line)) {
		if (line.compare(0, 10, "TracerPid:") == 0)
			return atoi(line.c_str() + 10) != 0;
	}
	return false;
}

} // namespace

extern "C" void
debugger(const char* message)
{
	fprintf(stderr, "debugger() called: %s\n", message != NULL ? message : "");
	fflush(stderr);
	if (debugger_attached()) {
		// The debugger stops here; continuing returns to the caller.
		raise(SIGTRAP);
		return;
	}
	abort();
}
