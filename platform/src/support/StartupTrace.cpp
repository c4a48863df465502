#include "support/StartupTrace.h"

#include <fcntl.h>
#include <mutex>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace BPrivate {

bool startup_tracing();

namespace {

int sTraceFile = -1;
std::once_flag sTraceOpened;

int trace_file()
{
	std::call_once(sTraceOpened, [] {
		const char* path = getenv("KELM_TRACE_STARTUP");
		if (path != nullptr && *path != '\0')
			sTraceFile = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
	});
	return sTraceFile;
}

// The library is loaded and its static objects made: the first step after exec.
__attribute__((constructor)) void trace_loaded()
{
	if (!startup_tracing())
		return;
	char pid[32];
	snprintf(pid, sizeof(pid), "%d", (int)getpid());
	trace_startup("loaded", pid);
}

} // namespace

bool startup_tracing()
{
	return trace_file() >= 0;
}

void trace_startup(const char* step, const char* detail)
{
	int file = trace_file();
	if (file < 0)
		return;
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	char line[512];
	int length = snprintf(line, sizeof(line), "%lld %s%s%s\n",
	                      (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000, step,
	                      detail != nullptr ? " " : "", detail != nullptr ? detail : "");
	if (length > (int)sizeof(line) - 1) {
		length = sizeof(line);
		line[length - 1] = '\n';
	}
	// One write per line: lines from several threads never interleave.
	ssize_t written = write(file, line, length);
	(void)written;
}

} // namespace BPrivate
