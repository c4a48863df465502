// BApplication: the application object. Its loop runs on the thread that calls Run(), the
// process's main thread.
#ifndef _APPLICATION_H
#define _APPLICATION_H

#include <AppDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>

class BResources;
struct app_info;
class BWindow;

class BApplication : public BLooper {
public:
	// signature is a MIME type "application/..."; a bad one makes InitCheck() fail.
	BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	virtual ~BApplication();

	status_t InitCheck() const;
	const char* Signature() const;

	// Delivers B_ARGV_RECEIVED (when there are arguments), the B_REFS_RECEIVED messages
	// already queued, then B_READY_TO_RUN, then everything else; returns once the
	// application has quit.
	virtual thread_id Run();
	// Ends Run() after the current message; the object itself stays until deleted.
	virtual void Quit();
	// Default: asks every window to quit; true when all agreed.
	virtual bool QuitRequested();

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual void AppActivated(bool active);
	virtual void AboutRequested();
	virtual void Pulse();

	// B_PULSE every rate microseconds; 0 (the default) sends none.
	void SetPulseRate(bigtime_t rate);
	bigtime_t PulseRate() const;
	// True until ReadyToRun() has returned.
	bool IsLaunching() const;

	int32 CountWindows() const;
	BWindow* WindowAt(int32 index) const;

	void ShowCursor();
	void HideCursor();
	void ObscureCursor();
	bool IsCursorHidden() const;
	void SetCursor(const void* cursor);

	// The running executable's ref, the signature and the launch flags.
	status_t GetAppInfo(app_info* info) const;

	// The resources of the application's executable, or NULL.
	static BResources* AppResources();

private:
	void _Init(const char* signature, status_t* error);
	void _DeliverArgv();

	char* fSignature;
	status_t fInitStatus;
	bool fLaunching;
	bool fQuitFromOutside;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;

#endif // _APPLICATION_H
