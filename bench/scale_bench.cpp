// The editor window redrawn whole at a display scale, against the same at scale 1: Kelm's
// window (menu bar, toolbar, a C file in the text view, scroll bars, status line) on the
// headless backend, timed from invalidating all of it to its frame being presented. The
// server keeps one scale for its life, so each scale is measured in a process of its own.
// Prints the time at each scale and "vs_scale1", the cost at that scale per cost at scale 1.
// Aim: at most 4.5 at scale 2.
#include <Entry.h>
#include <Message.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include "app/Globals.h"
#include "editor/KelmWindow.h"
#include "interface/WindowPrivate.h"
#include "settings/SettingsStore.h"

#include "ReferenceTexts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int kRedraws = 60;

// In a child process: the editor window at `scale` with `path` loaded, redrawn whole
// kRedraws times after a few to warm up; the times in microseconds go down `fd`.
void
measure(int32 scale, const std::string& path, int fd)
{
	BPrivate::set_display_backend("headless");
	BPrivate::set_headless_scale(scale);
	BPrivate::set_headless_screen_size(1280, 1024);
	BMessage settings;
	DefaultSettings(&settings);
	entry_ref ref;
	get_ref_for_path(path.c_str(), &ref);
	BWindow* window = new KelmWindow(DefaultRect, &ref, 1, &settings);
	window->Show();
	BPrivate::inject_activate(window);
	BPrivate::wait_for_idle(window);
	std::vector<double> times;
	for (int i = 0; i < kRedraws + 5; i++) {
		uint64 frames = BPrivate::presented_frames(window);
		bigtime_t start = system_time();
		window->Lock();
		for (int32 c = 0; BView* child = window->ChildAt(c); c++)
			child->Invalidate();
		window->Unlock();
		BPrivate::wait_for_present(window, frames, 60000000);
		if (i >= 5)
			times.push_back((double)(system_time() - start));
	}
	ssize_t size = (ssize_t)(times.size() * sizeof(double));
	if (write(fd, times.data(), size) != size)
		_exit(1);
	if (window->Lock())
		window->Quit();
	_exit(0);
}

// The redraw times at `scale`, measured in a child process; empty when it failed.
std::vector<double>
run(int32 scale, const std::string& path)
{
	int pipes[2];
	if (pipe(pipes) != 0)
		return {};
	pid_t child = fork();
	if (child == 0) {
		close(pipes[0]);
		measure(scale, path, pipes[1]);
	}
	close(pipes[1]);
	std::vector<double> times(kRedraws);
	size_t wanted = times.size() * sizeof(double), got = 0;
	while (got < wanted) {
		ssize_t n = read(pipes[0], (char*)times.data() + got, wanted - got);
		if (n <= 0)
			break;
		got += n;
	}
	close(pipes[0]);
	int status = 0;
	waitpid(child, &status, 0);
	if (got < wanted)
		return {};
	return times;
}

double
median(std::vector<double> times)
{
	std::sort(times.begin(), times.end());
	return times[times.size() / 2];
}

std::string
source_file()
{
	// Long enough to fill the text view; the window draws only what it shows.
	static std::string path;
	if (path.empty()) {
		char name[] = "/tmp/kelm-scale-bench-XXXXXX";
		int fd = mkstemp(name);
		if (fd >= 0)
			close(fd);
		path = name;
		std::string text = make_c_text().substr(0, 200000);
		write_text_file(path, text);
	}
	return path;
}

void
BM_EditorFullRedraw(benchmark::State& state)
{
	int32 scale = (int32)state.range(0);
	std::string path = source_file();
	std::vector<double> base = run(1, path);
	std::vector<double> scaled = scale == 1 ? base : run(scale, path);
	if (base.empty() || scaled.empty()) {
		state.SkipWithError("a measuring process failed");
		return;
	}
	size_t i = 0;
	for (auto _ : state) {
		state.SetIterationTime(scaled[i % scaled.size()] / 1e6);
		i++;
	}
	state.counters["median_ms"] = median(scaled) / 1000;
	state.counters["scale1_ms"] = median(base) / 1000;
	state.counters["vs_scale1"] = median(scaled) / median(base);
}
BENCHMARK(BM_EditorFullRedraw)
	->Arg(1)
	->Arg(2)
	->Arg(3)
	->Iterations(kRedraws)
	->UseManualTime()
	->Unit(benchmark::kMillisecond);

} // namespace
