// BVolume: one mounted file system, named by its device (the st_dev of the files on it).
#ifndef _VOLUME_H
#define _VOLUME_H

#include <Mime.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

#include <sys/types.h>

class BBitmap;
class BDirectory;

class BVolume {
public:
	BVolume();
	BVolume(dev_t device);
	BVolume(const BVolume& other);
	virtual ~BVolume();

	// B_BAD_VALUE for a device that is not mounted.
	status_t InitCheck() const;
	status_t SetTo(dev_t device);
	void Unset();

	dev_t Device() const;
	// The folder the volume is mounted on.
	status_t GetRootDirectory(BDirectory* directory) const;

	off_t Capacity() const;
	// What an ordinary program may still write.
	off_t FreeBytes() const;

	// The file system's label, else the mount point's name; buffer holds B_FILE_NAME_LENGTH.
	status_t GetName(char* name) const;
	// Labels are changed by the system's tools: B_NOT_SUPPORTED.
	status_t SetName(const char* name);
	status_t GetIcon(BBitmap* icon, icon_size which) const;

	bool IsRemovable() const;
	bool IsReadOnly() const;
	// On a device (not in memory, not a kernel view such as /proc).
	bool IsPersistent() const;
	// Reached over the network.
	bool IsShared() const;
	// Keeps attributes (extended attributes in the user namespace), and so file types.
	bool KnowsMime() const;
	bool KnowsAttr() const;
	// BQuery answers for it (by reading its files and their attributes).
	bool KnowsQuery() const;

	bool operator==(const BVolume& other) const;
	bool operator!=(const BVolume& other) const;
	BVolume& operator=(const BVolume& other);

private:
	dev_t fDevice;
	status_t fCStatus;
};

#endif // _VOLUME_H
