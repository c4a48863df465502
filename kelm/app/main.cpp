#include "app/Globals.h"
#include "app/KelmApp.h"

#include <Screen.h>

#include <stdio.h>

#include "server/DisplayServer.h"

int main(int argc, char** argv)
{
	ReadSwitches(argc, argv);

	// No window could show: say so and stop rather than run unseen.
	if (!BPrivate::DisplayServer::CanStart()) {
		fprintf(stderr, "no display: set DISPLAY, or run under xvfb-run\n");
		return 1;
	}
	// The display connects while the application and its first window are made; the first
	// window waits for it only to show itself.
	BPrivate::DisplayServer::StartInBackground();

	AApplication = new KelmApp();
	AApplication->Run();
	delete AApplication;
	AApplication = NULL;
	// A display named but not reached: ReadyToRun said so and quit.
	return BScreen().IsValid() ? 0 : 1;
}
