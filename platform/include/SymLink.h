// BSymLink: a symbolic link itself (never what it points to).
#ifndef _SYM_LINK_H
#define _SYM_LINK_H

#include <Node.h>
#include <StorageDefs.h>

class BDirectory;
class BEntry;
class BPath;
struct entry_ref;

class BSymLink : public BNode {
public:
	BSymLink();
	BSymLink(const entry_ref* ref);
	BSymLink(const BEntry* entry);
	BSymLink(const char* path);
	BSymLink(const BDirectory* dir, const char* path);
	BSymLink(const BSymLink& other);
	virtual ~BSymLink();

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	status_t SetTo(const BDirectory* dir, const char* path);

	// The link's contents with a terminating NUL, cut to fit; the length of the contents, or
	// B_BAD_VALUE when the node is not a link.
	ssize_t ReadLink(char* buffer, size_t size);
	// The path the link leads to, a relative link taken from dirPath (the link's folder);
	// the length of that path.
	ssize_t MakeLinkedPath(const char* dirPath, BPath* path);
	ssize_t MakeLinkedPath(const BDirectory* dir, BPath* path);
	bool IsAbsolute();

	BSymLink& operator=(const BSymLink& other);

private:
	status_t _Open(const char* path);
	char* fPath;
};

#endif // _SYM_LINK_H
