// entry_ref names a file by its folder and leaf name; BEntry is a location in the file system.
#ifndef _ENTRY_H
#define _ENTRY_H

#include <Statable.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BDirectory;
class BPath;

struct entry_ref {
	entry_ref();
	entry_ref(dev_t device, ino_t directory, const char* name);
	entry_ref(const entry_ref& other);
	~entry_ref();

	status_t set_name(const char* name);

	// On Linux a ref keeps its folder as an absolute path; device and directory are the
	// folder's device and inode where they could be read (0 otherwise).
	status_t set_directory_path(const char* absolutePath);
	const char* directory_path() const { return fDirectoryPath; }

	bool operator==(const entry_ref& other) const;
	bool operator!=(const entry_ref& other) const;
	entry_ref& operator=(const entry_ref& other);

	dev_t device;
	ino_t directory;
	char* name;

private:
	char* fDirectoryPath;
};

// A location: a folder and a leaf name. The folder must exist; the leaf need not.
class BEntry : public BStatable {
public:
	BEntry();
	BEntry(const char* path, bool traverse = false);
	BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const BDirectory* dir, const char* path, bool traverse = false);
	BEntry(const BEntry& other);
	virtual ~BEntry();

	status_t InitCheck() const;
	bool Exists() const;

	// With traverse, a symbolic link is replaced by what it points to.
	status_t SetTo(const char* path, bool traverse = false);
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	status_t SetTo(const BDirectory* dir, const char* path, bool traverse = false);
	void Unset();

	// The entry itself: a symbolic link is not followed.
	virtual status_t GetStat(struct stat* st) const;

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	// B_ENTRY_NOT_FOUND for the root folder, which has no parent.
	status_t GetParent(BEntry* entry) const;
	status_t GetParent(BDirectory* dir) const;
	// buffer holds at least B_FILE_NAME_LENGTH bytes.
	status_t GetName(char* buffer) const;

	// path is a new leaf in the same folder, or a relative or absolute path. Without clobber
	// an existing entry there gives B_FILE_EXISTS.
	status_t Rename(const char* path, bool clobber = false);
	status_t MoveTo(BDirectory* dir, const char* path = NULL, bool clobber = false);
	// Removes the file, link or (empty) folder.
	status_t Remove();

	bool operator==(const BEntry& other) const;
	bool operator!=(const BEntry& other) const;
	BEntry& operator=(const BEntry& other);

protected:
	virtual status_t SetStat(const struct stat& st, uint32 what);

private:
	status_t _SetPath(const char* absolutePath, bool traverse);
	char* _FullPath() const;

	char* fDirectory;
	char* fName;
	status_t fCStatus;
};

// The ref of the entry at path; the entry need not exist, its folder must.
status_t get_ref_for_path(const char* path, entry_ref* ref);
bool operator<(const entry_ref& a, const entry_ref& b);

#endif // _ENTRY_H
