// BStatable: what BEntry and BNode share, the stat() of the thing they refer to.
#ifndef _STATABLE_H
#define _STATABLE_H

#include <StorageDefs.h>
#include <SupportDefs.h>

#include <sys/stat.h>
#include <time.h>

class BVolume;

struct node_ref {
	node_ref() : device(0), node(0) {}
	node_ref(dev_t device, ino_t node) : device(device), node(node) {}
	bool operator==(const node_ref& other) const
	{
		return device == other.device && node == other.node;
	}
	bool operator!=(const node_ref& other) const { return !(*this == other); }

	dev_t device;
	ino_t node;
};

class BStatable {
public:
	virtual ~BStatable();

	virtual status_t GetStat(struct stat* st) const = 0;

	bool IsFile() const;
	bool IsDirectory() const;
	bool IsSymLink() const;

	status_t GetNodeRef(node_ref* ref) const;
	status_t GetVolume(BVolume* volume) const;
	status_t GetOwner(uid_t* owner) const;
	status_t GetGroup(gid_t* group) const;
	status_t GetPermissions(mode_t* permissions) const;
	status_t GetSize(off_t* size) const;
	status_t GetModificationTime(time_t* mtime) const;
	status_t GetAccessTime(time_t* atime) const;
	// Linux keeps no creation time everywhere; this is the status change time.
	status_t GetCreationTime(time_t* ctime) const;

	status_t SetOwner(uid_t owner);
	status_t SetGroup(gid_t group);
	// Only the permission bits (07777) are taken.
	status_t SetPermissions(mode_t permissions);
	status_t SetModificationTime(time_t mtime);
	status_t SetAccessTime(time_t atime);

protected:
	enum {
		B_STAT_SET_MODE = 0x01,
		B_STAT_SET_UID = 0x02,
		B_STAT_SET_GID = 0x04,
		B_STAT_SET_MTIME = 0x08,
		B_STAT_SET_ATIME = 0x10,
	};
	// Applies the fields of st named by `what`.
	virtual status_t SetStat(const struct stat& st, uint32 what) = 0;
};

#endif // _STATABLE_H
