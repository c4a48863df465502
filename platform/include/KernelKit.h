// The kernel kit: threads, teams, semaphores, ports, time.
// One header per line; a new public header of the kit is added here.
#ifndef _KERNEL_KIT_H
#define _KERNEL_KIT_H

#include <OS.h>

#endif // _KERNEL_KIT_H
