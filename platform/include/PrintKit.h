// The printing kit.
// One header per line; a new public header of the kit is added here.
#ifndef _PRINT_KIT_H
#define _PRINT_KIT_H

#include <PrintJob.h>

#endif // _PRINT_KIT_H
