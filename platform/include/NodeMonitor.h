// The node monitor: B_NODE_MONITOR messages about changes to files, folders and mounts.
//
// On Linux it runs over inotify. Each call of watch_node() sets the complete list of what
// a target hears about a node; B_STOP_WATCHING ends it. A move between two folders that
// are both watched is one B_ENTRY_MOVED; an entry moved in from an unwatched folder arrives
// as B_ENTRY_CREATED and one moved out to an unwatched folder as B_ENTRY_REMOVED, since the
// kernel names only one side of such a move. A watch ends by itself when its node is removed.
#ifndef _NODE_MONITOR_H
#define _NODE_MONITOR_H

#include <AppDefs.h>
#include <Messenger.h>
#include <StorageDefs.h>
#include <Statable.h>

class BHandler;
class BLooper;

// What watch_node() watches.
enum {
	B_STOP_WATCHING = 0x0000,
	B_WATCH_NAME = 0x0001,
	B_WATCH_STAT = 0x0002,
	B_WATCH_ATTR = 0x0004,
	B_WATCH_DIRECTORY = 0x0008,
	B_WATCH_ALL = 0x000f,
	B_WATCH_MOUNT = 0x0010,
};

// The "opcode" of a B_NODE_MONITOR message.
enum {
	B_ENTRY_CREATED = 1,
	B_ENTRY_REMOVED = 2,
	B_ENTRY_MOVED = 3,
	B_STAT_CHANGED = 4,
	B_ATTR_CHANGED = 5,
	B_DEVICE_MOUNTED = 6,
	B_DEVICE_UNMOUNTED = 7,
};

// node may be NULL with B_WATCH_MOUNT alone. B_BAD_VALUE for a bad target or, with
// B_STOP_WATCHING, a node this target was not watching; B_ENTRY_NOT_FOUND for a node this
// process cannot find (one it has not opened, listed or been told about).
status_t watch_node(const node_ref* node, uint32 flags, BMessenger target);
status_t watch_node(const node_ref* node, uint32 flags, const BHandler* handler,
	const BLooper* looper = NULL);

// Ends every watch of the target.
status_t stop_watching(BMessenger target);
status_t stop_watching(const BHandler* handler, const BLooper* looper = NULL);

#endif // _NODE_MONITOR_H
