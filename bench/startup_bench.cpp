// Start-up of the real program: `Kelm -nosplash` run as a process, timed from just before
// exec to the first frame of its editor window presented, on the headless backend and on
// Xvfb, with no file and with a generated 50 MB C file; then the time to that frame, to the
// whole text (whole_text_ms) and the resident memory then with 5, 50, 500 and 1000 MB files.
// The program writes its start-up steps to the file KELM_TRACE_STARTUP names; the step
// figures are from exec to each step.
#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>

#include "app/ChildProcess.h"
#include "app/LaunchHandover.h"

#include "ReferenceTexts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <limits.h>
#include <map>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double now_us()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

std::string program()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return "";
	path[length] = '\0';
	std::string self(path);
	return self.substr(0, self.rfind('/') + 1) + "Kelm";
}

std::string read_all(const std::string& path)
{
	std::string text;
	FILE* file = fopen(path.c_str(), "rb");
	if (file == nullptr)
		return text;
	char buffer[4096];
	size_t got;
	while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
		text.append(buffer, got);
	fclose(file);
	return text;
}

// A field of /proc/<pid>/status in kB: VmRSS, and its parts RssAnon (the program's own
// memory: the text, its indexes, the heap) and RssFile (libraries and fonts mapped in).
long status_kb(pid_t pid, const char* field)
{
	std::string status = read_all("/proc/" + std::to_string(pid) + "/status");
	std::string name = std::string(field) + ":";
	size_t at = status.find(name);
	return at == std::string::npos ? -1 : atol(status.c_str() + at + name.size());
}

// An Xvfb of our own on a free display, for the whole run.
struct Xvfb
{
	pid_t pid = -1;
	std::string display;

	Xvfb()
	{
		int pipes[2];
		if (pipe(pipes) != 0)
			return;
		pid = fork();
		if (pid == 0) {
			close(pipes[0]);
			int null = open("/dev/null", O_WRONLY);
			dup2(null, 2);
			std::string fd = std::to_string(pipes[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
			       "-nolisten", "tcp", (char*)nullptr);
			_exit(127);
		}
		close(pipes[1]);
		char number[32] = {0};
		ssize_t got = read(pipes[0], number, sizeof(number) - 1);
		close(pipes[0]);
		if (got > 0)
			display = ":" + std::string(number, strcspn(number, "\n"));
	}
	~Xvfb()
	{
		if (pid > 0) {
			kill(pid, SIGTERM);
			waitpid(pid, nullptr, 0);
		}
	}
};

Xvfb& xvfb()
{
	static Xvfb server;
	return server;
}

struct Run
{
	bool ok = false;
	double presentMs = 0;
	long rssKb = 0;
	long anonKb = 0;
	long fileKb = 0;
	std::map<std::string, double> steps; // ms from exec to the first time each step is seen
};

// Runs `Kelm -nosplash` in home until its window titled title presents its first frame, then
// ends it. Kelm takes no files as arguments: a file is handed over as the launcher does.
Run run_kelm(const char* backend, const std::string& home, const std::string& file,
             const std::string& title)
{
	Run run;
	char folder[] = "/tmp/kelm-startup-XXXXXX";
	if (mkdtemp(folder) == nullptr)
		return run;
	std::string work(folder);
	std::string runtime = work + "/run";
	std::string trace = work + "/trace";
	mkdir(runtime.c_str(), 0700);
	std::string kelm = program();
	bool onX = strcmp(backend, "sdl") == 0;

	// As the launcher starts it: the refs to open handed over before its ReadyToRun.
	BPrivate::SpawnOptions options;
	options.environment = {"HOME=" + home,
	                       "XDG_CONFIG_HOME=" + home + "/config",
	                       "XDG_DATA_HOME=" + home + "/data",
	                       "XDG_RUNTIME_DIR=" + runtime,
	                       std::string("KELM_BACKEND=") + backend,
	                       "KELM_TRACE_STARTUP=" + trace};
	options.unset = {"WAYLAND_DISPLAY"};
	if (onX)
		options.environment.push_back("DISPLAY=" + xvfb().display);
	else
		options.unset.push_back("DISPLAY");
	std::vector<BMessage> messages;
	if (!file.empty()) {
		entry_ref ref;
		if (get_ref_for_path(file.c_str(), &ref) != B_OK)
			return run;
		BMessage refs(B_REFS_RECEIVED);
		refs.AddRef("refs", &ref);
		messages.push_back(refs);
	}
	double started = now_us();
	team_id child = -1;
	if (BPrivate::spawn_with_messages({kelm, "-nosplash"}, options, messages, &child) != B_OK)
		return run;
	std::string wanted = "present " + title;
	bool running = true;
	double presentSeen = -1;
	while (now_us() - started < 120e6) {
		std::string text = read_all(trace);
		// A big file's window shows its first lines while the rest comes in: its memory is
		// taken with the whole text in (a file that came in at once has no such step).
		static const std::string kWhole = "text complete\n";
		if (text.find(wanted + "\n") != std::string::npos && !file.empty() &&
		    text.find(kWhole) == std::string::npos && presentSeen < 0)
			presentSeen = now_us();
		bool whole = file.empty() || text.find(kWhole) != std::string::npos ||
		             (presentSeen >= 0 && now_us() - presentSeen > 30e6);
		if (text.find(wanted + "\n") != std::string::npos && whole) {
			run.rssKb = status_kb(child, "VmRSS");
			run.anonKb = status_kb(child, "RssAnon");
			run.fileKb = status_kb(child, "RssFile");
			size_t at = 0;
			while (at < text.size()) {
				size_t end = text.find('\n', at);
				if (end == std::string::npos)
					break;
				std::string line = text.substr(at, end - at);
				at = end + 1;
				std::string step = line.substr(line.find(' ') + 1);
				if (step.compare(0, 7, "loaded ") == 0)
					step = "loaded";
				if (step.compare(0, 8, "present ") == 0 && step != wanted)
					continue;
				if (run.steps.count(step) == 0)
					run.steps[step] = (atof(line.c_str()) - started) / 1000;
			}
			run.presentMs = run.steps[wanted];
			run.ok = true;
			break;
		}
		if (waitpid(child, nullptr, WNOHANG) == child) {
			running = false;
			break;
		}
		usleep(500);
	}
	if (running) {
		kill(child, SIGTERM);
		for (int i = 0; i < 200 && running; i++) {
			if (waitpid(child, nullptr, WNOHANG) == child)
				running = false;
			else
				usleep(10000);
		}
		if (running) {
			kill(child, SIGKILL);
			waitpid(child, nullptr, 0);
		}
	}
	std::string remove = "rm -rf '" + work + "'";
	if (system(remove.c_str()) != 0)
		fprintf(stderr, "could not remove %s\n", work.c_str());
	return run;
}

double median(std::vector<double> values)
{
	if (values.empty())
		return 0;
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

// A C file of about megabytes MB, from copies of the reference text cut at a line's end.
std::string write_c_file(int megabytes)
{
	static const std::string c = make_c_text();
	std::string path = bench_temp_path(("kelm_startup_" + std::to_string(megabytes) + "MB.c").c_str());
	size_t size = (size_t)megabytes << 20;
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr)
		return "";
	size_t written = 0;
	while (written < size) {
		size_t piece = std::min(c.size(), size - written);
		if (piece < c.size())
			piece = c.rfind('\n', piece) + 1;
		fwrite(c.data(), 1, piece, file);
		written += piece;
		if (piece < c.size())
			break;
	}
	fclose(file);
	return path;
}

void startup(benchmark::State& state, const char* backend, int megabytes)
{
	if (strcmp(backend, "sdl") == 0 && xvfb().display.empty()) {
		state.SkipWithError("no Xvfb");
		return;
	}
	std::string file = megabytes > 0 ? write_c_file(megabytes) : "";
	std::string title = file.empty() ? "Untitled - 1" : file.substr(file.rfind('/') + 1);
	// One home for all runs, as a user's: the first run in it sets it up, and is shown apart.
	char folder[] = "/tmp/kelm-startup-home-XXXXXX";
	if (mkdtemp(folder) == nullptr)
		return;
	std::string home(folder);
	Run first = run_kelm(backend, home, "", "Untitled - 1");
	std::vector<double> times;
	std::vector<double> memory;
	std::vector<double> anon;
	std::vector<double> mapped;
	std::map<std::string, std::vector<double>> steps;
	for (auto _ : state) {
		Run run = run_kelm(backend, home, file, title);
		if (!run.ok) {
			state.SkipWithError("Kelm showed no frame");
			break;
		}
		times.push_back(run.presentMs);
		memory.push_back(run.rssKb / 1024.0);
		anon.push_back(run.anonKb / 1024.0);
		mapped.push_back(run.fileKb / 1024.0);
		for (auto& step : run.steps)
			steps[step.first].push_back(step.second);
		state.SetIterationTime(run.presentMs / 1000);
	}
	if (!file.empty())
		unlink(file.c_str());
	std::string remove = "rm -rf '" + home + "'";
	if (system(remove.c_str()) != 0)
		fprintf(stderr, "could not remove %s\n", home.c_str());
	if (times.empty())
		return;
	if (megabytes == 0)
		state.counters["first_run_in_a_new_home_ms"] = first.presentMs;
	state.counters["first_frame_ms"] = median(times);
	if (steps.count("text complete") != 0)
		state.counters["whole_text_ms"] = median(steps["text complete"]);
	state.counters["rss_MB"] = median(memory);
	state.counters["rss_anon_MB"] = median(anon);
	state.counters["rss_file_MB"] = median(mapped);
	if (megabytes > 0)
		state.counters["rss_per_file_byte"] = median(memory) / megabytes;
	// The start-up profile: each step's median time from exec, in the order they came.
	std::vector<std::pair<double, std::string>> order;
	for (auto& step : steps)
		order.push_back({median(step.second), step.first});
	std::sort(order.begin(), order.end());
	printf("  %s, %d MB: from exec to", backend, megabytes);
	double last = 0;
	for (auto& step : order) {
		printf(" | %s %.1f ms (+%.1f)", step.second.c_str(), step.first, step.first - last);
		last = step.first;
	}
	printf("\n");
}

} // namespace

BENCHMARK_CAPTURE(startup, Startup_Empty_Headless, "headless", 0)
	->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(startup, Startup_Empty_Xvfb, "sdl", 0)
	->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(startup, Startup_C50MB_Headless, "headless", 50)
	->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(startup, Startup_C50MB_Xvfb, "sdl", 50)
	->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(startup, Open_C5MB, "headless", 5)
	->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(startup, Open_C500MB, "headless", 500)
	->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(startup, Open_C1000MB, "headless", 1000)
	->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
