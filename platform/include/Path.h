// BPath: an absolute path name, kept in clean form.
#ifndef _PATH_H
#define _PATH_H

#include <StorageDefs.h>
#include <SupportDefs.h>

class BDirectory;
class BEntry;
struct entry_ref;

class BPath {
public:
	BPath();
	BPath(const BPath& other);
	BPath(const entry_ref* ref);
	BPath(const BEntry* entry);
	BPath(const char* dir, const char* leaf = NULL, bool normalize = false);
	BPath(const BDirectory* dir, const char* leaf, bool normalize = false);
	virtual ~BPath();

	status_t InitCheck() const;

	// Relative paths are taken from the current folder, and "." and ".." are folded
	// without touching the disk. normalize also resolves symbolic links of the folder, which
	// must then exist. leaf must be relative.
	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path, const char* leaf = NULL, bool normalize = false);
	status_t SetTo(const BDirectory* dir, const char* leaf = NULL, bool normalize = false);
	void Unset();

	// Adds a relative path; B_BAD_VALUE for an absolute one.
	status_t Append(const char* path, bool normalize = false);

	// NULL when not initialised.
	const char* Path() const;
	// The last component ("" for the root folder), NULL when not initialised.
	const char* Leaf() const;
	// B_ENTRY_NOT_FOUND for the root folder.
	status_t GetParent(BPath* path) const;

	bool operator==(const BPath& other) const;
	bool operator==(const char* path) const;
	bool operator!=(const BPath& other) const;
	bool operator!=(const char* path) const;
	BPath& operator=(const BPath& other);
	BPath& operator=(const char* path);

private:
	status_t _Set(const char* path);
	char* fName;
	status_t fCStatus;
};

#endif // _PATH_H
