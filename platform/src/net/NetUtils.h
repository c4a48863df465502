// Helpers shared by the network kit.
#ifndef _NET_UTILS_H
#define _NET_UTILS_H

#include <SupportDefs.h>

#include <errno.h>

namespace BPrivate {

// The one errno translation of the kits; connection errors (refused, reset, unreachable)
// have no code of their own and give B_ERROR, with the errno kept by BNetEndpoint::Error().
status_t status_for_net_errno(int error);

} // namespace BPrivate

#endif // _NET_UTILS_H
