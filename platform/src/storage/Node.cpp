#include <Node.h>

#include <Directory.h>
#include <Entry.h>
#include <String.h>
#include <TypeConstants.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include "Attributes.h"
#include "StorageUtils.h"

using namespace BPrivate;

BNode::BNode()
	: fFd(-1), fCStatus(B_NO_INIT), fAttrNames(NULL), fAttrNamesLength(0), fAttrNamesPos(0)
{
}

BNode::BNode(const entry_ref* ref)
	: BNode()
{
	SetTo(ref);
}

BNode::BNode(const BEntry* entry)
	: BNode()
{
	SetTo(entry);
}

BNode::BNode(const char* path)
	: BNode()
{
	SetTo(path);
}

BNode::BNode(const BDirectory* dir, const char* path)
	: BNode()
{
	SetTo(dir, path);
}

BNode::BNode(const BNode& other)
	: BStatable(), fFd(-1), fCStatus(B_NO_INIT), fAttrNames(NULL), fAttrNamesLength(0),
	  fAttrNamesPos(0)
{
	*this = other;
}

BNode::~BNode()
{
	Unset();
}

status_t
BNode::InitCheck() const
{
	return fCStatus;
}

void
BNode::_SetFd(int fd, status_t status)
{
	Unset();
	fFd = fd;
	fCStatus = status;
}

status_t
BNode::_SetTo(const char* path, int flags, mode_t mode)
{
	Unset();
	std::string clean;
	status_t status = normalize_path(path, &clean);
	if (status != B_OK)
		return fCStatus = status;
	int fd = open_retry(clean.c_str(), flags, mode);
	if (fd < 0 && errno == EACCES && (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT)) {
		// A node we may not read is still a node: its attributes and stat stay reachable.
		fd = open_retry(clean.c_str(), O_PATH | (flags & O_DIRECTORY));
	}
	if (fd < 0)
		return fCStatus = status_for_last_errno();
	_SetFd(fd, B_OK);
	return B_OK;
}

status_t
BNode::SetTo(const entry_ref* ref)
{
	std::string path;
	status_t status = path_for_ref(ref, &path);
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return _SetTo(path.c_str(), O_RDONLY);
}

status_t
BNode::SetTo(const BEntry* entry)
{
	entry_ref ref;
	status_t status = entry != NULL ? entry->GetRef(&ref) : B_BAD_VALUE;
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return SetTo(&ref);
}

status_t
BNode::SetTo(const char* path)
{
	return _SetTo(path, O_RDONLY);
}

status_t
BNode::SetTo(const BDirectory* dir, const char* path)
{
	BEntry entry(dir, path);
	if (entry.InitCheck() != B_OK) {
		Unset();
		return fCStatus = entry.InitCheck();
	}
	return SetTo(&entry);
}

void
BNode::Unset()
{
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	fCStatus = B_NO_INIT;
	_ClearAttrList();
}

status_t
BNode::Lock()
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (flock(fFd, LOCK_EX | LOCK_NB) != 0)
		return errno == EWOULDBLOCK ? B_BUSY : status_for_last_errno();
	return B_OK;
}

status_t
BNode::Unlock()
{
	if (fCStatus != B_OK)
		return fCStatus;
	return flock(fFd, LOCK_UN) == 0 ? B_OK : status_for_last_errno();
}

status_t
BNode::Sync()
{
	if (fCStatus != B_OK)
		return fCStatus;
	return fsync(fFd) == 0 ? B_OK : status_for_last_errno();
}

status_t
BNode::GetStat(struct stat* st) const
{
	if (st == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	return fstat(fFd, st) == 0 ? B_OK : status_for_last_errno();
}

status_t
BNode::SetStat(const struct stat& st, uint32 what)
{
	if (fCStatus != B_OK)
		return fCStatus;
	int result = 0;
	if (what & B_STAT_SET_MODE) {
		result = fchmod(fFd, st.st_mode & 07777);
		if (result != 0 && errno == EBADF) {
			// Descriptors opened only for their path take the call through /proc.
			std::string path = "/proc/self/fd/" + std::to_string(fFd);
			result = chmod(path.c_str(), st.st_mode & 07777);
		}
	} else if (what & (B_STAT_SET_UID | B_STAT_SET_GID)) {
		result = fchown(fFd, (what & B_STAT_SET_UID) ? st.st_uid : (uid_t)-1,
			(what & B_STAT_SET_GID) ? st.st_gid : (gid_t)-1);
	} else if (what & (B_STAT_SET_MTIME | B_STAT_SET_ATIME)) {
		struct timespec times[2];
		times[0].tv_sec = st.st_atime;
		times[0].tv_nsec = (what & B_STAT_SET_ATIME) ? 0 : UTIME_OMIT;
		times[1].tv_sec = st.st_mtime;
		times[1].tv_nsec = (what & B_STAT_SET_MTIME) ? 0 : UTIME_OMIT;
		result = futimens(fFd, times);
	}
	return result == 0 ? B_OK : status_for_last_errno();
}

ssize_t
BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
	size_t length)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	return write_attr(fFd, name, type, offset, buffer, length);
}

ssize_t
BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer, size_t length) const
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	return read_attr(fFd, name, offset, buffer, length);
}

status_t
BNode::RemoveAttr(const char* name)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	return remove_attr(fFd, name);
}

status_t
BNode::RenameAttr(const char* oldName, const char* newName)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	if (oldName == NULL || newName == NULL)
		return B_BAD_VALUE;
	type_code type;
	std::string data;
	status_t status = get_attr(fFd, oldName, &type, &data);
	if (status != B_OK)
		return status;
	if (strcmp(oldName, "BEOS:TYPE") == 0 && !data.empty())
		data.pop_back();
	ssize_t written = write_attr(fFd, newName, type, 0, data.data(), data.size());
	if (written < 0)
		return (status_t)written;
	return remove_attr(fFd, oldName);
}

status_t
BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	return stat_attr(fFd, name, info);
}

void
BNode::_ClearAttrList()
{
	free(fAttrNames);
	fAttrNames = NULL;
	fAttrNamesLength = 0;
	fAttrNamesPos = 0;
}

status_t
BNode::GetNextAttrName(char* buffer)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	if (fAttrNames == NULL) {
		// The names are read once per pass, so that writing attributes while walking them
		// neither repeats nor skips any of those that were there.
		std::vector<std::string> names;
		status_t status = list_attrs(fFd, &names);
		if (status != B_OK)
			return status;
		std::string joined;
		for (const std::string& name : names) {
			joined += name;
			joined += '\0';
		}
		fAttrNames = (char*)malloc(joined.size() + 1);
		if (fAttrNames == NULL)
			return B_NO_MEMORY;
		memcpy(fAttrNames, joined.data(), joined.size());
		fAttrNamesLength = joined.size();
		fAttrNamesPos = 0;
	}
	if (fAttrNamesPos >= fAttrNamesLength)
		return B_ENTRY_NOT_FOUND;
	const char* name = fAttrNames + fAttrNamesPos;
	size_t length = strlen(name);
	fAttrNamesPos += length + 1;
	strncpy(buffer, name, B_ATTR_NAME_LENGTH - 1);
	buffer[B_ATTR_NAME_LENGTH - 1] = '\0';
	return B_OK;
}

status_t
BNode::RewindAttrs()
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	_ClearAttrList();
	return B_OK;
}

status_t
BNode::WriteAttrString(const char* name, const BString* data)
{
	if (data == NULL)
		return B_BAD_VALUE;
	ssize_t written = WriteAttr(name, B_STRING_TYPE, 0, data->String(), data->Length() + 1);
	return written < 0 ? (status_t)written : B_OK;
}

status_t
BNode::ReadAttrString(const char* name, BString* result) const
{
	if (result == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	type_code type;
	std::string data;
	status_t status = get_attr(fFd, name, &type, &data);
	if (status != B_OK)
		return status;
	result->SetTo(data.c_str());
	return B_OK;
}

int
BNode::Dup()
{
	if (fCStatus != B_OK)
		return -1;
	return fcntl(fFd, F_DUPFD_CLOEXEC, 0);
}

bool
BNode::operator==(const BNode& other) const
{
	if (fCStatus != B_OK || other.fCStatus != B_OK)
		return fCStatus != B_OK && other.fCStatus != B_OK;
	node_ref a, b;
	return GetNodeRef(&a) == B_OK && other.GetNodeRef(&b) == B_OK && a == b;
}

bool
BNode::operator!=(const BNode& other) const
{
	return !(*this == other);
}

BNode&
BNode::operator=(const BNode& other)
{
	if (this == &other)
		return *this;
	Unset();
	if (other.fCStatus == B_OK) {
		int fd = fcntl(other.fFd, F_DUPFD_CLOEXEC, 0);
		if (fd < 0)
			fCStatus = status_for_last_errno();
		else
			_SetFd(fd, B_OK);
	} else {
		fCStatus = other.fCStatus;
	}
	return *this;
}
