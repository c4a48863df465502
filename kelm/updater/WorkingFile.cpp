#include "updater/WorkingFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

WorkingFile::WorkingFile(const char* stem) : fKnown(false), fDevice(0), fInode(0), fFd(-1)
{
	// The kernel's id of the thread: the platform numbers its threads per process, and two
	// processes checking at once must not meet at one name.
	fPath = std::string(stem) + std::to_string((long)syscall(SYS_gettid));
}

WorkingFile::~WorkingFile()
{
	if (fFd >= 0)
		close(fFd);
}

bool WorkingFile::_IsOurs(const struct stat& st) const
{
	return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

bool WorkingFile::Clear()
{
	struct stat st;
	if (lstat(fPath.c_str(), &st) != 0)
		return errno == ENOENT;
	if (!_IsOurs(st)) {
		printf("%s is not ours: not OK\n", fPath.c_str());
		return false;
	}
	// In the sticky temporary folder nobody else can swap a file of ours for another.
	return unlink(fPath.c_str()) == 0 || errno == ENOENT;
}

int WorkingFile::Create(mode_t mode)
{
	int fd = open(fPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
	if (fd < 0) {
		printf("creating %s: not OK\n", fPath.c_str());
		return -1;
	}
	struct stat st;
	if (fstat(fd, &st) == 0) {
		fKnown = true;
		fDevice = st.st_dev;
		fInode = st.st_ino;
	}
	return fd;
}

int WorkingFile::OpenMade()
{
	int fd = open(fPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
	struct stat st;
	if (fd < 0 || fstat(fd, &st) != 0 || !_IsOurs(st)) {
		printf("%s is not the file the download made: not OK\n", fPath.c_str());
		if (fd >= 0)
			close(fd);
		return -1;
	}
	fKnown = true;
	fDevice = st.st_dev;
	fInode = st.st_ino;
	if (fFd >= 0)
		close(fFd);
	fFd = fd;
	return fd;
}

void WorkingFile::Remove()
{
	struct stat st;
	if (lstat(fPath.c_str(), &st) != 0)
		return;
	if (fKnown ? st.st_dev == fDevice && st.st_ino == fInode : _IsOurs(st))
		unlink(fPath.c_str());
}
