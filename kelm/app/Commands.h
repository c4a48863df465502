// Command codes and field names shared by every part of Kelm.
#ifndef KELM_COMMANDS_H
#define KELM_COMMANDS_H

#include <SupportDefs.h>

// Menu and toolbar commands.
const uint32 FILE_NEW = 'FFne';
const uint32 FILE_NEW_PROJECT = 'FFnp';
const uint32 FILE_OPEN = 'FFop';
const uint32 FILE_OPEN_PROJECT = 'NWnw';
const uint32 FILE_SAVE = 'FFsv';
const uint32 FILE_SAVEAS = 'FFsa';
const uint32 FILE_CLOSE = 'FFcl';
const uint32 FILE_PAGE_SETUP = 'FFps';
const uint32 FILE_PRINT = 'FFpr';
const uint32 EDIT_CLEAR_SELECTED = 'FEcs';
const uint32 EDIT_COMMENT_HEADER = 'FEch';
const uint32 EDIT_NEW_CLASS = 'FEnc';
const uint32 SEARCH_FIND = 'FSfi';
const uint32 SEARCH_FIND_AGAIN = 'FSfa';
const uint32 SEARCH_REPLACE = 'FSre';
const uint32 SEARCH_REPLACE_SAME = 'FSrs';
const uint32 SEARCH_REPLACE_ALL = 'FSra';
const uint32 SEARCH_GO_TO_LINE = 'FSgl';
const uint32 PROJECT_SETTINGS = 'FXse';
const uint32 PROJECT_COMPILE = 'FPco';
const uint32 PROJECT_MAKE = 'FPma';
const uint32 TOOLS_TERMINAL = 'FTnt';
const uint32 HELP_CHECK_UPDATE = 'FHcu';
const uint32 TOOLBAR_HIDE = 'HIde';
const uint32 TOOLBAR_SHOW = 'SHow';
const uint32 VIEW_SYNTAX_HIGHLIGHTING = 'FVsh';

// Dialog messages.
const uint32 SETTINGS_APPLY = 'FMap';
const uint32 DIALOG_REVERT_OR_REPLACE = 'FMre';
const uint32 SETTINGS_DEFAULT = 'FMde';
const uint32 DIALOG_CANCEL = 'FMca';
const uint32 FIELD_FONT_OR_FIND_CHANGED = 'FMfc';
const uint32 SETTINGS_FONT_SIZE_CHANGED = 'FMsc';
const uint32 SETTINGS_LINE_LENGTH_CHANGED = 'FMlc';
const uint32 SETTINGS_HIDDEN_TOOLBAR_CHANGED = 'FMht';
const uint32 SETTINGS_UNCHANGED = 'FMdf';
const uint32 SEARCH_DO_FIND = 'FMse';
const uint32 SEARCH_DO_REPLACE_ALL = 'FMra';
const uint32 NEW_PROJECT_CREATE = 'NPcr';
const uint32 NEW_PROJECT_CANCEL = 'NPca';
const uint32 NEW_CLASS_OK = 'NCok';
const uint32 NEW_CLASS_CANCEL = 'NCca';
const uint32 GOTO_LINE_OK = 'okbn';

// Notices between components.
const uint32 SETTINGS_CHANGED = 'FMpr';
const uint32 TEXT_CHANGED = 'FMsn';
const uint32 WINDOW_CLOSED = 'FMuw';
const uint32 PROGRESS_AMOUNT = 'prog';
const uint32 IMAGEBUTTON_FOCUS = 'jgfc';
// An editor window's View > Syntax Highlighting choice, for the settings record: the bool
// "SyntaxHighlighting".
const uint32 SYNTAX_HIGHLIGHTING_CHOSEN = 'FMsh';

// Build output (kelm/build/): a build begins ("build", "folder", "name"), its lines ("build",
// "line" strings), its end ("build", "ending", "failed"); the window goes with its editor.
const uint32 BUILD_OUTPUT_START = 'FBos';
const uint32 BUILD_OUTPUT_LINES = 'FBol';
const uint32 BUILD_OUTPUT_END = 'FBoe';
const uint32 BUILD_OUTPUT_CLOSE = 'FBoc';
const uint32 BUILD_OUTPUT_OPEN = 'FBoo';
// To the application: open "refs" and put the caret at "line" and "column" (from 1).
const uint32 BUILD_OPEN_AT_LINE = 'FBal';
// To an editor window: put the caret at "line" and "column" and come forward.
const uint32 EDITOR_GO_TO_PLACE = 'FBgp';

// Field names of the settings record and of find requests.
extern const char* const LineLength;  // "LineLength"
extern const char* const FontFamily;  // "FontFamily"
extern const char* const FontSize;    // "FontSize"
extern const char* const FindText;    // "Find"
extern const char* const ReplaceText; // "ReplaceWith"

#endif // KELM_COMMANDS_H
