// BNode: an open file system node (file, folder or link target) and its attributes.
#ifndef _NODE_H
#define _NODE_H

#include <Statable.h>
#include <fs_attr.h>

class BDirectory;
class BEntry;
class BString;
struct entry_ref;

class BNode : public BStatable {
public:
	BNode();
	BNode(const entry_ref* ref);
	BNode(const BEntry* entry);
	BNode(const char* path);
	BNode(const BDirectory* dir, const char* path);
	BNode(const BNode& other);
	virtual ~BNode();

	status_t InitCheck() const;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	status_t SetTo(const BDirectory* dir, const char* path);
	void Unset();

	// An advisory exclusive lock; B_BUSY when another holder has it.
	status_t Lock();
	status_t Unlock();
	status_t Sync();

	virtual status_t GetStat(struct stat* st) const;

	// Attributes are extended attributes in the "user." namespace; "BEOS:TYPE" is
	// "user.mime_type". B_NOT_SUPPORTED where the file system keeps none.
	ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
		size_t length);
	ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
		size_t length) const;
	status_t RemoveAttr(const char* name);
	status_t RenameAttr(const char* oldName, const char* newName);
	status_t GetAttrInfo(const char* name, attr_info* info) const;
	// Fills buffer (B_ATTR_NAME_LENGTH bytes) with the next name; B_ENTRY_NOT_FOUND at the end.
	status_t GetNextAttrName(char* buffer);
	status_t RewindAttrs();
	status_t WriteAttrString(const char* name, const BString* data);
	status_t ReadAttrString(const char* name, BString* result) const;

	// A duplicate of the node's descriptor, owned by the caller.
	int Dup();

	bool operator==(const BNode& other) const;
	bool operator!=(const BNode& other) const;
	BNode& operator=(const BNode& other);

protected:
	virtual status_t SetStat(const struct stat& st, uint32 what);
	// Opens path with flags; derived classes decide what a node may be.
	status_t _SetTo(const char* path, int flags, mode_t mode = 0);
	void _SetFd(int fd, status_t status);
	int fFd;
	status_t fCStatus;

private:
	void _ClearAttrList();
	char* fAttrNames;
	size_t fAttrNamesLength;
	size_t fAttrNamesPos;
};

#endif // _NODE_H
