#include <File.h>

#include <Directory.h>
#include <Entry.h>

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "StorageUtils.h"

using namespace BPrivate;

namespace {

const uint32 kKnownModes = O_ACCMODE | O_CREAT | O_TRUNC | O_EXCL | O_APPEND;

} // namespace

BFile::BFile()
	: fMode(0)
{
}

BFile::BFile(const entry_ref* ref, uint32 openMode)
	: fMode(0)
{
	SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode)
	: fMode(0)
{
	SetTo(entry, openMode);
}

BFile::BFile(const char* path, uint32 openMode)
	: fMode(0)
{
	SetTo(path, openMode);
}

BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode)
	: fMode(0)
{
	SetTo(dir, path, openMode);
}

BFile::BFile(const BFile& other)
	: BNode(), BPositionIO(), fMode(0)
{
	*this = other;
}

BFile::~BFile()
{
}

status_t
BFile::SetTo(const char* path, uint32 openMode)
{
	fMode = 0;
	if ((openMode & ~kKnownModes) != 0 || (openMode & O_ACCMODE) == O_ACCMODE) {
		Unset();
		return fCStatus = B_BAD_VALUE;
	}
	// New files get 0666 less the umask, as every other program's files do.
	status_t status = _SetTo(path, (int)openMode, 0666);
	if (status != B_OK)
		return status;
	struct stat st;
	if (fstat(fFd, &st) != 0) {
		status = status_for_last_errno();
		Unset();
		return fCStatus = status;
	}
	if (S_ISDIR(st.st_mode)) {
		Unset();
		return fCStatus = B_IS_A_DIRECTORY;
	}
	if ((fcntl(fFd, F_GETFL) & O_PATH) != 0) {
		// An unreadable file is no file to read.
		Unset();
		return fCStatus = B_PERMISSION_DENIED;
	}
	fMode = openMode;
	return B_OK;
}

status_t
BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	std::string path;
	status_t status = path_for_ref(ref, &path);
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return SetTo(path.c_str(), openMode);
}

status_t
BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	entry_ref ref;
	status_t status = entry != NULL ? entry->GetRef(&ref) : B_BAD_VALUE;
	if (status != B_OK) {
		Unset();
		return fCStatus = status;
	}
	return SetTo(&ref, openMode);
}

status_t
BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
	BEntry entry(dir, path);
	if (entry.InitCheck() != B_OK) {
		Unset();
		return fCStatus = entry.InitCheck();
	}
	return SetTo(&entry, openMode);
}

void
BFile::Unset()
{
	BNode::Unset();
	fMode = 0;
}

bool
BFile::IsReadable() const
{
	return fCStatus == B_OK && ((fMode & O_ACCMODE) == O_RDONLY || (fMode & O_ACCMODE) == O_RDWR);
}

bool
BFile::IsWritable() const
{
	return fCStatus == B_OK && ((fMode & O_ACCMODE) == O_WRONLY || (fMode & O_ACCMODE) == O_RDWR);
}

ssize_t
BFile::Read(void* buffer, size_t size)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	ssize_t result;
	do {
		result = read(fFd, buffer, size);
	} while (result < 0 && errno == EINTR);
	return result < 0 ? status_for_last_errno() : result;
}

ssize_t
BFile::Write(const void* buffer, size_t size)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	ssize_t result;
	do {
		result = write(fFd, buffer, size);
	} while (result < 0 && errno == EINTR);
	return result < 0 ? status_for_last_errno() : result;
}

ssize_t
BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	if (position < 0)
		return B_BAD_VALUE;
	ssize_t result;
	do {
		result = pread(fFd, buffer, size, position);
	} while (result < 0 && errno == EINTR);
	return result < 0 ? status_for_last_errno() : result;
}

ssize_t
BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	if (position < 0)
		return B_BAD_VALUE;
	ssize_t result;
	do {
		result = pwrite(fFd, buffer, size, position);
	} while (result < 0 && errno == EINTR);
	return result < 0 ? status_for_last_errno() : result;
}

off_t
BFile::Seek(off_t position, uint32 seekMode)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
		return B_BAD_VALUE;
	off_t result = lseek(fFd, position, (int)seekMode);
	return result < 0 ? status_for_last_errno() : result;
}

off_t
BFile::Position() const
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	off_t result = lseek(fFd, 0, SEEK_CUR);
	return result < 0 ? status_for_last_errno() : result;
}

status_t
BFile::GetSize(off_t* size) const
{
	return BNode::GetSize(size);
}

status_t
BFile::SetSize(off_t size)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	if (size < 0)
		return B_BAD_VALUE;
	if (!IsWritable())
		return B_PERMISSION_DENIED;
	return ftruncate(fFd, size) == 0 ? B_OK : status_for_last_errno();
}

BFile&
BFile::operator=(const BFile& other)
{
	if (this == &other)
		return *this;
	Unset();
	if (other.fCStatus != B_OK) {
		fCStatus = other.fCStatus;
		return *this;
	}
	// A copy is an independent opening, with its own position, of the same file.
	std::string path = "/proc/self/fd/" + std::to_string(other.fFd);
	int fd = open_retry(path.c_str(), (int)(other.fMode & (O_ACCMODE | O_APPEND)));
	if (fd < 0) {
		fCStatus = status_for_last_errno();
		return *this;
	}
	_SetFd(fd, B_OK);
	fMode = other.fMode & (O_ACCMODE | O_APPEND);
	return *this;
}
