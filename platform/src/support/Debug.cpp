#include <Debug.h>

#include <OS.h>

#include <atomic>
#include <stdarg.h>
#include <stdio.h>

namespace {

std::atomic<bool> sDebugEnabled(true);

int
print_to_stderr(const char* format, va_list args)
{
	int written = vfprintf(stderr, format, args);
	fflush(stderr);
	return written;
}

} // namespace

extern "C" bool
_debugFlag(void)
{
	return sDebugEnabled.load();
}

extern "C" bool
_setDebugFlag(bool enabled)
{
	return sDebugEnabled.exchange(enabled);
}

extern "C" int
_debugPrintf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	int written = print_to_stderr(format, args);
	va_end(args);
	return written;
}

extern "C" int
_sPrintf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	int written = print_to_stderr(format, args);
	va_end(args);
	return written;
}

extern "C" int
_xdebugPrintf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	int written = print_to_stderr(format, args);
	va_end(args);
	return written;
}

extern "C" int
_debuggerAssert(const char* file, int line, const char* message)
{
	char text[1024];
	snprintf(text, sizeof(text), "Assert failed: File: %s, Line: %d. %s", file, line, message);
	debugger(text);
	return 0;
}
