// The application object: owns the settings, opens every editor window, counts them and quits
// when the last one has closed.
#ifndef KELM_KELM_APP_H
#define KELM_KELM_APP_H

#include <Application.h>
#include <Message.h>
#include <Messenger.h>

#include <thread>

class BFilePanel;
class GoToLineWindow;
class KelmSplashScreen;
struct entry_ref;

extern const char* kKelmSignature;

class KelmWindow;

class KelmApp : public BApplication
{
public:
	KelmApp();
	virtual ~KelmApp();

	virtual void MessageReceived(BMessage* message);
	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();

	KelmWindow* NewWindow(entry_ref* ref);
	// The editor window of the document `ref`, opened if none shows it, with the caret put at
	// a line and column (a click in a Build Output window).
	void OpenAtLine(const entry_ref& ref, int32 line, int32 column);
	void LoadProject(BMessage* message);
	bool SaveProject(const char* folder, const char* name, BMessage* project);

private:
	int32 fWindowCounter;
	BFilePanel* fOpenPanel;
	BMessage fSettings;
	BMessage fDefaultSettings;
	KelmSplashScreen* fSplash;
	GoToLineWindow* fGoToLine;
	// Tells whether fGoToLine still runs: a quit that a later window refused may have
	// closed it.
	BMessenger fGoToLineMessenger;
	// Registers the project type with the desktop; joined before the application ends.
	std::thread fTypeRegistration;
};

#endif // KELM_KELM_APP_H
