// The editor window's build commands: Compile and Make save the document and run a shell
// command in a thread of their own; Terminal starts the platform's terminal.
#include "editor/KelmWindow.h"

#include <stdio.h>
#include <string.h>

#include <Path.h>
#include <Roster.h>
#include <StringView.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "build/BuildCommand.h"
#include "build/BuildProcess.h"
#include "build/SdkEnvironment.h"

extern char** environ;

namespace {

const char* const kTerminalSignature = "application/x-vnd.Be-SHEL";

// Runs a build command under the environment of the SDK this Kelm belongs to, so that the
// tools find the Be API headers and libbe; the command text itself is not touched.
void RunInSdk(const char* command)
{
	SdkLocation sdk;
	std::vector<std::string> environment;
	if (FindSdk(&sdk)) {
		environment = BuildEnvironment(environ, sdk);
	} else {
		for (char** entry = environ; *entry != NULL; entry++)
			environment.push_back(*entry);
	}
	BuildProcess process(command, environment);
	process.Run(BuildProcess::LineSink());
}

} // namespace

void KelmWindow::StartBuild(uint32 what)
{
	if (what == TOOLS_TERMINAL) {
		be_roster->Launch(kTerminalSignature);
		return;
	}

	// The file on disk is what the tools see. The text view keeps its changed state: the
	// document still counts as unsaved.
	if (SaveText(DocumentRef) != B_OK)
		return;

	bool make = what == PROJECT_MAKE;
	// The build thread reads the document while this thread waits at the gate, so a window
	// closed right after the command cannot be read once destroyed.
	BuildGate = create_sem(0, "build gate");
	thread_id thread = spawn_thread(
	    make ? TMake : TCompile, make ? "Make Thread" : "Compile Thread", B_NORMAL_PRIORITY, this);
	if (make)
		MakeThread = thread;
	else
		CompileThread = thread;
	if (thread >= 0) {
		if (make)
			StatusView->SetText("Making");
		if (resume_thread(thread) == B_OK)
			acquire_sem(BuildGate);
	}
	delete_sem(BuildGate);
	BuildGate = -1;
}

int32 KelmWindow::TCompile(void* window)
{
	KelmWindow* self = static_cast<KelmWindow*>(window);
	sem_id gate = self->BuildGate;
	self->Compile();
	// An override that never took the document still lets the window go on. Semaphore ids are
	// not reused, so this is harmless once the gate is gone.
	release_sem(gate);
	return 0;
}

int32 KelmWindow::TMake(void* window)
{
	KelmWindow* self = static_cast<KelmWindow*>(window);
	sem_id gate = self->BuildGate;
	self->Make();
	release_sem(gate);
	return 0;
}

bool KelmWindow::TakeDocument(BPath* file, BPath* folder)
{
	entry_ref ref;
	bool have = DocumentRef != NULL;
	if (have)
		ref = *DocumentRef;
	// From here on this window may be gone: only the copy is used.
	release_sem(BuildGate);
	if (!have)
		return false;
	if (file->SetTo(&ref) != B_OK || file->GetParent(folder) != B_OK) {
		printf("BPath not OK\n");
		return false;
	}
	return true;
}

void KelmWindow::Compile()
{
	BPath file, folder;
	if (!TakeDocument(&file, &folder))
		return;
	Log("Start Of KelmWindow::Compile(entry_ref *compref)");

	bool gcc = CompilesWithGcc(file.Leaf());
	const char* which = gcc ? "INSIDE COMPILE() - GCC\n" : "INSIDE COMPILE() - JAVAC\n";
	printf("%s", which);
	Log(which);

	char command[kBuildCommandSize];
	std::string name = FileNameArgument(file.Leaf());
	if (!FormatBuildCommand(gcc ? kGccCommand : kJavacCommand, folder.Path(), name.c_str(), command,
	                        sizeof(command))) {
		printf("Compile command too long, not run\n");
		Log("End Of KelmWindow::Compile(entry_ref *compref)");
		return;
	}
	RunInSdk(command);
	printf("%s", command);
	fflush(stdout);
	Log(command);
	Log("End Of KelmWindow::Compile(entry_ref *compref)");
}

void KelmWindow::Make()
{
	BPath file, folder;
	if (!TakeDocument(&file, &folder))
		return;
	Log("Start Of KelmWindow::Make(entry_ref *makeref)");

	char command[kBuildCommandSize];
	if (!FormatBuildCommand(kMakeCommand, folder.Path(), file.Leaf(), command, sizeof(command))) {
		printf("Make command too long, not run\n");
		Log("End Of KelmWindow::Make(entry_ref *makeref)");
		return;
	}
	RunInSdk(command);
	Log(command);
	Log("End Of KelmWindow::Make(entry_ref *makeref)");
}
