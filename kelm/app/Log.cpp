#include "app/Log.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <FindDirectory.h>
#include <Path.h>

bool DO_LOG = false;

void Log(const char* text)
{
	if (!DO_LOG)
		return;

	BPath path;
	if (find_directory(B_USER_DIRECTORY, &path) != B_OK || path.Append("Kelm.log") != B_OK)
		return;

	// Text and line break go out in one write() on an O_APPEND descriptor, so entries that
	// threads write at the same moment land whole, one after the other.
	size_t length = text != NULL ? strlen(text) : 0;
	char small[512];
	char* entry = length + 1 <= sizeof(small) ? small : (char*)malloc(length + 1);
	if (entry == NULL)
		return;
	if (length > 0)
		memcpy(entry, text, length);
	entry[length] = '\n';

	int fd = open(path.Path(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
	if (fd >= 0) {
		const char* rest = entry;
		size_t left = length + 1;
		while (left > 0) {
			ssize_t written = write(fd, rest, left);
			if (written < 0 && errno == EINTR)
				continue;
			if (written <= 0)
				break;
			rest += written;
			left -= written;
		}
		close(fd);
	}

	if (entry != small)
		free(entry);
}

void Log(char* text)
{
	Log(static_cast<const char*>(text));
}
