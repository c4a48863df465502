// The bell: the X server's when there is one (libX11 is loaded on demand, as libbe does not
// link it), else the controlling terminal's.
#include <Beep.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>

namespace {

typedef void* (*OpenDisplay)(const char*);
typedef int (*Bell)(void*, int);
typedef int (*Flush)(void*);
typedef int (*CloseDisplay)(void*);

bool
x11_bell()
{
	const char* display = getenv("DISPLAY");
	if (display == NULL || display[0] == '\0')
		return false;
	static std::mutex lock;
	std::lock_guard<std::mutex> guard(lock);
	static void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
	if (library == NULL)
		return false;
	OpenDisplay openDisplay = (OpenDisplay)dlsym(library, "XOpenDisplay");
	Bell bell = (Bell)dlsym(library, "XBell");
	Flush flush = (Flush)dlsym(library, "XFlush");
	CloseDisplay closeDisplay = (CloseDisplay)dlsym(library, "XCloseDisplay");
	if (openDisplay == NULL || bell == NULL || flush == NULL || closeDisplay == NULL)
		return false;
	void* connection = openDisplay(display);
	if (connection == NULL)
		return false;
	bell(connection, 0);
	flush(connection);
	closeDisplay(connection);
	return true;
}

bool
terminal_bell()
{
	int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return false;
	bool rang = write(fd, "\a", 1) == 1;
	close(fd);
	return rang;
}

} // namespace

status_t
beep()
{
	return x11_bell() || terminal_bell() ? B_OK : B_ERROR;
}

status_t
system_beep(const char*)
{
	return beep();
}

status_t
add_system_beep_event(const char* eventName, uint32)
{
	return eventName != NULL ? B_OK : B_BAD_VALUE;
}
