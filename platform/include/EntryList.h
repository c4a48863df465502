// BEntryList: what a folder and a query share, a list of entries read one after another.
#ifndef _ENTRY_LIST_H
#define _ENTRY_LIST_H

#include <SupportDefs.h>

#include <dirent.h>
#include <limits.h>

class BEntry;
struct entry_ref;

class BEntryList {
public:
	BEntryList();
	virtual ~BEntryList();

	// B_ENTRY_NOT_FOUND after the last entry.
	virtual status_t GetNextEntry(BEntry* entry, bool traverse = false) = 0;
	virtual status_t GetNextRef(entry_ref* ref) = 0;
	// Packs Linux dirent records (d_ino, d_off, d_reclen, d_type, d_name) into buffer, each
	// d_reclen bytes long; the number of records, 0 after the last.
	virtual int32 GetNextDirents(struct dirent* buffer, size_t length,
		int32 count = INT_MAX) = 0;
	virtual status_t Rewind() = 0;
	virtual int32 CountEntries() = 0;
};

#endif // _ENTRY_LIST_H
