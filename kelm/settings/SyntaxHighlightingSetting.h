// The editor's own addition to the settings record: "SyntaxHighlighting" (bool), the choice
// of the View menu's Syntax Highlighting. A record without it means on; the settings window's
// records never carry it, so the application keeps it across theirs.
#ifndef KELM_SYNTAX_HIGHLIGHTING_SETTING_H
#define KELM_SYNTAX_HIGHLIGHTING_SETTING_H

class BMessage;

extern const char* const SyntaxHighlightingField;
bool SyntaxHighlightingOn(const BMessage* settings);
void SetSyntaxHighlightingSetting(BMessage* settings, bool on);
// A record that arrives in place of old keeps old's choice unless it has the field itself.
void KeepSyntaxHighlighting(const BMessage* old, BMessage* incoming);

#endif // KELM_SYNTAX_HIGHLIGHTING_SETTING_H
