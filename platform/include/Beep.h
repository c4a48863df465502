// The system beep.
#ifndef _BEEP_H
#define _BEEP_H

#include <SupportDefs.h>

// Rings the display's bell, or the terminal's when there is no display; B_ERROR when neither
// can be reached.
status_t beep();
// There are no per-event sounds: every event rings the same bell.
status_t system_beep(const char* eventName);
// Accepted and remembered for nothing: B_OK.
status_t add_system_beep_event(const char* eventName, uint32 flags = 0);

#endif // _BEEP_H
