// The whole text view on the headless backend (window, view, drawing, frame handed to the
// server) on the reference inputs: a generated 50 MB C file of about a million lines and a
// 5 MB file of 10,000-character lines, word wrap on. Aims: load plus first screen 150 ms for
// each, memory after load 1.5 times the text, a typed character to its frame median 1 ms and
// worst 5 ms, a jump to the last line and its redraw 16 ms, 100,000 Insert/Delete pairs 1 s.
#include <File.h>
#include <Font.h>
#include <OS.h>
#include <TextView.h>
#include <Window.h>

#include "interface/WindowPrivate.h"

#include "BenchWindow.h"
#include "ReferenceTexts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <malloc.h>
#include <random>
#include <stdio.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kCPath = bench_temp_path("textview_bench_c.c");
const char* const kLongPath = bench_temp_path("textview_bench_long.txt");

struct Inputs
{
	off_t cSize = 0;
	off_t longSize = 0;

	Inputs()
	{
		std::string c = make_c_text();
		cSize = c.size();
		write_text_file(kCPath, c);
		std::string longLines = make_long_line_text(8);
		longSize = longLines.size();
		write_text_file(kLongPath, longLines);
	}
};

Inputs& inputs()
{
	static Inputs theInputs;
	return theInputs;
}

// Heap bytes in use (small blocks and mapped ones), whatever the allocator keeps cached.
size_t heap_bytes()
{
	struct mallinfo2 info = mallinfo2();
	return info.uordblks + info.hblkhd;
}

typedef TextViewEditor Editor;

double median(std::vector<double> values)
{
	if (values.empty())
		return 0;
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

void load_benchmark(benchmark::State& state, const char* path, off_t size)
{
	Editor editor;
	std::vector<double> times;
	std::vector<double> wholeTimes;
	double memoryRatio = 0;
	for (auto _ : state) {
		// Start from an empty view each time, as a freshly opened window is.
		editor.window->Lock();
		editor.view->SetText("");
		editor.window->Unlock();
		BPrivate::wait_for_idle(editor.window);
		size_t before = heap_bytes();
		BFile file(path, B_READ_ONLY);
		bigtime_t started = system_time();
		bigtime_t elapsed = editor.Timed([&] { editor.view->SetText(&file, 0, (int32)size); });
		// A big file's first screen comes before the rest of it is read: the whole text is in
		// once the view answers for all of it.
		editor.window->Lock();
		editor.view->TextLength();
		editor.window->Unlock();
		wholeTimes.push_back((system_time() - started) / 1000.0);
		memoryRatio = ((double)heap_bytes() - before) / size;
		times.push_back(elapsed / 1000.0);
		state.SetIterationTime(elapsed / 1e6);
	}
	state.counters["median_ms"] = median(times);
	state.counters["whole_text_ms"] = median(wholeTimes);
	state.counters["memory_per_text_byte"] = memoryRatio;
	editor.window->Lock();
	state.counters["lines"] = editor.view->CountLines();
	editor.window->Unlock();
}

void BM_LoadAndFirstScreen_C50MB(benchmark::State& state)
{
	load_benchmark(state, kCPath, inputs().cSize);
}
BENCHMARK(BM_LoadAndFirstScreen_C50MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_LoadAndFirstScreen_LongLines5MB(benchmark::State& state)
{
	load_benchmark(state, kLongPath, inputs().longSize);
}
BENCHMARK(BM_LoadAndFirstScreen_LongLines5MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_TypedCharacterToFrame_C50MB(benchmark::State& state)
{
	Editor editor;
	editor.Load(kCPath, inputs().cSize);
	editor.window->Lock();
	int32 middle = editor.view->OffsetAt(editor.view->CountLines() / 2);
	editor.view->Select(middle, middle);
	editor.view->ScrollToSelection();
	editor.window->Unlock();
	BPrivate::wait_for_idle(editor.window);

	std::vector<double> times;
	double worstChar = 0;
	double worstNewline = 0;
	int32 typed = 0;
	for (auto _ : state) {
		uint64 frames = BPrivate::presented_frames(editor.window);
		bigtime_t start = system_time();
		const char* key = typed % 20 == 19 ? "\n" : "x";
		BPrivate::inject_key_down(editor.window, key, 0x3c);
		BPrivate::wait_for_present(editor.window, frames, 5000000);
		bigtime_t elapsed = system_time() - start;
		BPrivate::inject_key_up(editor.window, key, 0x3c);
		typed++;
		times.push_back(elapsed / 1000.0);
		double& worst = key[0] == '\n' ? worstNewline : worstChar;
		worst = std::max(worst, elapsed / 1000.0);
		state.SetIterationTime(elapsed / 1e6);
	}
	BPrivate::wait_for_idle(editor.window);
	state.counters["median_ms"] = median(times);
	state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
	state.counters["worst_char_ms"] = worstChar;
	state.counters["first_ms"] = times[0];
	state.counters["worst_after_first_ms"] = *std::max_element(times.begin() + 1, times.end());
	state.counters["worst_newline_ms"] = worstNewline;
	std::sort(times.begin(), times.end());
	state.counters["p99_ms"] = times[times.size() * 99 / 100];

	// A jump a quarter of the text away, a pause as a user makes before typing (a pulse moves
	// the gap meanwhile), then one key.
	editor.window->Lock();
	int32 far = editor.view->OffsetAt(editor.view->CountLines() / 4);
	editor.view->Select(far, far);
	editor.view->ScrollToSelection();
	editor.window->Unlock();
	BPrivate::wait_for_idle(editor.window);
	snooze(1200000);
	BPrivate::wait_for_idle(editor.window);
	uint64 frames = BPrivate::presented_frames(editor.window);
	bigtime_t typedAt = system_time();
	BPrivate::inject_key_down(editor.window, "y", 0x3c);
	BPrivate::wait_for_present(editor.window, frames, 5000000);
	state.counters["first_after_pause_ms"] = (system_time() - typedAt) / 1000.0;
	BPrivate::inject_key_up(editor.window, "y", 0x3c);
	BPrivate::wait_for_idle(editor.window);

	// Line numbers for a status line: neither call walks the text.
	editor.window->Lock();
	bigtime_t start = system_time();
	int32 sum = 0;
	for (int i = 0; i < 1000; i++)
		sum += editor.view->CountLines() + editor.view->CurrentLine();
	state.counters["us_per_count_and_current_line"] = (system_time() - start) / 1000.0;
	editor.window->Unlock();
	benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TypedCharacterToFrame_C50MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

void BM_JumpToLastLine_C50MB(benchmark::State& state)
{
	Editor editor;
	editor.Load(kCPath, inputs().cSize);
	std::vector<double> times;
	for (auto _ : state) {
		editor.Timed([&] {
			editor.view->Select(0, 0);
			editor.view->ScrollToSelection();
		});
		bigtime_t elapsed = editor.Timed([&] {
			int32 end = editor.view->TextLength();
			editor.view->Select(end, end);
			editor.view->ScrollToSelection();
		});
		times.push_back(elapsed / 1000.0);
		state.SetIterationTime(elapsed / 1e6);
	}
	state.counters["median_ms"] = median(times);
}
BENCHMARK(BM_JumpToLastLine_C50MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReplaceAll100000Pairs_C50MB(benchmark::State& state)
{
	Editor editor;
	for (auto _ : state) {
		state.PauseTiming();
		editor.Load(kCPath, inputs().cSize);
		state.ResumeTiming();
		bigtime_t elapsed = editor.Timed([&] {
			// As a replace-all makes them: delete a match, insert its replacement, move on.
			int32 step = editor.view->TextLength() / 100001;
			for (int32 i = 0; i < 100000; i++) {
				int32 at = (i + 1) * step;
				editor.view->Delete(at, at + 3);
				editor.view->Insert(at, "four", 4);
			}
		});
		state.SetIterationTime(elapsed / 1e6);
	}
}
BENCHMARK(BM_ReplaceAll100000Pairs_C50MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
