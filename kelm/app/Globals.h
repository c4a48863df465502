// Process-wide globals of the application core.
#ifndef KELM_GLOBALS_H
#define KELM_GLOBALS_H

#include <Rect.h>

#include "app/Log.h"

class KelmApp;
class KelmWindow;

extern bool SPLASH;
extern BRect DefaultRect;
extern BRect splash;
extern BRect GoToLineRect;
extern KelmApp* AApplication;
// The most recently created editor window; set by its constructor, never cleared.
extern KelmWindow* MainWindow;

// Reads the start-up switches: only the first argument counts, compared as a whole string.
void ReadSwitches(int argc, char** argv);

#endif // KELM_GLOBALS_H
