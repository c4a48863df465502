// with-cups COMMAND...: runs the command against a CUPS server of its own (LocalCups) with two
// cups-pdf queues, and stops the server when the command ends. The command finds the server
// in CUPS_SERVER; KELM_TEST_QUEUE names the queue to print on, KELM_TEST_PDFS the folder its
// PDFs land in, KELM_OTHER_QUEUE and KELM_OTHER_PDFS the other one, which is the default;
// KELM_CUPS_LOG is the server's error log and KELM_CUPS_PAGE_LOG its page log.
// Its exit status is the command's; 77 when no server can run here.
#include "support/LocalCups.h"

#include <cerrno>
#include <cstdio>
#include <string>

static pid_t sChild = -1;

// A stop asked of us goes to the command, so that the server is still stopped after it.
static void forward(int signal)
{
	if (sChild > 0)
		kill(sChild, signal);
}

int main(int argc, char** argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: with-cups COMMAND...\n");
		return 2;
	}
	std::string missing = LocalCups::Missing();
	if (!missing.empty()) {
		fprintf(stderr, "with-cups: needs %s\n", missing.c_str());
		return 77;
	}
	LocalCups cups;
	std::string error, other;
	if (!cups.Start(&error) || !cups.AddQueue(true, &other, &error)) {
		fprintf(stderr, "with-cups: %s\n", error.c_str());
		return 1;
	}
	setenv("KELM_TEST_QUEUE", cups.Queue().c_str(), 1);
	setenv("KELM_TEST_PDFS", cups.OutputFolder().c_str(), 1);
	setenv("KELM_OTHER_QUEUE", other.c_str(), 1);
	setenv("KELM_OTHER_PDFS", cups.OutputFolder(other).c_str(), 1);
	setenv("KELM_CUPS_LOG", cups.ErrorLog().c_str(), 1);
	setenv("KELM_CUPS_PAGE_LOG", cups.PageLog().c_str(), 1);

	struct sigaction action = {};
	action.sa_handler = forward;
	for (int signal : {SIGTERM, SIGINT, SIGHUP})
		sigaction(signal, &action, NULL);
	pid_t child = fork();
	if (child < 0)
		return 1;
	if (child == 0) {
		signal(SIGTERM, SIG_DFL);
		signal(SIGINT, SIG_DFL);
		signal(SIGHUP, SIG_DFL);
		execvp(argv[1], argv + 1);
		perror(argv[1]);
		_exit(127);
	}
	sChild = child;
	int status = 0;
	while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
	}
	cups.Stop();
	return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
