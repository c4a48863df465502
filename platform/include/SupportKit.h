// The support kit: basic types, errors, lists, strings, locks, data streams.
// One header per line; a new public header of the kit is added here.
#ifndef _SUPPORT_KIT_H
#define _SUPPORT_KIT_H

#include <Archivable.h>
#include <Autolock.h>
#include <Beep.h>
#include <ByteOrder.h>
#include <ClassInfo.h>
#include <DataIO.h>
#include <Debug.h>
#include <Errors.h>
#include <List.h>
#include <Locker.h>
#include <StopWatch.h>
#include <String.h>
#include <SupportDefs.h>
#include <TypeConstants.h>
#include <UTF8.h>

#endif // _SUPPORT_KIT_H
