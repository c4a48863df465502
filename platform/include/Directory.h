// BDirectory: an open folder; lists its entries and creates files and folders in it.
#ifndef _DIRECTORY_H
#define _DIRECTORY_H

#include <Entry.h>
#include <EntryList.h>
#include <Node.h>

#include <string>

class BFile;
class BSymLink;

class BDirectory : public BNode, public BEntryList {
public:
	BDirectory();
	BDirectory(const entry_ref* ref);
	BDirectory(const node_ref* ref);
	BDirectory(const BEntry* entry);
	BDirectory(const char* path);
	BDirectory(const BDirectory* dir, const char* path);
	BDirectory(const BDirectory& other);
	virtual ~BDirectory();

	// Anything but a folder gives B_NOT_A_DIRECTORY.
	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const node_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	status_t SetTo(const BDirectory* dir, const char* path);
	void Unset();

	status_t GetEntry(BEntry* entry) const;
	bool IsRootDirectory() const;

	// path is relative to this folder, or absolute.
	status_t FindEntry(const char* path, BEntry* entry, bool traverse = false) const;
	bool Contains(const char* path, int32 nodeFlags = B_ANY_NODE) const;
	bool Contains(const BEntry* entry, int32 nodeFlags = B_ANY_NODE) const;
	status_t GetStatFor(const char* path, struct stat* st) const;

	// Entries in the folder's own order, without "." and ".."; B_ENTRY_NOT_FOUND at the end.
	virtual status_t GetNextEntry(BEntry* entry, bool traverse = false);
	virtual status_t GetNextRef(entry_ref* ref);
	// The same walk, "." and ".." included. A buffer too small for the next record gives
	// B_BUFFER_OVERFLOW, and the record stays next.
	virtual int32 GetNextDirents(struct dirent* buffer, size_t length, int32 count = INT_MAX);
	virtual status_t Rewind();
	virtual int32 CountEntries();
	int32 CountEntries() const;

	status_t CreateFile(const char* path, BFile* file, bool failIfExists = false);
	status_t CreateDirectory(const char* path, BDirectory* dir);
	// A link at path (in this folder) whose contents are linkToPath; B_FILE_EXISTS when
	// something is there already.
	status_t CreateSymLink(const char* path, const char* linkToPath, BSymLink* link);

	// The folder's absolute path, as it was opened.
	const char* Path() const { return fPath; }

	BDirectory& operator=(const BDirectory& other);

private:
	status_t _OpenFolder(const char* path);
	status_t _Child(const char* path, std::string* out) const;
	void _CloseIterator();
	status_t _OpenIterator();

	char* fPath;
	void* fIterator;
};

// Creates path and any missing parents with mode; B_OK when it already is a folder.
status_t create_directory(const char* path, mode_t mode);

#endif // _DIRECTORY_H
