// Where a node was last seen: watch_node() and BDirectory(node_ref) take a (device, inode)
// pair, and Linux can only open a node by a path.
#ifndef _NODE_PATHS_H
#define _NODE_PATHS_H

#include <SupportDefs.h>

#include <string>
#include <sys/types.h>

namespace BPrivate {

void remember_node_path(dev_t device, ino_t node, const std::string& path);
// The remembered path, checked against the disk: B_ENTRY_NOT_FOUND when the node is unknown
// or no longer there.
status_t find_node_path(dev_t device, ino_t node, std::string* path);
// The same, from this registry alone (entry_ref's own folder list is not asked).
status_t find_registered_node_path(dev_t device, ino_t node, std::string* path);
// The path an open descriptor names now (it follows renames); B_ENTRY_NOT_FOUND once deleted.
status_t path_for_fd(int fd, std::string* path);

} // namespace BPrivate

#endif // _NODE_PATHS_H
