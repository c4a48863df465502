#include "app/Globals.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

bool SPLASH = true;
BRect DefaultRect(150, 150, 800, 650);
BRect splash(100, 100, 342, 400);
BRect GoToLineRect(0, 0, 180, 30);
KelmApp* AApplication = NULL;
KelmWindow* MainWindow = NULL;

void ReadSwitches(int argc, char** argv)
{
	if (argc <= 1)
		return;

	if (strcmp(argv[1], "-debug") == 0)
		DO_LOG = true;
	if (strcmp(argv[1], "-nosplash") == 0)
		SPLASH = false;

	if (DO_LOG) {
		char* line = NULL;
		if (asprintf(&line, "Command line parameters: %s", argv[1]) >= 0) {
			Log(line);
			free(line);
		}
	}
}
