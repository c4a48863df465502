// entry_ref names a file by its folder and leaf name; BEntry is a location in the file system.
#ifndef _ENTRY_H
#define _ENTRY_H

#include <StorageDefs.h>
#include <SupportDefs.h>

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

#endif // _ENTRY_H
