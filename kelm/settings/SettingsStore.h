// The settings record and its preferences file, "Kelm.prefs" in the user's settings folder.
#ifndef KELM_SETTINGS_STORE_H
#define KELM_SETTINGS_STORE_H

class BMessage;

// Adds the four settings with their defaults to the record and sets its what code.
void DefaultSettings(BMessage* settings);
// Defaults first; then the preferences file's content replaces them when it can be read.
void LoadSettings(BMessage* settings);
// Writes the record to the preferences file; a failed save keeps the previous file.
void SaveSettings(BMessage* settings);

#endif // KELM_SETTINGS_STORE_H
