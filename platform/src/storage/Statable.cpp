#include <Statable.h>

#include <Entry.h>
#include <Node.h>
#include <Path.h>
#include <Volume.h>

#include <unistd.h>

#include <string>

#include "monitor/NodePaths.h"

BStatable::~BStatable()
{
}

bool
BStatable::IsFile() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISREG(st.st_mode);
}

bool
BStatable::IsDirectory() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISDIR(st.st_mode);
}

bool
BStatable::IsSymLink() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISLNK(st.st_mode);
}

#define STAT_GETTER(method, type, field)                                                          \
	status_t BStatable::method(type* out) const                                                  \
	{                                                                                            \
		if (out == NULL)                                                                         \
			return B_BAD_VALUE;                                                                  \
		struct stat st;                                                                          \
		status_t status = GetStat(&st);                                                          \
		if (status == B_OK)                                                                      \
			*out = (type)st.field;                                                               \
		return status;                                                                           \
	}

STAT_GETTER(GetOwner, uid_t, st_uid)
STAT_GETTER(GetGroup, gid_t, st_gid)
STAT_GETTER(GetSize, off_t, st_size)
STAT_GETTER(GetModificationTime, time_t, st_mtime)
STAT_GETTER(GetAccessTime, time_t, st_atime)
STAT_GETTER(GetCreationTime, time_t, st_ctime)

status_t
BStatable::GetPermissions(mode_t* permissions) const
{
	if (permissions == NULL)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status == B_OK)
		*permissions = st.st_mode & 07777;
	return status;
}

status_t
BStatable::GetNodeRef(node_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status;
	*ref = node_ref(st.st_dev, st.st_ino);
	// A node_ref is often handed on to watch_node(), which must find the node again.
	std::string path;
	if (const BEntry* entry = dynamic_cast<const BEntry*>(this)) {
		BPath entryPath;
		if (entry->GetPath(&entryPath) == B_OK)
			path = entryPath.Path();
	} else if (BNode* node = dynamic_cast<BNode*>(const_cast<BStatable*>(this))) {
		int fd = node->Dup();
		if (fd >= 0) {
			BPrivate::path_for_fd(fd, &path);
			close(fd);
		}
	}
	if (!path.empty())
		BPrivate::remember_node_path(st.st_dev, st.st_ino, path);
	return B_OK;
}

status_t
BStatable::GetVolume(BVolume* volume) const
{
	if (volume == NULL)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status;
	return volume->SetTo(st.st_dev);
}

status_t
BStatable::SetOwner(uid_t owner)
{
	struct stat st = {};
	st.st_uid = owner;
	return SetStat(st, B_STAT_SET_UID);
}

status_t
BStatable::SetGroup(gid_t group)
{
	struct stat st = {};
	st.st_gid = group;
	return SetStat(st, B_STAT_SET_GID);
}

status_t
BStatable::SetPermissions(mode_t permissions)
{
	struct stat st = {};
	st.st_mode = permissions & 07777;
	return SetStat(st, B_STAT_SET_MODE);
}

status_t
BStatable::SetModificationTime(time_t mtime)
{
	struct stat st = {};
	st.st_mtime = mtime;
	return SetStat(st, B_STAT_SET_MTIME);
}

status_t
BStatable::SetAccessTime(time_t atime)
{
	struct stat st = {};
	st.st_atime = atime;
	return SetStat(st, B_STAT_SET_ATIME);
}
