#include "storage/FolderListing.h"

#include <Errors.h>
#include <FilePanel.h>
#include <Node.h>
#include <NodeInfo.h>

#include <algorithm>
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

static status_t
errno_status(int error)
{
	switch (error) {
		case EACCES:
		case EPERM:
			return B_PERMISSION_DENIED;
		case ENOENT:
			return B_ENTRY_NOT_FOUND;
		case ENOTDIR:
			return B_NOT_A_DIRECTORY;
		case ENOMEM:
			return B_NO_MEMORY;
		default:
			return B_ERROR;
	}
}

FolderListing::FolderListing()
	: fFolder(-1), fModified{0, 0}, fStatus(B_NO_INIT)
{
}

bool
FolderListing::HasChanged() const
{
	struct stat st;
	if (fStatus != B_OK || fstat(fFolder, &st) != 0)
		return false;
	return st.st_mtim.tv_sec != fModified.tv_sec || st.st_mtim.tv_nsec != fModified.tv_nsec;
}

FolderListing::~FolderListing()
{
	if (fFolder >= 0)
		close(fFolder);
}

status_t
FolderListing::Read(const char* path)
{
	fEntries.clear();
	if (fFolder >= 0)
		close(fFolder);
	fFolder = -1;
	fPath = path ? path : "";
	if (fPath.empty() || fPath[0] != '/')
		return fStatus = B_BAD_VALUE;

	fFolder = open(fPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fFolder < 0)
		return fStatus = errno_status(errno);
	struct stat folderStat;
	if (fstat(fFolder, &folderStat) == 0)
		fModified = folderStat.st_mtim;
	int listFd = dup(fFolder);
	DIR* dir = listFd >= 0 ? fdopendir(listFd) : NULL;
	if (dir == NULL) {
		int error = errno;
		if (listFd >= 0)
			close(listFd);
		return fStatus = errno_status(error);
	}
	fEntries.reserve(256);
	while (struct dirent* d = readdir(dir)) {
		const char* name = d->d_name;
		if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
			continue;
		fEntries.emplace_back();
		FolderEntry& entry = fEntries.back();
		entry.name = name;
		entry.hidden = name[0] == '.';
		unsigned char type = d->d_type;
		if (type == DT_LNK || type == DT_UNKNOWN) {
			// Whether it is a folder decides its place, so these are looked at now.
			struct stat st;
			if (type == DT_UNKNOWN) {
				if (fstatat(fFolder, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
					entry.link = S_ISLNK(st.st_mode);
					if (!entry.link) {
						entry.folder = S_ISDIR(st.st_mode);
						entry.size = st.st_size;
						entry.modified = st.st_mtime;
						entry.statted = true;
					}
				}
			} else {
				entry.link = true;
			}
			if (entry.link) {
				if (fstatat(fFolder, name, &st, 0) == 0)
					entry.folder = S_ISDIR(st.st_mode);
				else
					entry.broken = true;
			}
		} else {
			entry.folder = type == DT_DIR;
		}
	}
	closedir(dir);
	Sort();
	return fStatus = B_OK;
}

const FolderEntry&
FolderListing::StatEntry(int32 index)
{
	FolderEntry& entry = fEntries[index];
	if (!entry.statted) {
		entry.statted = true;
		struct stat st;
		// A link shows what it points to; a broken one shows itself.
		if (fstatat(fFolder, entry.name.c_str(), &st, 0) == 0
			|| fstatat(fFolder, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
			entry.size = st.st_size;
			entry.modified = st.st_mtime;
		}
	}
	return entry;
}

int32
FolderListing::IndexOf(const char* name) const
{
	for (size_t i = 0; i < fEntries.size(); i++) {
		if (fEntries[i].name == name)
			return (int32)i;
	}
	return -1;
}

void
FolderListing::ApplyFilter(BRefFilter* filter)
{
	if (filter == NULL || fStatus != B_OK)
		return;
	std::vector<FolderEntry> kept;
	kept.reserve(fEntries.size());
	for (FolderEntry& entry : fEntries) {
		std::string full = fPath == "/" ? "/" + entry.name : fPath + "/" + entry.name;
		struct stat st;
		if (lstat(full.c_str(), &st) != 0)
			continue;
		entry_ref ref;
		if (get_ref_for_path(full.c_str(), &ref) != B_OK)
			continue;
		BNode node(full.c_str());
		char type[B_MIME_TYPE_LENGTH] = "";
		BNodeInfo info(&node);
		if (info.InitCheck() != B_OK || info.GetType(type) != B_OK)
			type[0] = 0;
		if (filter->Filter(&ref, &node, &st, type))
			kept.push_back(std::move(entry));
	}
	fEntries.swap(kept);
}

void
FolderListing::Sort(sort_key key, bool descending)
{
	if (key != kSortByName) {
		for (int32 i = 0; i < CountEntries(); i++)
			StatEntry(i);
	}
	// Sorting pointers moves no strings.
	std::vector<FolderEntry*> order(fEntries.size());
	for (size_t i = 0; i < fEntries.size(); i++)
		order[i] = &fEntries[i];
	std::sort(order.begin(), order.end(), [=](const FolderEntry* a, const FolderEntry* b) {
		if (a->folder != b->folder)
			return a->folder;
		int c = 0;
		if (key == kSortBySize && !a->folder)
			c = a->size < b->size ? -1 : a->size > b->size ? 1 : 0;
		else if (key == kSortByDate)
			c = a->modified < b->modified ? -1 : a->modified > b->modified ? 1 : 0;
		if (c == 0)
			c = NaturalCompare(a->name.c_str(), b->name.c_str());
		return descending ? c > 0 : c < 0;
	});
	std::vector<FolderEntry> sorted;
	sorted.reserve(fEntries.size());
	for (FolderEntry* entry : order)
		sorted.push_back(std::move(*entry));
	fEntries.swap(sorted);
}

static inline bool
is_digit(unsigned char c)
{
	return c >= '0' && c <= '9';
}

int
FolderListing::NaturalCompare(const char* a, const char* b)
{
	const unsigned char* p = (const unsigned char*)a;
	const unsigned char* q = (const unsigned char*)b;
	while (*p && *q) {
		if (is_digit(*p) && is_digit(*q)) {
			// Numbers by value: skip leading zeros, then the longer run is larger.
			const unsigned char* ps = p;
			const unsigned char* qs = q;
			while (*ps == '0')
				ps++;
			while (*qs == '0')
				qs++;
			const unsigned char* pe = ps;
			const unsigned char* qe = qs;
			while (is_digit(*pe))
				pe++;
			while (is_digit(*qe))
				qe++;
			if (pe - ps != qe - qs)
				return (pe - ps) < (qe - qs) ? -1 : 1;
			int c = memcmp(ps, qs, pe - ps);
			if (c != 0)
				return c;
			p = pe;
			q = qe;
			continue;
		}
		int ca = *p >= 'A' && *p <= 'Z' ? *p + 32 : *p;
		int cb = *q >= 'A' && *q <= 'Z' ? *q + 32 : *q;
		if (ca != cb)
			return ca < cb ? -1 : 1;
		p++;
		q++;
	}
	if (*p || *q)
		return *p ? 1 : -1;
	// Equal but for case or zeros: a fixed order all the same.
	return strcmp(a, b);
}

} // namespace BPrivate
