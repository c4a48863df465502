// The shell commands of Compile and Make: their texts, with the document's folder and name
// quoted as shell words, and running them through the system shell.
#ifndef KELM_BUILD_COMMAND_H
#define KELM_BUILD_COMMAND_H

#include <stddef.h>

#include <string>

#include <SupportDefs.h>

// Formats: the folder of the document, then its name without the folder.
extern const char* const kGccCommand;   // "cd %s \ngcc %s -lbe \n"
extern const char* const kJavacCommand; // "Terminal -t /bin/sh cd %s& javac %s\n"
extern const char* const kMakeCommand;  // "cd %s \nmake"

// Command texts are formed in buffers of this size.
const size_t kBuildCommandSize = 1024;

// True when a file of this name is compiled with gcc: its last four bytes are ".cpp".
bool CompilesWithGcc(const char* leaf);

// The name as the tools are given it: one that begins with '-' or '@' would be read as an
// option (or, with '@', as a file of options), so it goes as "./name"; others stay as they are.
std::string FileNameArgument(const char* leaf);

// Puts `text` between single quotes, each quote inside written as '\'' so that the shell
// takes blanks, quotes, $, ;, & and backquotes literally. False when it does not fit.
bool QuoteShellWord(const char* text, char* buffer, size_t size);

// Fills `buffer` from one of the formats above with the quoted folder and name. False, with
// `buffer` emptied, when the command would not fit; it is then not to be run.
bool FormatBuildCommand(const char* format, const char* folder, const char* leaf, char* buffer,
                        size_t size);

// Runs the command text with the system shell and waits for it; the shell's output goes to
// the program's standard output and error. A command that fails stops at that line (a folder
// that cannot be entered builds nothing). Returns the shell's exit status, or -1 when no shell
// could be started.
int RunShellCommand(const char* command);

#endif // KELM_BUILD_COMMAND_H
