// The roster tests' second program: this test executable started again with
// ROSTER_TEST_ROLE set. It runs before the tests' main and never returns to it.
//
// Role "app": a BApplication with the signature in ROSTER_TEST_SIGNATURE (single launch when
// ROSTER_TEST_SINGLE is set) that prints one line per hook to standard output (or appends it
// to the file ROSTER_TEST_OUTPUT) and quits when its standard input closes, or after
// ReadyToRun when ROSTER_TEST_QUIT_WHEN_READY is set.
#include "roster_helper.h"

#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/LaunchHandover.h"
#include "app/RefPath.h"

namespace {

void
Say(const std::string& line)
{
	std::string out = line + "\n";
	const char* file = getenv("ROSTER_TEST_OUTPUT");
	int fd = file != NULL ? open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)
						  : STDOUT_FILENO;
	ssize_t ignored = write(fd, out.data(), out.size());
	(void)ignored;
	if (fd != STDOUT_FILENO)
		close(fd);
}

std::string
Code(uint32 what)
{
	std::string text;
	for (int shift = 24; shift >= 0; shift -= 8)
		text += (char)((what >> shift) & 0xff);
	return text;
}

class HelperApp : public BApplication {
public:
	HelperApp(const char* signature) : BApplication(signature) {}

	void ReadyToRun() override
	{
		Say("ready");
		if (getenv("ROSTER_TEST_QUIT_WHEN_READY") != NULL)
			PostMessage(B_QUIT_REQUESTED);
	}

	void ArgvReceived(int32 argc, char** argv) override
	{
		std::string line = "argv";
		for (int32 i = 1; i < argc; i++)
			line += std::string(" ") + argv[i];
		Say(line);
	}

	void RefsReceived(BMessage* message) override
	{
		std::string line = "refs";
		entry_ref ref;
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++) {
			std::string path = BPrivate::path_from_ref(ref);
			line += " " + (path.empty() ? std::string("?") : path);
		}
		Say(line);
	}

	void AppActivated(bool active) override { Say(active ? "activated" : "deactivated"); }

	void MessageReceived(BMessage* message) override { Say("message " + Code(message->what)); }
};

int
RunApp()
{
	const char* signature = getenv("ROSTER_TEST_SIGNATURE");
	if (getenv("ROSTER_TEST_SINGLE") != NULL)
		BPrivate::set_application_launch_flags(B_SINGLE_LAUNCH);
	HelperApp* app = new HelperApp(signature != NULL ? signature : "application/x-vnd.test");
	std::thread([] {
		char buffer[64];
		while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0) {
		}
		be_app->PostMessage(B_QUIT_REQUESTED);
	}).detach();
	app->Run();
	delete app;
	Say("done");
	return 0;
}

struct RoleDispatch {
	RoleDispatch()
	{
		const char* role = getenv(kRoleVariable);
		if (role == NULL)
			return;
		unsetenv(kRoleVariable);
		if (strcmp(role, "app") == 0)
			exit(RunApp());
		fprintf(stderr, "unknown role %s\n", role);
		_exit(2);
	}
};

RoleDispatch sDispatch;

} // namespace
