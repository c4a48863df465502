// One working file of the update check in the shared temporary folder. Its name is known in
// advance, so someone else may have put a link or a file there first: such a name is refused,
// never followed, and only the file this check made is ever removed.
#ifndef KELM_WORKING_FILE_H
#define KELM_WORKING_FILE_H

#include <sys/types.h>

#include <string>

class WorkingFile
{
public:
	// The name is stem followed by the decimal id of the calling thread.
	explicit WorkingFile(const char* stem);
	~WorkingFile();

	const char* Path() const { return fPath.c_str(); }

	// Makes the name free for a file of ours: a regular file of ours left from an earlier
	// check is removed. False when the name is taken by anything else (a link, a folder,
	// another user's file, a file with other links).
	bool Clear();
	// Creates the file exclusively and gives a descriptor for writing, which the caller
	// closes; -1 on failure.
	int Create(mode_t mode);
	// Opens, for reading, the file that a download made at the name; -1 unless it is a
	// regular file of ours with one link. Remembers it as ours and keeps the descriptor.
	int OpenMade();
	// Removes the file, but only when the name still holds the file that this object made
	// or opened.
	void Remove();

private:
	bool _IsOurs(const struct stat& st) const;

	std::string fPath;
	bool fKnown;
	dev_t fDevice;
	ino_t fInode;
	int fFd;
};

#endif // KELM_WORKING_FILE_H
