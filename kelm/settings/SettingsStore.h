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

// The editor's own addition to the record: "SyntaxHighlighting" (bool), the choice of the
// View menu's Syntax Highlighting. A record without it means on; the settings window's
// records never carry it, so the application keeps it across theirs.
extern const char* const SyntaxHighlightingField;
bool SyntaxHighlightingOn(const BMessage* settings);
void SetSyntaxHighlightingSetting(BMessage* settings, bool on);
// A record that arrives in place of old keeps old's choice unless it makes one itself.
void KeepSyntaxHighlighting(const BMessage* old, BMessage* incoming);

#endif // KELM_SETTINGS_STORE_H
