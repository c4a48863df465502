// parsedate: a date written for people, as the seconds since 1970 it names (local time).
//
// Understood: "now", "today", "yesterday", "tomorrow" (midnight of that day); "N unit ago",
// "N unit", "+N unit" and "-N unit" from `now`, with unit one of second, minute, hour, day,
// week, month or year (plural or not); "YYYY-MM-DD" or "YYYY/MM/DD", optionally followed by
// "HH:MM" or "HH:MM:SS". Anything else gives -1. `now` of -1 means the current time.
#ifndef _PARSEDATE_H
#define _PARSEDATE_H

#include <time.h>

time_t parsedate(const char* dateString, time_t now);

#endif // _PARSEDATE_H
