// The file panel on a folder of 10,000 entries: reading and sorting it, and the whole panel
// from the request to show the folder until its first frame is presented. Aim: a large
// folder opens at once (well under 50 ms).
#include <FilePanel.h>
#include <Window.h>

#include "interface/WindowPrivate.h"
#include "storage/FolderListing.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kEntries = 10000;

// Made once: 9,500 files of mixed names and 500 folders.
const std::string&
large_folder()
{
	static std::string path;
	if (path.empty()) {
		char templ[] = "/tmp/filepanel-bench-XXXXXX";
		if (mkdtemp(templ) == NULL)
			abort();
		path = templ;
		for (int i = 0; i < kEntries; i++) {
			char name[64];
			if (i % 20 == 0) {
				snprintf(name, sizeof(name), "%s/Folder %d", templ, i);
				mkdir(name, 0755);
			} else {
				snprintf(name, sizeof(name), "%s/%s_%d.%s", templ, i % 3 ? "source" : "Header",
					(i * 7919) % kEntries, i % 2 ? "cpp" : "h");
				int fd = open(name, O_CREAT | O_WRONLY, 0644);
				if (fd >= 0)
					close(fd);
			}
		}
		atexit([] {
			std::string command = "rm -rf '" + path + "'";
			if (system(command.c_str()) != 0)
				fprintf(stderr, "could not remove %s\n", path.c_str());
		});
	}
	return path;
}

void
BM_ReadAndSortLargeFolder(benchmark::State& state)
{
	const std::string& folder = large_folder();
	int32 count = 0;
	for (auto _ : state) {
		BPrivate::FolderListing listing;
		listing.Read(folder.c_str());
		count = listing.CountEntries();
		benchmark::DoNotOptimize(count);
	}
	state.counters["entries"] = count;
}
BENCHMARK(BM_ReadAndSortLargeFolder)->Unit(benchmark::kMillisecond);

void
BM_PanelShowsLargeFolder(benchmark::State& state)
{
	BPrivate::set_display_backend("headless");
	const std::string& folder = large_folder();
	BFilePanel panel(B_OPEN_PANEL);
	panel.SetPanelDirectory("/");
	panel.Show();
	BWindow* window = panel.Window();
	BPrivate::wait_for_idle(window);
	for (auto _ : state) {
		// Somewhere small first, so that every round reads the large folder anew.
		state.PauseTiming();
		panel.SetPanelDirectory("/");
		BPrivate::wait_for_idle(window);
		uint64 frames = BPrivate::presented_frames(window);
		state.ResumeTiming();
		panel.SetPanelDirectory(folder.c_str());
		BPrivate::wait_for_present(window, frames);
		BPrivate::wait_for_idle(window);
	}
}
BENCHMARK(BM_PanelShowsLargeFolder)->Unit(benchmark::kMillisecond);

} // namespace
