#include "build/BuildCommand.h"

#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>

extern char** environ;

const char* const kGccCommand = "cd %s \ngcc %s -lbe \n";
const char* const kJavacCommand = "Terminal -t /bin/sh cd %s& javac %s\n";
const char* const kMakeCommand = "cd %s \nmake";

bool CompilesWithGcc(const char* leaf)
{
	size_t length = strlen(leaf);
	return length >= 4 && memcmp(leaf + length - 4, ".cpp", 4) == 0;
}

std::string FileNameArgument(const char* leaf)
{
	if (leaf[0] == '-' || leaf[0] == '@')
		return std::string("./") + leaf;
	return leaf;
}

bool QuoteShellWord(const char* text, char* buffer, size_t size)
{
	size_t used = 0;
	auto put = [&](const char* piece) {
		size_t length = strlen(piece);
		if (used + length >= size)
			return false;
		memcpy(buffer + used, piece, length);
		used += length;
		return true;
	};
	if (size == 0)
		return false;
	buffer[0] = '\0';
	if (!put("'"))
		return false;
	for (const char* c = text; *c != '\0'; c++) {
		char one[2] = {*c, '\0'};
		if (!put(*c == '\'' ? "'\\''" : one)) {
			buffer[0] = '\0';
			return false;
		}
	}
	if (!put("'")) {
		buffer[0] = '\0';
		return false;
	}
	buffer[used] = '\0';
	return true;
}

bool FormatBuildCommand(const char* format, const char* folder, const char* leaf, char* buffer,
                        size_t size)
{
	char quotedFolder[kBuildCommandSize];
	char quotedLeaf[kBuildCommandSize];
	if (size == 0)
		return false;
	buffer[0] = '\0';
	if (!QuoteShellWord(folder, quotedFolder, sizeof(quotedFolder)) ||
	    !QuoteShellWord(leaf, quotedLeaf, sizeof(quotedLeaf)))
		return false;

	// The make format has one %s only; the name given with it is then not used.
	int length = snprintf(buffer, size, format, quotedFolder, quotedLeaf);
	if (length < 0 || (size_t)length >= size) {
		buffer[0] = '\0';
		return false;
	}
	return true;
}

int RunShellCommand(const char* command)
{
	// What the program printed so far comes before the tools' output.
	fflush(stdout);
	fflush(stderr);

	// "-e": a line that fails ends the command, so a folder that cannot be entered does not
	// build whatever lies in the program's working folder.
	char* argv[] = {(char*)"sh", (char*)"-e", (char*)"-c", (char*)command, NULL};
	pid_t pid;
	if (posix_spawn(&pid, "/bin/sh", NULL, NULL, argv, environ) != 0)
		return -1;
	int status = 0;
	while (waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			return -1;
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
