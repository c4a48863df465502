// The network kit in one include.
#ifndef _NETWORK_KIT_H
#define _NETWORK_KIT_H

#include <NetAddress.h>
#include <NetEndpoint.h>

#endif // _NETWORK_KIT_H
