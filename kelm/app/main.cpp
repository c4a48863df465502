#include "app/Globals.h"
#include "app/KelmApp.h"

#include <Screen.h>

#include <stdio.h>

int main(int argc, char** argv)
{
	ReadSwitches(argc, argv);

	// No window could show: say so and stop rather than run unseen.
	if (!BScreen().IsValid()) {
		fprintf(stderr, "no display: set DISPLAY, or run under xvfb-run\n");
		return 1;
	}

	AApplication = new KelmApp();
	AApplication->Run();
	delete AApplication;
	AApplication = NULL;
	return 0;
}
