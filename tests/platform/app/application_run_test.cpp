#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* kSignature = "application/x-vnd.kelm-platform-test";

class EventApp : public BApplication {
public:
	EventApp(bool agreeToQuit = true) : BApplication(kSignature), fAgree(agreeToQuit) {}

	void ArgvReceived(int32 argc, char** argv) override
	{
		std::string event = "argv " + std::to_string(argc);
		for (int32 i = 1; i < argc; i++)
			event += std::string(" ") + argv[i];
		events.push_back(event);
	}
	void RefsReceived(BMessage*) override { events.push_back("refs"); }
	void ReadyToRun() override
	{
		events.push_back("ready");
		launchingInReady = IsLaunching();
	}
	void AboutRequested() override { events.push_back("about"); }
	void Pulse() override
	{
		if (++pulses == 3)
			Quit();
	}
	bool QuitRequested() override
	{
		events.push_back("quit?");
		bool agree = fAgree;
		fAgree = true;
		return agree;
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'ordn') {
			events.push_back("ordinary");
			return;
		}
		if (message->what == 'ping') {
			message->SendReply('pong');
			return;
		}
		BApplication::MessageReceived(message);
	}

	std::vector<std::string> events;
	bool launchingInReady = false;
	int pulses = 0;

private:
	bool fAgree;
};

// The "argv N a b" event the running process should produce, or "" without arguments.
std::string
ExpectedArgvEvent()
{
	FILE* file = fopen("/proc/self/cmdline", "r");
	std::vector<std::string> args;
	std::string current;
	int c;
	while (file != NULL && (c = fgetc(file)) != EOF) {
		if (c == '\0') {
			args.push_back(current);
			current.clear();
		} else {
			current += (char)c;
		}
	}
	if (file != NULL)
		fclose(file);
	if (args.size() < 2)
		return "";
	std::string event = "argv " + std::to_string(args.size());
	for (size_t i = 1; i < args.size(); i++)
		event += " " + args[i];
	return event;
}

TEST(ApplicationRun, LaunchMessagesComeFirstThenTheQueueInOrder)
{
	EventApp* app = new EventApp;
	ASSERT_EQ(B_OK, app->InitCheck());
	EXPECT_EQ(app, be_app);
	EXPECT_TRUE(be_app_messenger.IsValid());
	EXPECT_STREQ(kSignature, app->Signature());
	EXPECT_TRUE(app->IsLaunching());
	EXPECT_EQ(0, app->CountWindows());
	EXPECT_EQ(NULL, app->WindowAt(0));

	// Queued before Run(): files handed over at launch still precede ReadyToRun.
	ASSERT_EQ(B_OK, app->PostMessage('ordn'));
	ASSERT_EQ(B_OK, app->PostMessage(B_REFS_RECEIVED));
	ASSERT_EQ(B_OK, be_app_messenger.SendMessage(B_ABOUT_REQUESTED));
	ASSERT_EQ(B_OK, app->PostMessage(B_QUIT_REQUESTED));
	ASSERT_EQ(B_OK, app->PostMessage('ordn'));

	EXPECT_EQ(find_thread(NULL), app->Run());
	std::vector<std::string> expected;
	std::string argv = ExpectedArgvEvent();
	if (!argv.empty())
		expected.push_back(argv);
	for (const char* event : { "refs", "ready", "ordinary", "about", "quit?" })
		expected.push_back(event);
	EXPECT_EQ(expected, app->events);
	EXPECT_TRUE(app->launchingInReady);
	EXPECT_FALSE(app->IsLaunching());
	// Run() returned but the object lives on until deleted.
	EXPECT_TRUE(be_app_messenger.IsValid());
	delete app;
	EXPECT_EQ(NULL, be_app);
	EXPECT_FALSE(be_app_messenger.IsValid());
}

TEST(ApplicationRun, QuitFromAnotherThreadEndsRun)
{
	struct Case {
		const char* name;
		thread_func quitter;
	} cases[] = {
		{ "Quit() under the lock",
			[](void*) -> status_t {
				snooze(30000);
				if (!be_app->Lock())
					return B_ERROR;
				be_app->Quit();
				be_app->Unlock();
				return B_OK;
			} },
		{ "synchronous B_QUIT_REQUESTED",
			[](void*) -> status_t {
				snooze(30000);
				BMessage reply;
				status_t status = be_app_messenger.SendMessage(B_QUIT_REQUESTED, &reply);
				if (status == B_OK && !reply.GetBool("result", false))
					return B_ERROR;
				return status;
			} },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EventApp* app = new EventApp;
		thread_id quitter = spawn_thread(c.quitter, "quitter", B_NORMAL_PRIORITY, NULL);
		resume_thread(quitter);
		app->Run();
		status_t result = B_ERROR;
		wait_for_thread(quitter, &result);
		EXPECT_EQ(B_OK, result);
		EXPECT_NE(app->events.end(), std::find(app->events.begin(), app->events.end(), "ready"));
		delete app;
	}
}

TEST(ApplicationRun, QuitRequestedMayRefuseAndRepliesComeFromTheMainThread)
{
	EventApp* app = new EventApp(false);
	struct Probe {
		status_t pingStatus = 1;
		uint32 pong = 0;
		bool firstResult = true;
	} probe;
	thread_id helper = spawn_thread(
		[](void* data) -> status_t {
			Probe* p = static_cast<Probe*>(data);
			BMessage reply;
			p->pingStatus = be_app_messenger.SendMessage('ping', &reply);
			p->pong = reply.what;
			be_app_messenger.SendMessage(B_QUIT_REQUESTED, &reply);
			p->firstResult = reply.GetBool("result", true);
			be_app_messenger.SendMessage(B_QUIT_REQUESTED);
			return B_OK;
		},
		"helper", B_NORMAL_PRIORITY, &probe);
	resume_thread(helper);
	app->Run();
	wait_for_thread(helper, NULL);
	EXPECT_EQ(B_OK, probe.pingStatus);
	EXPECT_EQ((uint32)'pong', probe.pong);
	EXPECT_FALSE(probe.firstResult);
	EXPECT_EQ(2, std::count(app->events.begin(), app->events.end(), "quit?"));
	delete app;
}

TEST(ApplicationRun, PulsesArriveAtTheRate)
{
	EventApp* app = new EventApp;
	EXPECT_EQ(0, app->PulseRate());
	app->SetPulseRate(20000);
	EXPECT_EQ(20000, app->PulseRate());
	bigtime_t start = system_time();
	app->Run();
	EXPECT_EQ(3, app->pulses);
	EXPECT_GE(system_time() - start, 3 * 20000);
	delete app;
}

TEST(ApplicationRun, SignatureAndSecondApplicationErrors)
{
	status_t error = 1;
	BApplication* bad = new BApplication("text/plain", &error);
	EXPECT_EQ(B_BAD_VALUE, error);
	EXPECT_EQ(B_BAD_VALUE, bad->InitCheck());
	BApplication* second = new BApplication(kSignature, &error);
	EXPECT_EQ(B_ALREADY_RUNNING, error);
	EXPECT_EQ(bad, be_app);
	delete second;
	EXPECT_EQ(bad, be_app);
	delete bad;
	EXPECT_EQ(NULL, be_app);
}

// Runs the application in a fresh process with exactly these arguments and returns what it
// printed: the way to see the launch without the test runner's own arguments.
std::string
RunChild(const std::vector<std::string>& arguments)
{
	int pipeEnds[2];
	if (pipe(pipeEnds) != 0)
		return "pipe failed";
	pid_t child = fork();
	if (child == 0) {
		dup2(pipeEnds[1], STDOUT_FILENO);
		close(pipeEnds[0]);
		std::vector<char*> argv;
		std::string self = "/proc/self/exe";
		argv.push_back(&self[0]);
		std::vector<std::string> copies = arguments;
		for (std::string& arg : copies)
			argv.push_back(&arg[0]);
		argv.push_back(NULL);
		setenv("KELM_APPLICATION_CHILD", "1", 1);
		execv("/proc/self/exe", argv.data());
		_exit(127);
	}
	close(pipeEnds[1]);
	std::string output;
	char buffer[256];
	ssize_t length;
	while ((length = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
		output.append(buffer, length);
	close(pipeEnds[0]);
	int status = 0;
	waitpid(child, &status, 0);
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
		output += "[exit " + std::to_string(status) + "]";
	return output;
}

TEST(ApplicationRun, ArgvReceivedOnlyWithArguments)
{
	EXPECT_EQ("ready\n", RunChild({}));
	EXPECT_EQ("argv 3 one two words\nready\n", RunChild({ "one", "two words" }));
}

// In the child started by RunChild, before the test runner's main(): run an application
// that reports its launch hooks and quits.
struct ChildApplication {
	ChildApplication()
	{
		if (getenv("KELM_APPLICATION_CHILD") == NULL)
			return;
		EventApp* app = new EventApp;
		app->PostMessage(B_QUIT_REQUESTED);
		app->Run();
		for (const std::string& event : app->events) {
			if (event != "quit?")
				printf("%s\n", event.c_str());
		}
		fflush(stdout);
		delete app;
		_exit(0);
	}
} sChildApplication;

} // namespace
