#include "app/KelmApp.h"

#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>

#include <FilePanel.h>
#include <OS.h>
#include <Screen.h>
#include <Window.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "app/ProjectFile.h"
#include "app/windows/AboutWindow.h"
#include "app/windows/KelmSplashScreen.h"
#include "editor/GoToLineWindow.h"
#include "editor/KelmWindow.h"
#include "settings/KelmSetting.h"
#include "settings/SettingsStore.h"
#include "settings/SyntaxHighlightingSetting.h"
#include "updater/DoUpgrade.h"
#include "wizards/NewClassWnd.h"
#include "wizards/NewProjectWin.h"

const char* kKelmSignature = "application/x-vnd.Merrow58-Kelm";

KelmApp::KelmApp()
    : BApplication(kKelmSignature), fWindowCounter(0), fOpenPanel(NULL), fSplash(NULL),
      fGoToLine(NULL)
{
	Log("KelmApp constructor");

	// A failed registration is survived: the project type only helps the desktop. At a first
	// start it writes the desktop's type database (a child process and synced files), so it
	// runs beside the first window, at the lowest priority, instead of before it.
	fTypeRegistration = std::thread([] {
		setpriority(PRIO_PROCESS, (id_t)gettid(), 19);
		RegisterProjectType();
	});

	// The splash waits for the display; a display that cannot be reached shows nothing.
	if (SPLASH && BScreen().IsValid()) {
		fSplash = new KelmSplashScreen(splash);
		fSplash->Show();
		snooze(1500000);
		if (fSplash->Lock())
			fSplash->Quit();
		fSplash = NULL;
	}

	DefaultSettings(&fDefaultSettings);
	LoadSettings(&fSettings);
}

KelmApp::~KelmApp()
{
	Log("KelmApp destructor");
	fTypeRegistration.join();
	SaveSettings(&fSettings);
}

void KelmApp::MessageReceived(BMessage* message)
{
	Log("KelmApp MessageReceived");
	message->PrintToStream();

	switch (message->what) {
		case FILE_NEW:
			NewWindow(NULL);
			break;

		case FILE_OPEN:
			// Made on first use and kept: the chosen files come back as B_REFS_RECEIVED.
			if (fOpenPanel == NULL) {
				fOpenPanel =
				    new BFilePanel(B_OPEN_PANEL, NULL, NULL, 0, true, NULL, NULL, false, true);
			}
			fOpenPanel->Show();
			break;

		case FILE_NEW_PROJECT:
			(new NewProjectWin())->Show();
			break;

		case EDIT_NEW_CLASS:
			(new NewClassWnd())->Show();
			break;

		case SEARCH_GO_TO_LINE:
			// One window for the life of the program, hidden rather than closed; made again
			// only if a quit closed it and another window then kept the program running.
			if (fGoToLine != NULL && !fGoToLineMessenger.LockTarget())
				fGoToLine = NULL;
			if (fGoToLine == NULL) {
				BRect frame = GoToLineRect;
				frame.OffsetTo(200, 200);
				fGoToLine = new GoToLineWindow(frame);
				fGoToLineMessenger = BMessenger(fGoToLine);
				fGoToLine->Lock();
			}
			if (fGoToLine->IsHidden())
				fGoToLine->Show();
			fGoToLine->Activate();
			fGoToLine->Unlock();
			break;

		case PROJECT_SETTINGS:
			// Each command opens another one; the window keeps its own copies of the records.
			new KelmSetting(DefaultRect, &fSettings, &fDefaultSettings);
			break;

		case HELP_CHECK_UPDATE:
			// Blocks this loop until the check ends; the editor windows run on.
			DoUpgrade("1000", UpdateUrl().c_str());
			break;

		case SETTINGS_CHANGED:
			KeepSyntaxHighlighting(&fSettings, message);
			fSettings = *message;
			for (int32 i = 0; BWindow* window = WindowAt(i); i++) {
				if (!window->Lock())
					continue;
				window->PostMessage(message);
				window->Unlock();
			}
			break;

		case BUILD_OPEN_AT_LINE: {
			entry_ref ref;
			int32 line = 1, column = 0;
			if (message->FindRef("refs", &ref) != B_OK)
				break;
			message->FindInt32("line", &line);
			message->FindInt32("column", &column);
			OpenAtLine(ref, line, column);
			break;
		}

		case SYNTAX_HIGHLIGHTING_CHOSEN: {
			bool on = true;
			if (message->FindBool(SyntaxHighlightingField, &on) == B_OK)
				SetSyntaxHighlightingSetting(&fSettings, on);
			break;
		}

		case WINDOW_CLOSED:
			if (fWindowCounter > 0)
				fWindowCounter--;
			if (fWindowCounter == 0)
				PostMessage(B_QUIT_REQUESTED);
			break;

		default:
			BApplication::MessageReceived(message);
			break;
	}
}

void KelmApp::ReadyToRun()
{
	if (CountWindows() == 0)
		NewWindow(NULL);
	// The display was being reached while the first window was made.
	if (!BScreen().IsValid()) {
		fprintf(stderr, "no display: set DISPLAY, or run under xvfb-run\n");
		PostMessage(B_QUIT_REQUESTED);
	}
}

void KelmApp::ArgvReceived(int32, char**)
{
	// Arguments other than the start-up switches are not files to open.
}

void KelmApp::RefsReceived(BMessage* message)
{
	Log("KelmApp RefsReceived");
	message->PrintToStream();

	type_code type;
	int32 count;
	if (message->GetInfo("refs", &type, &count) != B_OK || type != B_REF_TYPE)
		return;

	for (int32 i = count - 1; i >= 0; i--) {
		entry_ref ref;
		if (message->FindRef("refs", i, &ref) == B_OK)
			NewWindow(&ref);
	}
}

void KelmApp::AboutRequested()
{
	AboutWindow* about = new AboutWindow("About");
	about->SetApplicationName("Kelm Development Studio");
	about->SetVersionNumber("V.0.0.2 Pre RC2");
	about->SetCopyrightString("Copyright \xc2\xa9 2026 The Kelm authors");
	about->SetText("Design\tThe Kelm team\n"
	               "Editing\tThe Kelm team\n"
	               "Platform\tThe Kelm team\n"
	               "\n"
	               "Tell us what works for you and what does not: "
	               "every note helps the next version.");
	about->Show();
}

KelmWindow* KelmApp::NewWindow(entry_ref* ref)
{
	fWindowCounter++;
	return new KelmWindow(DefaultRect, ref, (int16)fWindowCounter, &fSettings);
}

void KelmApp::OpenAtLine(const entry_ref& ref, int32 line, int32 column)
{
	BMessenger target;
	for (int32 i = 0; BWindow* window = WindowAt(i); i++) {
		KelmWindow* editor = dynamic_cast<KelmWindow*>(window);
		if (editor == NULL || !editor->Lock())
			continue;
		bool shows = editor->Document() != NULL && *editor->Document() == ref;
		editor->Unlock();
		if (shows) {
			target = BMessenger(editor);
			break;
		}
	}
	if (!target.IsValid()) {
		entry_ref copy(ref);
		target = BMessenger(NewWindow(&copy));
	}
	BMessage place(EDITOR_GO_TO_PLACE);
	place.AddInt32("line", line);
	place.AddInt32("column", column);
	target.SendMessage(&place);
}
