// The editor window redrawn whole at a display scale, against the same at scale 1: Kelm's
// window (menu bar, toolbar, a C file in the text view, scroll bars, status line) on the
// headless backend, timed on the window's own thread from invalidating all of it to its frame
// handed to the display server (as window_bench times its page). The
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

const int kRedraws = 200;
const uint32 kRedraw = 'rdrw';

// The editor window, redrawn whole on request on its own thread.
class TimedWindow : public KelmWindow {
public:
	TimedWindow(entry_ref* ref, BMessage* settings)
		: KelmWindow(DefaultRect, ref, 1, settings), fDone(create_sem(0, "redrawn"))
	{
	}
	~TimedWindow() { delete_sem(fDone); }

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kRedraw) {
			KelmWindow::MessageReceived(message);
			return;
		}
		bigtime_t start = system_time();
		for (int32 c = 0; BView* child = ChildAt(c); c++)
			child->Invalidate();
		UpdateIfNeeded();
		fElapsed = system_time() - start;
		release_sem(fDone);
	}

	bigtime_t Redraw()
	{
		PostMessage(kRedraw);
		acquire_sem(fDone);
		return fElapsed;
	}

private:
	sem_id fDone;
	bigtime_t fElapsed = 0;
};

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
	TimedWindow* window = new TimedWindow(&ref, &settings);
	window->Show();
	BPrivate::inject_activate(window);
	BPrivate::wait_for_idle(window);
	std::vector<double> times;
	for (int i = 0; i < kRedraws + 5; i++) {
		bigtime_t elapsed = window->Redraw();
		if (i >= 5)
			times.push_back((double)elapsed);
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
