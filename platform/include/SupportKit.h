// The support kit: basic types, errors, lists, strings, locks, data streams.
// One header per line; a new public header of the kit is added here.
#ifndef _SUPPORT_KIT_H
#define _SUPPORT_KIT_H

#include <Archivable.h>
#include <Autolock.h>
#include <ByteOrder.h>
#include <DataIO.h>
#include <Errors.h>
#include <List.h>
#include <Locker.h>
#include <String.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#endif // _SUPPORT_KIT_H
