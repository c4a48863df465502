// Saving a whole file: by rename (a new file renamed over the old one) and in place (a backup
// copy first, then the file itself rewritten), for the sizes of a source file up to a large
// log. Figures in bytes per second.
#include <SafeSave.h>

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

void
SaveFile(benchmark::State& state, bool inPlace)
{
	char folder[] = "/tmp/kelm-safe-save-bench-XXXXXX";
	if (mkdtemp(folder) == NULL) {
		state.SkipWithError("no temporary folder");
		return;
	}
	std::string path = std::string(folder) + "/file.txt";
	std::string second = std::string(folder) + "/second name";
	std::string content((size_t)state.range(0), 'x');
	safe_save_file(path.c_str(), content.data(), content.size());
	// A second name makes the save keep the node, so it writes in place.
	if (inPlace && link(path.c_str(), second.c_str()) != 0) {
		state.SkipWithError("no hard link");
		return;
	}
	for (auto _ : state) {
		content[0] ^= 1;
		if (safe_save_file(path.c_str(), content.data(), content.size()) != B_OK) {
			state.SkipWithError("save failed");
			break;
		}
	}
	state.SetBytesProcessed(state.iterations() * state.range(0));
	unlink(second.c_str());
	unlink(path.c_str());
	rmdir(folder);
}

void
BM_SaveByRename(benchmark::State& state)
{
	SaveFile(state, false);
}

void
BM_SaveInPlace(benchmark::State& state)
{
	SaveFile(state, true);
}

BENCHMARK(BM_SaveByRename)->Arg(4 << 10)->Arg(1 << 20)->Arg(200 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveInPlace)->Arg(4 << 10)->Arg(1 << 20)->Arg(200 << 20)->Unit(benchmark::kMillisecond);

} // namespace
