// Steps of start-up, for timing a process from outside: when KELM_TRACE_STARTUP names a file,
// each step appends "<microseconds of CLOCK_MONOTONIC> <step>" as a line to it (the first,
// "loaded <pid>", as soon as the library is loaded).
#ifndef _SUPPORT_STARTUP_TRACE_H
#define _SUPPORT_STARTUP_TRACE_H

namespace BPrivate {

bool startup_tracing();
void trace_startup(const char* step, const char* detail = nullptr);

} // namespace BPrivate

#endif // _SUPPORT_STARTUP_TRACE_H
