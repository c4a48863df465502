// The editor window's build commands: Compile and Make save the document and run a shell
// command in a thread of their own; Terminal starts the platform's terminal. The command's
// output also goes, line by line, to the window's "Build Output" window.
#include "editor/KelmWindow.h"

#include <stdio.h>
#include <string.h>
#include <sys/wait.h>

#include <vector>

#include <Message.h>
#include <Path.h>
#include <Roster.h>
#include <Screen.h>
#include <StringView.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "build/BuildCommand.h"
#include "build/BuildOutputWindow.h"
#include "build/BuildProcess.h"
#include "build/CompilerLine.h"
#include "build/SdkEnvironment.h"
#include "editor/KelmTextView.h"

extern char** environ;

namespace {

const char* const kTerminalSignature = "application/x-vnd.Be-SHEL";

// Runs a build command under the environment of the SDK this Kelm belongs to, so that the
// tools find the Be API headers and libbe; the command text itself is not touched. Its
// output goes to `output` as build number `build`, and its ending after it.
void RunInSdk(const char* command, const BMessenger& output, int32 build)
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
	bool started = process.Run([&](std::vector<std::string>& lines) {
		if (!output.IsValid())
			return;
		BMessage message(BUILD_OUTPUT_LINES);
		message.AddInt32("build", build);
		for (const std::string& line : lines)
			message.AddString("line", line.c_str());
		output.SendMessage(&message);
	});
	int status = process.WaitStatus();
	BMessage end(BUILD_OUTPUT_END);
	end.AddInt32("build", build);
	end.AddString("ending", BuildProcess::DescribeEnding(started, status).c_str());
	end.AddBool("failed", !started || !WIFEXITED(status) || WEXITSTATUS(status) != 0);
	output.SendMessage(&end);
}

// A command that is not run still ends its build in the output window.
void NotRun(const char* text, const BMessenger& output, int32 build)
{
	BMessage end(BUILD_OUTPUT_END);
	end.AddInt32("build", build);
	end.AddString("ending", text);
	end.AddBool("failed", true);
	output.SendMessage(&end);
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

	StartBuildOutput();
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
	} else {
		NotRun(BuildProcess::DescribeEnding(false, 0).c_str(), BuildOutput, BuildNumber);
	}
	delete_sem(BuildGate);
	BuildGate = -1;
}

void KelmWindow::StartBuildOutput()
{
	// Made on the first build, in this thread, so that only this window ever makes one.
	if (!BuildOutput.IsValid()) {
		BuildOutputWindow* window = new BuildOutputWindow(
		    BuildOutputWindow::FrameFor(Frame(), BScreen(this).Frame()));
		BuildOutput = BMessenger(window);
		window->Show();
	}
	BMessage start(BUILD_OUTPUT_START);
	start.AddInt32("build", ++BuildNumber);
	BPath file, folder;
	if (DocumentRef != NULL && file.SetTo(DocumentRef) == B_OK && file.GetParent(&folder) == B_OK)
		start.AddString("folder", folder.Path());
	if (DocumentRef != NULL)
		start.AddString("name", DocumentRef->name);
	BuildOutput.SendMessage(&start);
}

void KelmWindow::GoToPlace(int32 line, int32 column)
{
	// The line from the view's line index (past the last line: the end of the text), so a
	// big text is not walked; only the line itself is read for the column.
	int32 length = TextView->TextLength();
	int32 lines = TextView->CountParagraphs();
	int32 paragraph = line <= 1 ? 0 : line - 1;
	int32 start = length, end = length;
	if (paragraph < lines) {
		start = TextView->ParagraphStart(paragraph);
		if (paragraph + 1 < lines)
			end = TextView->ParagraphStart(paragraph + 1) - 1;
	}
	std::vector<char> bytes((size_t)(end - start) + 1);
	TextView->GetText(start, end - start, bytes.data());
	int32 offset = start + (int32)ColumnOffset(bytes.data(), (size_t)(end - start), column);
	TextView->Select(offset, offset);
	TextView->ScrollToSelection();
	TextView->MakeFocus(true);
	Activate();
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
	return TakeDocument(file, folder, NULL, NULL);
}

bool KelmWindow::TakeDocument(BPath* file, BPath* folder, BMessenger* output, int32* build)
{
	entry_ref ref;
	bool have = DocumentRef != NULL;
	if (have)
		ref = *DocumentRef;
	if (output != NULL)
		*output = BuildOutput;
	if (build != NULL)
		*build = BuildNumber;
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
	BMessenger output;
	int32 build = 0;
	if (!TakeDocument(&file, &folder, &output, &build))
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
		NotRun("Compile command too long, not run", output, build);
		Log("End Of KelmWindow::Compile(entry_ref *compref)");
		return;
	}
	RunInSdk(command, output, build);
	printf("%s", command);
	fflush(stdout);
	Log(command);
	Log("End Of KelmWindow::Compile(entry_ref *compref)");
}

void KelmWindow::Make()
{
	BPath file, folder;
	BMessenger output;
	int32 build = 0;
	if (!TakeDocument(&file, &folder, &output, &build))
		return;
	Log("Start Of KelmWindow::Make(entry_ref *makeref)");

	char command[kBuildCommandSize];
	if (!FormatBuildCommand(kMakeCommand, folder.Path(), file.Leaf(), command, sizeof(command))) {
		printf("Make command too long, not run\n");
		NotRun("Make command too long, not run", output, build);
		Log("End Of KelmWindow::Make(entry_ref *makeref)");
		return;
	}
	RunInSdk(command, output, build);
	Log(command);
	Log("End Of KelmWindow::Make(entry_ref *makeref)");
}
