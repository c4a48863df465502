// The network kit: addresses and stream endpoints.
// One header per line; a new public header of the kit is added here.
#ifndef _NET_KIT_H
#define _NET_KIT_H

#include <NetAddress.h>
#include <NetEndpoint.h>

#endif // _NET_KIT_H
