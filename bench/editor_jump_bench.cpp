// Jumps in the editor window on the 50 MB reference C file and on 1000 MB of it (the same text
// twenty times), as Kelm opens it (default settings: word wrap, colouring, status line), on
// the headless backend: from the key (Ctrl+End, Ctrl+Home) or the Enter of Go to line to the
// first frame handed to the display server. Each process loads the file once and, as after
// opening a file, waits until the window is idle before the first Ctrl+End, which is the one a
// user meets first and costs the most; the later jumps go back and forth. Also the time from
// the first Ctrl+End until the colours of the last screen are settled, and a typed character
// to its frame: right after a jump to the other end of the text, 200 ms after one (a quick
// typist's next key), after a pause there, and (median) as typing goes on. Aim: every jump
// 2 ms, and the 1000 MB figures those of 50 MB.
#include <Entry.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#include "app/Globals.h"
#include "editor/GoToLineWindow.h"
#include "editor/KelmTextView.h"
#include "editor/KelmWindow.h"
#include "editor/SyntaxHighlighter.h"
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

const int kRoundTrips = 20;
const int kTyped = 20;
const int32 kKeyEnd = 0x35;
const int32 kKeyHome = 0x20;
const uint32 kControl = B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
const char kEnd[] = {B_END, 0};
const char kHome[] = {B_HOME, 0};
const int32 kKeyX = 0x3c;

// The files measured: the reference text `repeat` times, loaded by `processes` processes.
struct Size
{
	int repeat;
	int processes;
};
const Size kSizes[] = {{1, 5}, {20, 3}};

// What one process measured, in milliseconds.
struct Figures
{
	double firstEnd;
	double firstEndSettled;
	double end;  // median of the round trips
	double home; // median of the round trips
	double worstJump;
	double goToLast;
	double homeAfterGoTo;
	double typedAfterJump;
	double typedSoonAfterJump;
	double typedAfterPause;
	double typed; // median
};

// A new file of the reference text `repeat` times; empty when it cannot be written whole.
std::string
write_input(int repeat)
{
	char name[] = "/tmp/kelm-jump-bench-XXXXXX.c";
	int fd = mkstemps(name, 2);
	if (fd < 0)
		return "";
	static const std::string text = make_c_text();
	bool ok = true;
	for (int i = 0; ok && i < repeat; i++)
		ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
	if (close(fd) != 0 || !ok) {
		unlink(name);
		return "";
	}
	return name;
}

double
median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

// Idle, and no colouring left to do in steps of its own.
void
settle(BWindow* window, KelmTextView* view)
{
	while (true) {
		BPrivate::wait_for_idle(window, 60000000);
		window->Lock();
		bool pending = view->Highlighter()->Pending();
		window->Unlock();
		if (!pending)
			break;
		snooze(1000);
	}
}

// From pressing Control+key (Control already held, as when a user presses the chord) to
// the first frame handed to the display.
double
chord(BWindow* window, const char* bytes, int32 key)
{
	uint64 frames = BPrivate::presented_frames(window);
	bigtime_t start = system_time();
	BPrivate::inject_key_down(window, bytes, key, kControl);
	BPrivate::wait_for_present(window, frames, 60000000);
	double ms = (system_time() - start) / 1000.0;
	BPrivate::inject_key_up(window, bytes, key, kControl);
	return ms;
}

double
go_to_line(GoToLineWindow* goTo, BWindow* window, const std::string& line)
{
	goTo->Lock();
	if (goTo->IsHidden())
		goTo->Show();
	BTextControl* field = dynamic_cast<BTextControl*>(goTo->FindView("textcontrol"));
	field->SetText("");
	field->MakeFocus(true);
	goTo->Unlock();
	BPrivate::wait_for_idle(goTo);
	BPrivate::inject_text(goTo, line.c_str());
	BPrivate::wait_for_idle(goTo);
	uint64 frames = BPrivate::presented_frames(window);
	bigtime_t start = system_time();
	BPrivate::inject_key_down(goTo, "\n");
	BPrivate::wait_for_present(window, frames, 60000000);
	double ms = (system_time() - start) / 1000.0;
	BPrivate::wait_for_idle(goTo);
	return ms;
}

// A key without modifiers, to the first frame handed to the display.
double
type(BWindow* window, const char* bytes, int32 key)
{
	uint64 frames = BPrivate::presented_frames(window);
	bigtime_t start = system_time();
	BPrivate::inject_key_down(window, bytes, key);
	BPrivate::wait_for_present(window, frames, 60000000);
	double ms = (system_time() - start) / 1000.0;
	BPrivate::inject_key_up(window, bytes, key);
	return ms;
}

void
measure(const char* path, int fd)
{
	BPrivate::set_display_backend("headless");
	BPrivate::set_headless_screen_size(1024, 768);
	BMessage settings;
	DefaultSettings(&settings);
	entry_ref ref;
	get_ref_for_path(path, &ref);
	KelmWindow* window = new KelmWindow(DefaultRect, &ref, 1, &settings);
	BPrivate::inject_activate(window);
	window->Lock();
	KelmTextView* view = dynamic_cast<KelmTextView*>(window->FindView("KelmView"));
	window->Unlock();
	settle(window, view);
	// The pulses after a load (caret, status line) have run, as before a user's first key.
	snooze(1200000);
	settle(window, view);
	BPrivate::inject_modifiers_changed(window, kControl);
	BPrivate::wait_for_idle(window);

	Figures figures;
	bigtime_t start = system_time();
	figures.firstEnd = chord(window, kEnd, kKeyEnd);
	settle(window, view);
	figures.firstEndSettled = (system_time() - start) / 1000.0;

	std::vector<double> ends, homes;
	for (int i = 0; i < kRoundTrips; i++) {
		homes.push_back(chord(window, kHome, kKeyHome));
		settle(window, view);
		ends.push_back(chord(window, kEnd, kKeyEnd));
		settle(window, view);
	}
	figures.end = median(ends);
	figures.home = median(homes);
	figures.worstJump = std::max(*std::max_element(ends.begin(), ends.end()),
		*std::max_element(homes.begin(), homes.end()));
	figures.homeAfterGoTo = 0;

	BPrivate::inject_modifiers_changed(window, 0);
	chord(window, kHome, kKeyHome);
	settle(window, view);
	window->Lock();
	std::string last = std::to_string(view->CountLines());
	window->Unlock();
	BRect frame = GoToLineRect;
	frame.OffsetTo(200, 200);
	GoToLineWindow* goTo = new GoToLineWindow(frame);
	figures.goToLast = go_to_line(goTo, window, last);
	settle(window, view);
	window->Activate();
	BPrivate::inject_activate(window);
	BPrivate::inject_modifiers_changed(window, kControl);
	settle(window, view);
	figures.homeAfterGoTo = chord(window, kHome, kKeyHome);
	settle(window, view);

	// Typing at the other end of the text from where the last edit was: at once after the
	// jump, then after a pause (as long as a user's, pulses run meanwhile).
	chord(window, kEnd, kKeyEnd);
	settle(window, view);
	BPrivate::inject_modifiers_changed(window, 0);
	BPrivate::wait_for_idle(window);
	type(window, "x", kKeyX);
	settle(window, view);
	BPrivate::inject_modifiers_changed(window, kControl);
	chord(window, kHome, kKeyHome);
	BPrivate::inject_modifiers_changed(window, 0);
	figures.typedAfterJump = type(window, "x", kKeyX);
	settle(window, view);
	BPrivate::inject_modifiers_changed(window, kControl);
	chord(window, kEnd, kKeyEnd);
	BPrivate::inject_modifiers_changed(window, 0);
	settle(window, view);
	snooze(1200000);
	settle(window, view);
	figures.typedAfterPause = type(window, "x", kKeyX);
	std::vector<double> typed;
	for (int i = 0; i < kTyped; i++) {
		settle(window, view);
		typed.push_back(type(window, "x", kKeyX));
	}
	figures.typed = median(typed);
	settle(window, view);
	BPrivate::inject_modifiers_changed(window, kControl);
	chord(window, kHome, kKeyHome);
	BPrivate::inject_modifiers_changed(window, 0);
	snooze(200000);
	figures.typedSoonAfterJump = type(window, "x", kKeyX);

	if (write(fd, &figures, sizeof(figures)) != (ssize_t)sizeof(figures))
		_exit(1);
	_exit(0);
}

// The figures of each process on a size; empty when one failed.
const std::vector<Figures>&
results(int size)
{
	static std::vector<Figures> all[sizeof(kSizes) / sizeof(kSizes[0])];
	static bool done[sizeof(kSizes) / sizeof(kSizes[0])];
	if (done[size])
		return all[size];
	done[size] = true;
	std::string path = write_input(kSizes[size].repeat);
	if (path.empty())
		return all[size];
	for (int p = 0; p < kSizes[size].processes; p++) {
		int pipes[2];
		if (pipe(pipes) != 0)
			break;
		pid_t child = fork();
		if (child == 0) {
			close(pipes[0]);
			measure(path.c_str(), pipes[1]);
		}
		close(pipes[1]);
		Figures figures;
		ssize_t got = read(pipes[0], &figures, sizeof(figures));
		close(pipes[0]);
		int status = 0;
		waitpid(child, &status, 0);
		if (got != (ssize_t)sizeof(figures)) {
			all[size].clear();
			break;
		}
		all[size].push_back(figures);
	}
	unlink(path.c_str());
	return all[size];
}

// One figure of every measuring process.
void
jump(benchmark::State& state, int size, double Figures::*field)
{
	const std::vector<Figures>& all = results(size);
	if (all.empty()) {
		state.SkipWithError("a measuring process failed");
		return;
	}
	std::vector<double> values;
	for (const Figures& f : all)
		values.push_back(f.*field);
	size_t i = 0;
	for (auto _ : state) {
		state.SetIterationTime(values[i % values.size()] / 1000);
		i++;
	}
	state.counters["median_ms"] = median(values);
	state.counters["worst_ms"] = *std::max_element(values.begin(), values.end());
}

// The first Ctrl+End after opening the file, to its frame; from it until the last screen is
// shown in its settled colours; Ctrl+End and Ctrl+Home back and forth afterwards (medians of each
// process) and the worst of them; Go to line with the number of the last line, from its Enter to
// the editor's frame, and Ctrl+Home afterwards; a typed character right after a jump, 200 ms
// after one, after a pause, and as typing goes on.
#define JUMP_CASE(name, size, field) \
	BENCHMARK_CAPTURE(jump, name, size, &Figures::field) \
		->Iterations(kSizes[size].processes) \
		->UseManualTime() \
		->Unit(benchmark::kMillisecond)
#define JUMP_CASES(size, suffix) \
	JUMP_CASE(FirstCtrlEnd_##suffix, size, firstEnd); \
	JUMP_CASE(FirstCtrlEndColoursSettled_##suffix, size, firstEndSettled); \
	JUMP_CASE(CtrlEnd_##suffix, size, end); \
	JUMP_CASE(CtrlHome_##suffix, size, home); \
	JUMP_CASE(WorstCtrlEndOrHome_##suffix, size, worstJump); \
	JUMP_CASE(GoToLastLine_##suffix, size, goToLast); \
	JUMP_CASE(CtrlHomeAfterGoTo_##suffix, size, homeAfterGoTo); \
	JUMP_CASE(TypedAfterJump_##suffix, size, typedAfterJump); \
	JUMP_CASE(Typed200msAfterJump_##suffix, size, typedSoonAfterJump); \
	JUMP_CASE(TypedAfterPause_##suffix, size, typedAfterPause); \
	JUMP_CASE(Typed_##suffix, size, typed)
JUMP_CASES(0, C50MB);
JUMP_CASES(1, C1000MB);

} // namespace
