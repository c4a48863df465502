// Word wrap of lines without a blank, in the whole text view on the headless backend: one
// line of 1, 2 and 12 MB of letters, and beside it 12 MB of 80-character lines. Figures: load
// to the first frame, a typed character to its frame in the middle and at the start of the
// line, and Ctrl+End (the whole line laid out) to its frame. Aim: the long line opens as fast
// as the short lines, and a typed character costs what it costs anywhere.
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
#include <stdio.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kPath = bench_temp_path("wrap_bench_text.txt");

struct Editor : TextViewEditor
{
	double KeyMs(const char* key)
	{
		uint64 frames = BPrivate::presented_frames(window);
		bigtime_t start = system_time();
		BPrivate::inject_key_down(window, key, 0x3c);
		BPrivate::wait_for_present(window, frames, 60000000);
		double elapsed = (system_time() - start) / 1000.0;
		BPrivate::inject_key_up(window, key, 0x3c);
		BPrivate::wait_for_idle(window);
		return elapsed;
	}

	void Place(int32 offset)
	{
		TimedMs([&] {
			view->Select(offset, offset);
			view->ScrollToSelection();
		});
		BPrivate::wait_for_idle(window);
	}
};

double median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

std::string make_text(size_t size, bool lines)
{
	std::string text;
	text.reserve(size);
	const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789_";
	while (text.size() < size) {
		if (lines && text.size() % 81 == 80)
			text += '\n';
		else
			text += letters[text.size() * 7 % 37];
	}
	return text;
}

void wrap_benchmark(benchmark::State& state, size_t size, bool lines)
{
	write_text_file(kPath, make_text(size, lines));
	Editor editor;
	std::vector<double> loads;
	for (auto _ : state) {
		editor.window->Lock();
		editor.view->SetText("");
		editor.window->Unlock();
		BPrivate::wait_for_idle(editor.window);
		BFile file(kPath, B_READ_ONLY);
		double elapsed = editor.TimedMs([&] { editor.view->SetText(&file, 0, (int32)size); });
		BPrivate::wait_for_idle(editor.window);
		loads.push_back(elapsed);
		state.SetIterationTime(elapsed / 1000);
	}
	state.counters["load_ms"] = median(loads);

	struct Place
	{
		const char* name;
		int32 offset;
	};
	const Place places[] = {{"middle", (int32)(size / 2)}, {"start", 0}};
	for (const Place& place : places) {
		editor.Place(place.offset);
		std::vector<double> keys;
		for (int i = 0; i < 21; i++)
			keys.push_back(editor.KeyMs("x"));
		state.counters[std::string("key_") + place.name + "_median_ms"] = median(keys);
		state.counters[std::string("key_") + place.name + "_worst_ms"] =
		    *std::max_element(keys.begin(), keys.end());
	}
	editor.Place(0);
	state.counters["end_ms"] = editor.TimedMs([&] {
		int32 end = editor.view->TextLength();
		editor.view->Select(end, end);
		editor.view->ScrollToSelection();
	});
	BPrivate::wait_for_idle(editor.window);
	editor.Place(0);
	editor.Place((int32)(size / 2));
	std::vector<double> keys;
	for (int i = 0; i < 11; i++)
		keys.push_back(editor.KeyMs("x"));
	state.counters["key_after_end_median_ms"] = median(keys);
	unlink(kPath);
}

void BM_Wrap_OneLine1MB(benchmark::State& state)
{
	wrap_benchmark(state, 1 << 20, false);
}
void BM_Wrap_OneLine2MB(benchmark::State& state)
{
	wrap_benchmark(state, 2 << 20, false);
}
void BM_Wrap_OneLine12MB(benchmark::State& state)
{
	wrap_benchmark(state, 12 << 20, false);
}
void BM_Wrap_ShortLines12MB(benchmark::State& state)
{
	wrap_benchmark(state, 12 << 20, true);
}

} // namespace

BENCHMARK(BM_Wrap_OneLine1MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Wrap_OneLine2MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Wrap_OneLine12MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Wrap_ShortLines12MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
