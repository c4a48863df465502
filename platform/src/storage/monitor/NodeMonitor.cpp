// The node monitor over inotify.
//
// Every watched node is held by an O_PATH descriptor, so that its path follows renames and
// the inotify watch is placed on exactly that inode (through its /proc name). A node watched
// for its name also has its parent folder watched, because a folder held open reports no
// removal of itself. One thread reads the events, turns them into B_NODE_MONITOR messages
// under the lock and sends them after letting go of it.
#include <NodeMonitor.h>

#include <AppDefs.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../Attributes.h"
#include "../StorageUtils.h"
#include "../volume/MountTable.h"
#include "NodePaths.h"

using namespace BPrivate;

namespace {

typedef std::pair<dev_t, ino_t> NodeKey;

// A move whose other half has not been read yet waits this long before it counts as a
// removal.
const bigtime_t kMoveWait = 30000;

struct Listener {
	BMessenger target;
	uint32 flags;
};

struct Watched {
	NodeKey key;
	int fd = -1;
	int wd = -1;
	bool isDirectory = false;
	// Where the node was when last seen; the descriptor knows where it is now.
	std::string leaf;
	ino_t parent = 0;
	std::vector<Listener> listeners;
	// Watched nodes in this folder whose removal this folder's events report.
	std::set<NodeKey> namedChildren;
	// With B_WATCH_DIRECTORY: the folder's entries and their inodes.
	std::map<std::string, ino_t> entries;
	struct stat lastStat = {};
	std::map<std::string, std::string> attrs;
	bool statDirty = false;

	uint32 Flags() const
	{
		uint32 flags = 0;
		for (const Listener& listener : listeners)
			flags |= listener.flags;
		return flags;
	}
};

struct Outgoing {
	BMessenger target;
	BMessage message;
};

struct PendingMove {
	uint32 cookie;
	NodeKey from;
	std::string name;
	ino_t node;
	bigtime_t when;
};

int32
device_field(dev_t device)
{
	return (int32)(uint32)device;
}

BMessage
make_message(int32 opcode, dev_t device)
{
	BMessage message(B_NODE_MONITOR);
	message.AddInt32("opcode", opcode);
	message.AddInt32("device", device_field(device));
	return message;
}

bool
same_stat(const struct stat& a, const struct stat& b)
{
	return a.st_mode == b.st_mode && a.st_uid == b.st_uid && a.st_gid == b.st_gid
		&& a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec
		&& a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_nlink == b.st_nlink;
}

void
split(const std::string& path, std::string* folder, std::string* leaf)
{
	size_t slash = path.rfind('/');
	*folder = slash == 0 ? std::string("/") : path.substr(0, slash);
	*leaf = path.substr(slash + 1);
}

std::map<std::string, std::string>
read_attrs(int fd)
{
	std::map<std::string, std::string> attrs;
	std::vector<std::string> names;
	if (list_attrs(fd, &names) != B_OK)
		return attrs;
	for (const std::string& name : names) {
		type_code type;
		std::string data;
		if (get_attr(fd, name.c_str(), &type, &data) == B_OK)
			attrs[name] = std::to_string(type) + ":" + data;
	}
	return attrs;
}

class Monitor {
public:
	static Monitor& Default()
	{
		// Never destroyed: its thread may still be reading when the program exits.
		static Monitor* monitor = new Monitor;
		return *monitor;
	}

	status_t Watch(const node_ref* node, uint32 flags, const BMessenger& target);
	status_t StopAll(const BMessenger& target);

private:
	status_t _Start();
	void _Run();
	status_t _WatchNode(const NodeKey& key, uint32 flags, const BMessenger& target);
	Watched* _Open(const NodeKey& key, const std::string& path, status_t* status);
	void _SetParent(Watched* node);
	void _Refresh(Watched* node);
	void _Release(Watched* node);
	void _Destroy(Watched* node);
	void _Removed(Watched* node, std::vector<Outgoing>* out);
	void _Handle(const struct inotify_event* event, std::vector<Outgoing>* out);
	void _FlushDirty(std::vector<Outgoing>* out);
	void _ExpireMoves(bool all, std::vector<Outgoing>* out);
	void _CheckMounts(std::vector<Outgoing>* out);
	void _Send(std::vector<Outgoing>& out);
	static void _ToListeners(const Watched* node, uint32 flag, const BMessage& message,
		std::vector<Outgoing>* out);

	std::mutex fLock;
	int fInotify = -1;
	int fWake = -1;
	int fMountsFd = -1;
	std::map<NodeKey, Watched*> fNodes;
	std::map<int, Watched*> fByWatch;
	std::vector<BMessenger> fMountListeners;
	std::vector<Mount> fMounts;
	std::deque<PendingMove> fMoves;
	std::vector<NodeKey> fDoomed;
};

status_t
Monitor::_Start()
{
	if (fInotify >= 0)
		return B_OK;
	int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	if (inotify < 0)
		return status_for_last_errno();
	int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
	if (wake < 0) {
		status_t status = status_for_last_errno();
		close(inotify);
		return status;
	}
	fInotify = inotify;
	fWake = wake;
	std::thread([this]() { _Run(); }).detach();
	return B_OK;
}

status_t
Monitor::Watch(const node_ref* node, uint32 flags, const BMessenger& target)
{
	if (!target.IsValid())
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> lock(fLock);
	status_t status = _Start();
	if (status != B_OK)
		return status;

	if (node == NULL) {
		auto found = std::find(fMountListeners.begin(), fMountListeners.end(), target);
		if ((flags & B_WATCH_MOUNT) == 0) {
			if (flags != B_STOP_WATCHING || found == fMountListeners.end())
				return B_BAD_VALUE;
			fMountListeners.erase(found);
			return B_OK;
		}
	}
	if ((flags & B_WATCH_MOUNT) != 0) {
		if (fMountsFd < 0) {
			fMountsFd = open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
			read_mounts(&fMounts);
			uint64 one = 1;
			(void)!write(fWake, &one, sizeof(one));
		}
		if (std::find(fMountListeners.begin(), fMountListeners.end(), target)
			== fMountListeners.end())
			fMountListeners.push_back(target);
	}
	if (node == NULL)
		return B_OK;
	return _WatchNode(NodeKey(node->device, node->node), flags & B_WATCH_ALL, target);
}

status_t
Monitor::_WatchNode(const NodeKey& key, uint32 flags, const BMessenger& target)
{
	auto found = fNodes.find(key);
	Watched* node = found != fNodes.end() ? found->second : NULL;
	if (node == NULL) {
		if (flags == 0)
			return B_BAD_VALUE;
		std::string path;
		status_t status = find_node_path(key.first, key.second, &path);
		if (status != B_OK)
			return status;
		node = _Open(key, path, &status);
		if (node == NULL)
			return status;
	}

	uint32 before = node->Flags();
	auto listener = node->listeners.begin();
	while (listener != node->listeners.end() && listener->target != target)
		listener++;
	if (flags == 0) {
		if (listener == node->listeners.end())
			return B_BAD_VALUE;
		node->listeners.erase(listener);
	} else if (listener == node->listeners.end())
		node->listeners.push_back({target, flags});
	else
		listener->flags = flags;

	uint32 now = node->Flags();
	if ((now & B_WATCH_DIRECTORY) && !(before & B_WATCH_DIRECTORY) && node->isDirectory) {
		std::string path;
		node->entries.clear();
		if (path_for_fd(node->fd, &path) == B_OK) {
			if (DIR* dir = opendir(path.c_str())) {
				while (struct dirent* item = readdir(dir)) {
					if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
						continue;
					node->entries[item->d_name] = item->d_ino;
					remember_node_path(key.first, item->d_ino, join_path(path, item->d_name));
				}
				closedir(dir);
			}
		}
	}
	if ((now & B_WATCH_STAT) && !(before & B_WATCH_STAT))
		fstat(node->fd, &node->lastStat);
	if ((now & B_WATCH_ATTR) && !(before & B_WATCH_ATTR))
		node->attrs = read_attrs(node->fd);
	if ((now & B_WATCH_NAME) && !(before & B_WATCH_NAME))
		_SetParent(node);
	_Refresh(node);
	_Release(node);
	return B_OK;
}

Watched*
Monitor::_Open(const NodeKey& key, const std::string& path, status_t* status)
{
	int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
	struct stat st;
	if (fd < 0 || fstat(fd, &st) != 0) {
		*status = status_for_last_errno();
		if (fd >= 0)
			close(fd);
		return NULL;
	}
	if (st.st_dev != key.first || st.st_ino != key.second) {
		close(fd);
		*status = B_ENTRY_NOT_FOUND;
		return NULL;
	}
	Watched* node = new Watched;
	node->key = key;
	node->fd = fd;
	node->isDirectory = S_ISDIR(st.st_mode);
	node->lastStat = st;
	std::string folder;
	split(path, &folder, &node->leaf);
	struct stat parent;
	if (path != "/" && stat(folder.c_str(), &parent) == 0)
		node->parent = parent.st_ino;
	fNodes[key] = node;
	remember_node_path(key.first, key.second, path);
	return node;
}

// Puts the node among its folder's named children, watching the folder for removals.
void
Monitor::_SetParent(Watched* node)
{
	std::string path, folder, leaf;
	if (path_for_fd(node->fd, &path) != B_OK || path == "/")
		return;
	split(path, &folder, &leaf);
	struct stat st;
	if (stat(folder.c_str(), &st) != 0)
		return;
	NodeKey parentKey(st.st_dev, st.st_ino);
	Watched* parent = NULL;
	auto found = fNodes.find(parentKey);
	if (found != fNodes.end())
		parent = found->second;
	else {
		status_t status;
		parent = _Open(parentKey, folder, &status);
		if (parent == NULL)
			return;
	}
	parent->namedChildren.insert(node->key);
	node->parent = st.st_ino;
	node->leaf = leaf;
	_Refresh(parent);
}

// Asks inotify for what the listeners and named children need now.
void
Monitor::_Refresh(Watched* node)
{
	uint32 flags = node->Flags();
	uint32 mask = IN_MOVE_SELF | IN_DELETE_SELF;
	if (flags & B_WATCH_NAME)
		mask |= IN_ATTRIB;
	if (flags & B_WATCH_STAT)
		mask |= IN_ATTRIB | IN_MODIFY;
	if (flags & B_WATCH_ATTR)
		mask |= IN_ATTRIB;
	if ((flags & B_WATCH_DIRECTORY) && node->isDirectory)
		mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
	if (!node->namedChildren.empty())
		mask |= IN_DELETE;
	char procPath[64];
	snprintf(procPath, sizeof(procPath), "/proc/self/fd/%d", node->fd);
	int wd = inotify_add_watch(fInotify, procPath, mask);
	if (wd >= 0 && wd != node->wd) {
		if (node->wd >= 0)
			fByWatch.erase(node->wd);
		node->wd = wd;
		fByWatch[wd] = node;
	}
}

// Drops a node nobody needs any more, and so on up its folders.
void
Monitor::_Release(Watched* node)
{
	if (!node->listeners.empty() || !node->namedChildren.empty())
		return;
	_Destroy(node);
}

void
Monitor::_Destroy(Watched* node)
{
	fNodes.erase(node->key);
	if (node->wd >= 0) {
		fByWatch.erase(node->wd);
		inotify_rm_watch(fInotify, node->wd);
	}
	close(node->fd);
	NodeKey parentKey(node->key.first, node->parent);
	auto parent = fNodes.find(parentKey);
	if (parent != fNodes.end() && parent->second->namedChildren.erase(node->key) > 0) {
		Watched* folder = parent->second;
		if (folder->listeners.empty() && folder->namedChildren.empty())
			_Destroy(folder);
		else
			_Refresh(folder);
	}
	for (const NodeKey& child : node->namedChildren) {
		auto it = fNodes.find(child);
		if (it != fNodes.end())
			it->second->parent = 0;
	}
	delete node;
}

void
Monitor::_ToListeners(const Watched* node, uint32 flag, const BMessage& message,
	std::vector<Outgoing>* out)
{
	for (const Listener& listener : node->listeners) {
		if (listener.flags & flag)
			out->push_back({listener.target, message});
	}
}

void
Monitor::_Removed(Watched* node, std::vector<Outgoing>* out)
{
	if (std::find(fDoomed.begin(), fDoomed.end(), node->key) != fDoomed.end())
		return;
	BMessage message = make_message(B_ENTRY_REMOVED, node->key.first);
	message.AddInt64("directory", node->parent);
	message.AddInt64("node", node->key.second);
	message.AddString("name", node->leaf.c_str());
	_ToListeners(node, B_WATCH_NAME, message, out);
	fDoomed.push_back(node->key);
}

void
Monitor::_Handle(const struct inotify_event* event, std::vector<Outgoing>* out)
{
	auto found = fByWatch.find(event->wd);
	if (found == fByWatch.end())
		return;
	Watched* node = found->second;
	const NodeKey& key = node->key;
	const char* name = event->len > 0 ? event->name : "";
	bool directoryWatched = (node->Flags() & B_WATCH_DIRECTORY) != 0;
	uint32 mask = event->mask;

	if (mask & IN_IGNORED) {
		// The kernel dropped the watch: the node is gone.
		fByWatch.erase(node->wd);
		node->wd = -1;
		_Removed(node, out);
		return;
	}
	if ((mask & IN_CREATE) && directoryWatched) {
		std::string folder;
		ino_t inode = 0;
		struct stat st;
		if (path_for_fd(node->fd, &folder) == B_OK) {
			std::string path = join_path(folder, name);
			if (lstat(path.c_str(), &st) == 0) {
				inode = st.st_ino;
				remember_node_path(st.st_dev, inode, path);
			}
		}
		node->entries[name] = inode;
		BMessage message = make_message(B_ENTRY_CREATED, key.first);
		message.AddString("name", name);
		message.AddInt64("directory", key.second);
		message.AddInt64("node", inode);
		_ToListeners(node, B_WATCH_DIRECTORY, message, out);
	}
	if (mask & IN_DELETE) {
		if (directoryWatched) {
			ino_t inode = node->entries.count(name) ? node->entries[name] : 0;
			node->entries.erase(name);
			BMessage message = make_message(B_ENTRY_REMOVED, key.first);
			message.AddInt64("directory", key.second);
			message.AddInt64("node", inode);
			message.AddString("name", name);
			_ToListeners(node, B_WATCH_DIRECTORY, message, out);
		}
		for (const NodeKey& childKey : node->namedChildren) {
			auto child = fNodes.find(childKey);
			struct stat st;
			if (child != fNodes.end() && child->second->leaf == name
				&& fstat(child->second->fd, &st) == 0 && st.st_nlink == 0)
				_Removed(child->second, out);
		}
	}
	if ((mask & IN_MOVED_FROM) && directoryWatched) {
		ino_t inode = node->entries.count(name) ? node->entries[name] : 0;
		node->entries.erase(name);
		fMoves.push_back({event->cookie, key, name, inode, system_time()});
	}
	if ((mask & IN_MOVED_TO) && directoryWatched) {
		std::string folder;
		ino_t inode = 0;
		struct stat st;
		if (path_for_fd(node->fd, &folder) == B_OK) {
			std::string path = join_path(folder, name);
			if (lstat(path.c_str(), &st) == 0) {
				inode = st.st_ino;
				remember_node_path(st.st_dev, inode, path);
			}
		}
		node->entries[name] = inode;
		auto move = fMoves.begin();
		while (move != fMoves.end() && move->cookie != event->cookie)
			move++;
		if (move != fMoves.end()) {
			BMessage message = make_message(B_ENTRY_MOVED, key.first);
			message.AddString("name", name);
			message.AddInt64("from directory", move->from.second);
			message.AddInt64("to directory", key.second);
			message.AddInt64("node", inode != 0 ? inode : move->node);
			std::vector<Outgoing> both;
			auto from = fNodes.find(move->from);
			if (from != fNodes.end() && from->second != node)
				_ToListeners(from->second, B_WATCH_DIRECTORY, message, &both);
			_ToListeners(node, B_WATCH_DIRECTORY, message, &both);
			// A target watching both folders hears of the move once.
			std::set<BMessenger> told;
			for (Outgoing& outgoing : both) {
				if (told.insert(outgoing.target).second)
					out->push_back(outgoing);
			}
			fMoves.erase(move);
		} else {
			BMessage message = make_message(B_ENTRY_CREATED, key.first);
			message.AddString("name", name);
			message.AddInt64("directory", key.second);
			message.AddInt64("node", inode);
			_ToListeners(node, B_WATCH_DIRECTORY, message, out);
		}
	}
	if (mask & IN_MOVE_SELF) {
		std::string path, folder, leaf;
		if (path_for_fd(node->fd, &path) == B_OK) {
			split(path, &folder, &leaf);
			struct stat st;
			ino_t newParent = stat(folder.c_str(), &st) == 0 ? st.st_ino : 0;
			if (node->Flags() & B_WATCH_NAME) {
				BMessage message = make_message(B_ENTRY_MOVED, key.first);
				message.AddString("name", leaf.c_str());
				message.AddInt64("from directory", node->parent);
				message.AddInt64("to directory", newParent);
				message.AddInt64("node", key.second);
				_ToListeners(node, B_WATCH_NAME, message, out);
				if (newParent != node->parent) {
					auto old = fNodes.find(NodeKey(key.first, node->parent));
					if (old != fNodes.end()) {
						old->second->namedChildren.erase(key);
						_Refresh(old->second);
						if (old->second->listeners.empty() && old->second->namedChildren.empty())
							fDoomed.push_back(old->first);
					}
					node->parent = 0;
					_SetParent(node);
				}
			}
			node->parent = newParent;
			node->leaf = leaf;
		}
	}
	if (mask & (IN_ATTRIB | IN_MODIFY)) {
		struct stat st;
		if (fstat(node->fd, &st) == 0 && st.st_nlink == 0 && !node->isDirectory)
			_Removed(node, out);
		else
			node->statDirty = true;
	}
	if (mask & IN_DELETE_SELF)
		_Removed(node, out);
}

void
Monitor::_FlushDirty(std::vector<Outgoing>* out)
{
	for (auto& entry : fNodes) {
		Watched* node = entry.second;
		if (!node->statDirty)
			continue;
		node->statDirty = false;
		uint32 flags = node->Flags();
		struct stat st;
		if (fstat(node->fd, &st) != 0)
			continue;
		if ((flags & B_WATCH_STAT) && !same_stat(st, node->lastStat)) {
			BMessage message = make_message(B_STAT_CHANGED, node->key.first);
			message.AddInt64("node", node->key.second);
			_ToListeners(node, B_WATCH_STAT, message, out);
		}
		node->lastStat = st;
		if (flags & B_WATCH_ATTR) {
			std::map<std::string, std::string> attrs = read_attrs(node->fd);
			std::set<std::string> changed;
			for (const auto& attr : attrs) {
				auto old = node->attrs.find(attr.first);
				if (old == node->attrs.end() || old->second != attr.second)
					changed.insert(attr.first);
			}
			for (const auto& attr : node->attrs) {
				if (attrs.count(attr.first) == 0)
					changed.insert(attr.first);
			}
			for (const std::string& name : changed) {
				BMessage message = make_message(B_ATTR_CHANGED, node->key.first);
				message.AddInt64("node", node->key.second);
				message.AddString("attr", name.c_str());
				_ToListeners(node, B_WATCH_ATTR, message, out);
			}
			node->attrs.swap(attrs);
		}
	}
}

void
Monitor::_ExpireMoves(bool all, std::vector<Outgoing>* out)
{
	bigtime_t now = system_time();
	while (!fMoves.empty() && (all || now - fMoves.front().when >= kMoveWait)) {
		PendingMove move = fMoves.front();
		fMoves.pop_front();
		auto from = fNodes.find(move.from);
		if (from == fNodes.end())
			continue;
		BMessage message = make_message(B_ENTRY_REMOVED, move.from.first);
		message.AddInt64("directory", move.from.second);
		message.AddInt64("node", move.node);
		message.AddString("name", move.name.c_str());
		_ToListeners(from->second, B_WATCH_DIRECTORY, message, out);
	}
}

void
Monitor::_CheckMounts(std::vector<Outgoing>* out)
{
	std::vector<Mount> mounts;
	if (read_mounts(&mounts) != B_OK)
		return;
	std::set<dev_t> before, after;
	for (const Mount& mount : fMounts)
		before.insert(mount.device);
	for (const Mount& mount : mounts) {
		after.insert(mount.device);
		if (before.count(mount.device))
			continue;
		BMessage message = make_message(B_DEVICE_MOUNTED, 0);
		message.AddInt32("new device", device_field(mount.device));
		std::string folder, leaf;
		split(mount.mountPoint, &folder, &leaf);
		struct stat st;
		message.ReplaceInt32("device",
			device_field(stat(folder.c_str(), &st) == 0 ? st.st_dev : 0));
		for (const BMessenger& target : fMountListeners)
			out->push_back({target, message});
	}
	for (const Mount& mount : fMounts) {
		if (after.count(mount.device))
			continue;
		BMessage message = make_message(B_DEVICE_UNMOUNTED, mount.device);
		for (const BMessenger& target : fMountListeners)
			out->push_back({target, message});
	}
	fMounts.swap(mounts);
}

void
Monitor::_Send(std::vector<Outgoing>& out)
{
	std::vector<BMessenger> gone;
	for (Outgoing& outgoing : out) {
		if (outgoing.target.SendMessage(&outgoing.message) == B_BAD_PORT_ID)
			gone.push_back(outgoing.target);
	}
	out.clear();
	for (const BMessenger& target : gone)
		StopAll(target);
}

void
Monitor::_Run()
{
	pthread_setname_np(pthread_self(), "node monitor");
	alignas(struct inotify_event) char buffer[16384];
	std::vector<Outgoing> out;
	for (;;) {
		struct pollfd fds[3] = {{fInotify, POLLIN, 0}, {fWake, POLLIN, 0}, {-1, POLLPRI, 0}};
		int timeout = -1;
		{
			std::lock_guard<std::mutex> lock(fLock);
			fds[2].fd = fMountsFd;
			if (!fMoves.empty())
				timeout = kMoveWait / 1000 + 1;
		}
		int ready = poll(fds, 3, timeout);
		if (ready < 0 && errno != EINTR)
			return;
		if (fds[1].revents & POLLIN) {
			uint64 count;
			(void)!read(fWake, &count, sizeof(count));
		}
		{
			std::lock_guard<std::mutex> lock(fLock);
			if (fds[0].revents & POLLIN) {
				for (;;) {
					ssize_t length = read(fInotify, buffer, sizeof(buffer));
					if (length <= 0)
						break;
					for (char* position = buffer; position < buffer + length;) {
						const struct inotify_event* event = (const struct inotify_event*)position;
						_Handle(event, &out);
						position += sizeof(struct inotify_event) + event->len;
					}
				}
				_FlushDirty(&out);
			}
			_ExpireMoves(false, &out);
			if (fds[2].fd >= 0 && (fds[2].revents & (POLLPRI | POLLERR)))
				_CheckMounts(&out);
			std::vector<NodeKey> doomed;
			doomed.swap(fDoomed);
			for (const NodeKey& key : doomed) {
				auto found = fNodes.find(key);
				if (found == fNodes.end())
					continue;
				Watched* node = found->second;
				node->listeners.clear();
				node->namedChildren.clear();
				_Destroy(node);
			}
		}
		_Send(out);
	}
}

status_t
Monitor::StopAll(const BMessenger& target)
{
	std::lock_guard<std::mutex> lock(fLock);
	bool found = false;
	auto mount = std::find(fMountListeners.begin(), fMountListeners.end(), target);
	if (mount != fMountListeners.end()) {
		fMountListeners.erase(mount);
		found = true;
	}
	for (auto& entry : fNodes) {
		Watched* node = entry.second;
		size_t before = node->listeners.size();
		node->listeners.erase(std::remove_if(node->listeners.begin(), node->listeners.end(),
								  [&](const Listener& l) { return l.target == target; }),
			node->listeners.end());
		if (node->listeners.size() != before)
			found = true;
	}
	// Release after the scan: releasing may free folders further down the list.
	for (auto& entry : std::map<NodeKey, Watched*>(fNodes)) {
		auto current = fNodes.find(entry.first);
		if (current == fNodes.end())
			continue;
		Watched* node = current->second;
		if (node->listeners.empty() && node->namedChildren.empty())
			_Destroy(node);
		else
			_Refresh(node);
	}
	return found ? B_OK : B_BAD_VALUE;
}

} // namespace

status_t
watch_node(const node_ref* node, uint32 flags, BMessenger target)
{
	return Monitor::Default().Watch(node, flags, target);
}

status_t
watch_node(const node_ref* node, uint32 flags, const BHandler* handler, const BLooper* looper)
{
	BMessenger target(handler, looper);
	return Monitor::Default().Watch(node, flags, target);
}

status_t
stop_watching(BMessenger target)
{
	return Monitor::Default().StopAll(target);
}

status_t
stop_watching(const BHandler* handler, const BLooper* looper)
{
	return Monitor::Default().StopAll(BMessenger(handler, looper));
}
