#include "app/StartupPages.h"

#include <link.h>
#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>

#include <vector>

namespace BPrivate {

namespace {

struct Range
{
	uintptr_t start;
	uintptr_t end;
};

struct Pass
{
	bool read = false;
	std::vector<Range> clean; // read-only file mappings holding no private copy of a page
	size_t released = 0;
};

// Mappings of files that are not writable and hold no anonymous (copied) page: dropping their
// pages loses nothing, as each comes back from the file as it was.
void read_clean_mappings(std::vector<Range>& clean)
{
	FILE* smaps = fopen("/proc/self/smaps", "re");
	if (smaps == NULL)
		return;
	char line[4096];
	Range current = {0, 0};
	bool candidate = false;
	while (fgets(line, sizeof(line), smaps) != NULL) {
		unsigned long start, end;
		char perms[8];
		char path[2];
		int fields = sscanf(line, "%lx-%lx %7s %*s %*s %*s %1s", &start, &end, perms, path);
		if (fields >= 3 && strchr(line, ':') > strchr(line, ' ')) {
			// A mapping's first line: address range, permissions, offset, device, inode, path.
			current = {start, end};
			candidate = fields == 4 && path[0] == '/' && perms[0] == 'r' && perms[1] != 'w';
			continue;
		}
		unsigned long kb;
		if (candidate && sscanf(line, "Anonymous: %lu kB", &kb) == 1) {
			if (kb == 0)
				clean.push_back(current);
			candidate = false;
		}
	}
	fclose(smaps);
}

bool is_clean(const std::vector<Range>& clean, uintptr_t start, uintptr_t end)
{
	for (const Range& range : clean) {
		if (start >= range.start && end <= range.end)
			return true;
	}
	return false;
}

// Called for each loaded object with the loader's lock held, so no object is loaded or
// unloaded (and no mapping replaced) between reading the mappings and dropping pages.
int release_object(struct dl_phdr_info* info, size_t, void* data)
{
	Pass& pass = *(Pass*)data;
	if (!pass.read) {
		read_clean_mappings(pass.clean);
		pass.read = true;
	}
	const uintptr_t kPage = 4096;
	for (int i = 0; i < info->dlpi_phnum; i++) {
		const ElfW(Phdr)& segment = info->dlpi_phdr[i];
		if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0)
			continue;
		uintptr_t first = info->dlpi_addr + segment.p_vaddr;
		uintptr_t start = (first + kPage - 1) & ~(kPage - 1);
		uintptr_t end = (first + segment.p_memsz) & ~(kPage - 1);
		if (end <= start || !is_clean(pass.clean, start, end))
			continue;
		if (madvise((void*)start, end - start, MADV_DONTNEED) == 0)
			pass.released += end - start;
	}
	return 0;
}

} // namespace

size_t release_startup_pages()
{
	Pass pass;
	dl_iterate_phdr(release_object, &pass);
	malloc_trim(0);
	return pass.released;
}

} // namespace BPrivate
