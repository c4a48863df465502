#include "NetUtils.h"

#include "storage/StorageUtils.h"

namespace BPrivate {

status_t
status_for_net_errno(int error)
{
	return status_for_errno(error);
}

} // namespace BPrivate
