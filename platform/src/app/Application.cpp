#include <Application.h>

#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/LaunchHandover.h"
#include "support/StartupTrace.h"
#include "app/LooperAccess.h"
#include "app/LooperRegistry.h"
#include "app/MessagePrivate.h"
#include "app/MessageQueueAccess.h"
#include "app/StartupPages.h"
#include "app/WindowRegistryHooks.h"
#include "kernel/ThreadRegistry.h"
#include "CommandLine.h"

using BPrivate::GetWindowRegistryHooks;
using BPrivate::LooperAccess;
using BPrivate::MessagePrivate;
using BPrivate::MessageQueueAccess;

BApplication* be_app = NULL;
BMessenger be_app_messenger;

namespace {

bool
IsApplicationSignature(const char* signature)
{
	static const char kPrefix[] = "application/";
	return signature != NULL && strncasecmp(signature, kPrefix, sizeof(kPrefix) - 1) == 0
		&& signature[sizeof(kPrefix) - 1] != '\0' && strlen(signature) < 256;
}

} // namespace

BApplication::BApplication(const char* signature)
	:
	BLooper(signature)
{
	_Init(signature, NULL);
}

BApplication::BApplication(const char* signature, status_t* error)
	:
	BLooper(signature)
{
	_Init(signature, error);
}

void
BApplication::_Init(const char* signature, status_t* error)
{
	BPrivate::trace_startup("application");
	fSignature = strdup(signature != NULL ? signature : "");
	fLaunching = true;
	fQuitFromOutside = false;
	fInitStatus = IsApplicationSignature(signature) ? B_OK : B_BAD_VALUE;
	if (be_app != NULL)
		fInitStatus = B_ALREADY_RUNNING;
	else {
		be_app = this;
		be_app_messenger = BMessenger(this);
	}
	// The application's thread is the one that creates it and later calls Run().
	LooperAccess::Port(this)->SetThread(BPrivate::CurrentThreadId());
	if (be_app == this)
		BPrivate::application_launch_begin(this);
	BPrivate::trace_startup("application ready");
	if (error != NULL)
		*error = fInitStatus;
	else if (fInitStatus != B_OK)
		fprintf(stderr, "BApplication: bad signature \"%s\" (%s)\n", fSignature,
			strerror_be(fInitStatus));
}

namespace {

// Once start-up has settled (files handed over are read before ReadyToRun, the first frame
// follows within milliseconds), the pages only it needed are let go of.
const uint32 kReleaseStartupPages = '_RSP';
const bigtime_t kReleaseDelay = 300000;
BMessageRunner* sReleaseRunner = NULL;

void
_ScheduleRelease(BApplication* app)
{
	if (sReleaseRunner != NULL)
		return;
	BMessage release(kReleaseStartupPages);
	sReleaseRunner = new BMessageRunner(BMessenger(app), &release, kReleaseDelay, 1);
}

} // namespace

BApplication::~BApplication()
{
	const BPrivate::WindowRegistryHooks& hooks = GetWindowRegistryHooks();
	if (hooks.quitAllWindowsNow != nullptr)
		hooks.quitAllWindowsNow();
	// Its thread must not outlive the application it would post to.
	delete sReleaseRunner;
	sReleaseRunner = NULL;
	if (be_app == this) {
		BPrivate::application_launch_end(this);
		be_app = NULL;
		be_app_messenger = BMessenger();
	}
	free(fSignature);
}

status_t
BApplication::InitCheck() const
{
	return fInitStatus;
}

const char*
BApplication::Signature() const
{
	return fSignature;
}

thread_id
BApplication::Run()
{
	BPrivate::trace_startup("run");
	thread_id self = BPrivate::CurrentThreadId();
	BMessage* argv = NULL;
	std::vector<std::string> args = BPrivate::process_command_line();
	if (args.size() > 1) {
		argv = new BMessage(B_ARGV_RECEIVED);
		argv->AddInt32("argc", (int32)args.size());
		for (const std::string& arg : args)
			argv->AddString("argv", arg.c_str());
		char cwd[4096];
		if (getcwd(cwd, sizeof(cwd)) != NULL)
			argv->AddString("cwd", cwd);
	}
	BMessage* ready = new BMessage(B_READY_TO_RUN);
	int32 token = LooperAccess::Port(this)->Token();
	if (argv != NULL)
		MessagePrivate(argv).SetTargetToken(token);
	MessagePrivate(ready).SetTargetToken(token);
	MessageQueueAccess::StartWith(MessageQueue(), argv, B_REFS_RECEIVED, ready);

	// Others may lock the application while its loop waits.
	LooperAccess::Port(this)->Lock()->UnlockFully();
	LooperAccess::RunOnCallingThread(this);
	return self;
}

void
BApplication::Quit()
{
	if (!BPrivate::LooperRegistry::Find(this))
		return;
	LooperAccess::Stop(this);
}

bool
BApplication::QuitRequested()
{
	const BPrivate::WindowRegistryHooks& hooks = GetWindowRegistryHooks();
	return hooks.quitAllWindows == nullptr || hooks.quitAllWindows();
}

void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message == NULL
		|| (handler != this && !MessagePrivate(message).UsePreferredTarget())) {
		BLooper::DispatchMessage(message, handler);
		return;
	}
	switch (message->what) {
		case B_ARGV_RECEIVED:
			_DeliverArgv();
			break;
		case B_REFS_RECEIVED:
			RefsReceived(message);
			break;
		case B_READY_TO_RUN:
			if (fLaunching) {
				ReadyToRun();
				fLaunching = false;
				_ScheduleRelease(this);
			}
			break;
		case kReleaseStartupPages:
			delete sReleaseRunner;
			sReleaseRunner = NULL;
			BPrivate::release_startup_pages();
			break;
		case B_ABOUT_REQUESTED:
			AboutRequested();
			break;
		case B_PULSE:
			Pulse();
			break;
		case B_APP_ACTIVATED:
		{
			bool active = true;
			message->FindBool("active", &active);
			AppActivated(active);
			break;
		}
		default:
			BLooper::DispatchMessage(message, handler);
			break;
	}
}

void
BApplication::_DeliverArgv()
{
	BMessage* message = CurrentMessage();
	std::vector<std::string> strings;
	const char* arg;
	for (int32 i = 0; message->FindString("argv", i, &arg) == B_OK; i++)
		strings.push_back(arg);
	if (strings.empty())
		return;
	std::vector<char*> argv;
	for (std::string& s : strings)
		argv.push_back(&s[0]);
	argv.push_back(NULL);
	ArgvReceived((int32)strings.size(), argv.data());
}

void
BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void
BApplication::ReadyToRun()
{
}

void
BApplication::ArgvReceived(int32, char**)
{
}

void
BApplication::RefsReceived(BMessage*)
{
}

void
BApplication::AppActivated(bool)
{
}

void
BApplication::AboutRequested()
{
}

void
BApplication::Pulse()
{
}

void
BApplication::SetPulseRate(bigtime_t rate)
{
	LooperAccess::SetPulseRate(this, rate);
}

bigtime_t
BApplication::PulseRate() const
{
	return LooperAccess::PulseRate(const_cast<BApplication*>(this));
}

bool
BApplication::IsLaunching() const
{
	return fLaunching;
}

int32
BApplication::CountWindows() const
{
	const BPrivate::WindowRegistryHooks& hooks = GetWindowRegistryHooks();
	return hooks.countWindows != nullptr ? hooks.countWindows() : 0;
}

BWindow*
BApplication::WindowAt(int32 index) const
{
	const BPrivate::WindowRegistryHooks& hooks = GetWindowRegistryHooks();
	return hooks.windowAt != nullptr ? hooks.windowAt(index) : NULL;
}

void
BApplication::ShowCursor()
{
	if (GetWindowRegistryHooks().showCursor != nullptr)
		GetWindowRegistryHooks().showCursor();
}

void
BApplication::HideCursor()
{
	if (GetWindowRegistryHooks().hideCursor != nullptr)
		GetWindowRegistryHooks().hideCursor();
}

void
BApplication::ObscureCursor()
{
	if (GetWindowRegistryHooks().obscureCursor != nullptr)
		GetWindowRegistryHooks().obscureCursor();
}

bool
BApplication::IsCursorHidden() const
{
	return GetWindowRegistryHooks().isCursorHidden != nullptr
		&& GetWindowRegistryHooks().isCursorHidden();
}

void
BApplication::SetCursor(const void* cursor)
{
	if (GetWindowRegistryHooks().setCursor != nullptr)
		GetWindowRegistryHooks().setCursor(cursor);
}
