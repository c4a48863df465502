// The entries of one folder for the file panel: names and kinds read at once, sizes and dates
// when a row is first drawn, so that a folder of many thousand entries opens at once.
#ifndef _BPRIVATE_FOLDER_LISTING_H
#define _BPRIVATE_FOLDER_LISTING_H

#include <SupportDefs.h>

#include <sys/types.h>
#include <time.h>

#include <string>
#include <vector>

class BRefFilter;

namespace BPrivate {

struct FolderEntry {
	std::string name;
	bool folder = false; // a folder, or a link to one
	bool link = false;
	bool broken = false; // a link to nothing
	bool hidden = false;
	bool statted = false;
	off_t size = 0;
	time_t modified = 0;
};

class FolderListing {
public:
	FolderListing();
	~FolderListing();

	// Reads `path` (absolute): B_OK, or the error that kept it from being read.
	status_t Read(const char* path);
	status_t InitCheck() const { return fStatus; }
	const std::string& Path() const { return fPath; }

	int32 CountEntries() const { return (int32)fEntries.size(); }
	const FolderEntry& EntryAt(int32 index) const { return fEntries[index]; }
	// Size and date of the entry, read on first use.
	const FolderEntry& StatEntry(int32 index);
	int32 IndexOf(const char* name) const;

	// Drops the entries the filter rejects (it sees every entry's ref, node, stat and type).
	void ApplyFilter(BRefFilter* filter);
	enum sort_key { kSortByName, kSortBySize, kSortByDate };
	// Folders first, then by `key` (names in natural, case-insensitive order break ties).
	void Sort(sort_key key = kSortByName, bool descending = false);

	// The folder's own modification time has moved since it was read: entries came or went.
	bool HasChanged() const;

	// Negative, zero or positive: "file2" before "file10", "abc" beside "ABC".
	static int NaturalCompare(const char* a, const char* b);

private:
	std::vector<FolderEntry> fEntries;
	std::string fPath;
	int fFolder; // kept open for the later stat calls
	struct timespec fModified;
	status_t fStatus;
};

} // namespace BPrivate

#endif
