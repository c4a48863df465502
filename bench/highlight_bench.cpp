// What C and C++ colouring costs the editor's text view on the 50 MB reference C file, each
// figure measured plain (/0) and coloured (/1) in the same kind of window: the first screen
// after loading, a typed character to its frame in the middle of the text, a page scrolled to
// its frame. Aims: the coloured first screen at most 5 ms later than the plain one, a
// keystroke at most 0.1 ms dearer, a page at most 1 ms dearer.
#include <File.h>
#include <Font.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include "interface/WindowPrivate.h"

#include "BenchWindow.h"
#include "ReferenceTexts.h"
#include "app/Commands.h"
#include "editor/KelmTextView.h"
#include "editor/SyntaxHighlighter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

const char* const kPath = bench_temp_path("highlight_bench.c");

off_t input_size()
{
	static off_t size = [] {
		std::string text = make_c_text();
		write_text_file(kPath, text);
		return (off_t)text.size();
	}();
	return size;
}

double median(std::vector<double> values)
{
	if (values.empty())
		return 0;
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

// An 800 x 600 editor text view wrapping at 80 columns of the fixed font, coloured or not.
struct Editor : BenchWindow
{
	KelmTextView* view;

	explicit Editor(bool colored)
	{
		BMessage settings(SETTINGS_CHANGED);
		settings.AddInt32("LineLength", 80);
		font_family family;
		be_fixed_font->GetFamilyAndStyle(&family, NULL);
		settings.AddString("FontFamily", family);
		settings.AddInt32("FontSize", 12);
		view = new KelmTextView(window->Bounds(), &settings, NULL, NULL);
		view->SetDocumentName("bench.c");
		view->SetSyntaxHighlighting(colored);
		window->AddChild(view);
		Open(view);
	}

	void Load()
	{
		BFile file(kPath, B_READ_ONLY);
		window->Lock();
		view->SetText(&file, 0, (int32)input_size());
		window->Unlock();
		BPrivate::wait_for_idle(window);
	}

	int64 Lexed()
	{
		window->Lock();
		int64 lexed = view->Highlighter()->LexedBytes();
		window->Unlock();
		return lexed;
	}
};

void BM_FirstScreen_C50MB(benchmark::State& state)
{
	off_t size = input_size();
	Editor editor(state.range(0) == 1);
	std::vector<double> times;
	for (auto _ : state) {
		editor.window->Lock();
		editor.view->SetText("");
		editor.window->Unlock();
		BPrivate::wait_for_idle(editor.window);
		BFile file(kPath, B_READ_ONLY);
		double ms = editor.TimedMs([&] { editor.view->SetText(&file, 0, (int32)size); });
		times.push_back(ms);
		state.SetIterationTime(ms / 1000);
	}
	state.counters["median_ms"] = median(times);
	state.counters["lexed_bytes"] = (double)editor.Lexed();
}
BENCHMARK(BM_FirstScreen_C50MB)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_Keystroke_C50MB(benchmark::State& state)
{
	Editor editor(state.range(0) == 1);
	editor.Load();
	editor.window->Lock();
	int32 middle = editor.view->OffsetAt(editor.view->CountLines() / 2);
	editor.view->Select(middle, middle);
	editor.view->ScrollToSelection();
	editor.window->Unlock();
	// The jump's lexing, in steps of its own, is over before the typing starts.
	while (true) {
		BPrivate::wait_for_idle(editor.window);
		editor.window->Lock();
		bool done = !editor.view->Highlighter()->Pending();
		editor.window->Unlock();
		if (done)
			break;
		snooze(1000);
	}

	int64 lexed = editor.Lexed();
	std::vector<double> times;
	int32 typed = 0;
	for (auto _ : state) {
		uint64 frames = BPrivate::presented_frames(editor.window);
		bigtime_t start = system_time();
		const char* key = typed % 20 == 19 ? "\n" : "x";
		BPrivate::inject_key_down(editor.window, key, 0x3c);
		BPrivate::wait_for_present(editor.window, frames, 5000000);
		double ms = (system_time() - start) / 1000.0;
		BPrivate::inject_key_up(editor.window, key, 0x3c);
		typed++;
		times.push_back(ms);
		state.SetIterationTime(ms / 1000);
	}
	BPrivate::wait_for_idle(editor.window);
	state.counters["median_ms"] = median(times);
	std::sort(times.begin(), times.end());
	state.counters["p90_ms"] = times[times.size() * 9 / 10];
	state.counters["lexed_bytes_per_key"] = (double)(editor.Lexed() - lexed) / typed;
}
BENCHMARK(BM_Keystroke_C50MB)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

void BM_PageScroll_C50MB(benchmark::State& state)
{
	Editor editor(state.range(0) == 1);
	editor.Load();
	std::vector<double> times;
	float page = 0;
	editor.window->Lock();
	page = editor.view->Bounds().Height();
	editor.window->Unlock();
	int64 lexed = editor.Lexed();
	int32 pages = 0;
	for (auto _ : state) {
		double ms = editor.TimedMs([&] { editor.view->ScrollBy(0, page); });
		times.push_back(ms);
		pages++;
		state.SetIterationTime(ms / 1000);
	}
	state.counters["median_ms"] = median(times);
	std::sort(times.begin(), times.end());
	state.counters["p90_ms"] = times[times.size() * 9 / 10];
	state.counters["lexed_bytes_per_page"] = (double)(editor.Lexed() - lexed) / pages;
}
BENCHMARK(BM_PageScroll_C50MB)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

} // namespace

namespace {

// A jump to the last line: its first frame, drawn at once with the colours known so far,
// and the time until the lines above it have been lexed, a bounded step per message, and
// the screen redrawn in its true colours.
void BM_JumpToLastLine_C50MB(benchmark::State& state)
{
	Editor editor(state.range(0) == 1);
	std::vector<double> frames, settled;
	for (auto _ : state) {
		state.PauseTiming();
		editor.window->Lock();
		editor.view->ScrollTo(0, 0);
		editor.window->Unlock();
		editor.Load();
		state.ResumeTiming();
		bigtime_t start = system_time();
		double ms = editor.TimedMs([&] {
			int32 end = editor.view->TextLength();
			editor.view->Select(end, end);
			editor.view->ScrollToSelection();
		});
		// Lexed to the end, and the frame that shows it.
		while (true) {
			editor.window->Lock();
			bool done = !editor.view->Highlighter()->Pending();
			editor.window->Unlock();
			if (done)
				break;
			snooze(500);
		}
		BPrivate::wait_for_idle(editor.window);
		frames.push_back(ms);
		settled.push_back((system_time() - start) / 1000.0);
		state.SetIterationTime(ms / 1000);
	}
	state.counters["first_frame_ms"] = median(frames);
	state.counters["all_lexed_ms"] = median(settled);
}
BENCHMARK(BM_JumpToLastLine_C50MB)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// "/*" typed at the top of the text with the first screen shown, and taken away again: each
// to its frame, with the bytes lexed for it.
void BM_CommentAtTheTop_C50MB(benchmark::State& state)
{
	Editor editor(state.range(0) == 1);
	editor.Load();
	std::vector<double> opened, closed;
	double openLexed = 0, closeLexed = 0;
	for (auto _ : state) {
		int64 before = editor.Lexed();
		opened.push_back(editor.TimedMs([&] { editor.view->Insert(0, "/*", 2); }));
		BPrivate::wait_for_idle(editor.window);
		int64 between = editor.Lexed();
		closed.push_back(editor.TimedMs([&] { editor.view->Delete(0, 2); }));
		BPrivate::wait_for_idle(editor.window);
		openLexed = (double)(between - before);
		closeLexed = (double)(editor.Lexed() - between);
		state.SetIterationTime((opened.back() + closed.back()) / 1000);
	}
	state.counters["open_ms"] = median(opened);
	state.counters["close_ms"] = median(closed);
	state.counters["open_lexed_bytes"] = openLexed;
	state.counters["close_lexed_bytes"] = closeLexed;
}
BENCHMARK(BM_CommentAtTheTop_C50MB)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

namespace {

// Replace All over the whole text, with its first screen shown, to the frame after it.
void BM_ReplaceAll_C50MB(benchmark::State& state)
{
	Editor editor(state.range(0) == 1);
	std::vector<double> times;
	for (auto _ : state) {
		state.PauseTiming();
		editor.window->Lock();
		editor.view->ScrollTo(0, 0);
		editor.window->Unlock();
		editor.Load();
		state.ResumeTiming();
		double ms = editor.TimedMs([&] { editor.view->ReplaceAll("value_", "v_"); });
		times.push_back(ms);
		state.SetIterationTime(ms / 1000);
	}
	state.counters["median_ms"] = median(times);
}
BENCHMARK(BM_ReplaceAll_C50MB)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
