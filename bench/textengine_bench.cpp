// The text view's engine on the reference inputs: a 50 MB C-like file of about a million
// lines and a 5 MB file of 10,000-character lines, word wrap on at 800 pixels with a fixed
// 7-pixel advance. Times are of the engine alone (no drawing); the view's budgets are load
// 150 ms, keystroke median 1 ms / worst 5 ms, jump to the end 16 ms, 100,000 replace pairs
// 1 s, memory 1.5 times the text.
#include "interface/textview/TextEngine.h"
#include "interface/textview/UndoStack.h"

#include "ReferenceTexts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <stdio.h>
#include <string>
#include <unistd.h>
#include <vector>

using BPrivate::TextEngine;
using BPrivate::UndoStack;
using BPrivate::WrapIndex;

namespace {

typedef std::chrono::steady_clock Clock;

const float kWrapWidth = 800;
const int32 kScreenLines = 40;

double Seconds(Clock::time_point since)
{
	return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string MakeCText()
{
	std::mt19937 random(1);
	std::string text;
	const size_t size = 50 * 1024 * 1024;
	text.reserve(size + 256);
	char line[256];
	while (text.size() < size) {
		int n = random() % 100;
		int a = random() % 10000;
		int b = random() % 1000;
		int length;
		if (n < 10)
			length = snprintf(line, sizeof(line), "\n");
		else if (n < 16)
			length = snprintf(line, sizeof(line), "}\n");
		else if (n < 20)
			length = snprintf(line, sizeof(line), "#include <module_%d/header_%d.h>\n", a, b);
		else if (n < 45)
			length = snprintf(line, sizeof(line), "\tint value_%d = compute_%d(state, %d);\n", a, b,
			                  a + b);
		else if (n < 62)
			length = snprintf(line, sizeof(line), "\t\tif (entry_%d->count > %d) {\n", a, b);
		else if (n < 80)
			length = snprintf(line, sizeof(line),
			                  "\t\t\tresult += table[%d] * factor_%d - offset;\n", b, a);
		else if (n < 95)
			length =
			    snprintf(line, sizeof(line),
			             "// Keeps the cache %d warm while the loader %d walks the list of modules "
			             "that were registered before start-up.\n",
			             a, b);
		else
			length = snprintf(
			    line, sizeof(line),
			    "static const char* kMessage%d = \"the quick brown fox jumps over the lazy dog "
			    "%d times while the compiler keeps reading its long string constants\";\n",
			    a, b);
		text.append(line, length);
	}
	return text;
}

// The reference files, written once so that a load reads them like a view does.
struct Inputs
{
	std::string cPath = bench_temp_path("textengine_bench_c.c");
	std::string longPath = bench_temp_path("textengine_bench_long.txt");
	std::string cText;
	std::string longText;

	Inputs()
	{
		cText = MakeCText();
		longText = make_long_line_text(2);
		write_text_file(cPath, cText);
		write_text_file(longPath, longText);
	}
};

Inputs& TheInputs()
{
	static Inputs inputs;
	return inputs;
}

void Configure(TextEngine& engine)
{
	WrapIndex& wrap = engine.Wrap();
	wrap.SetWidthFunction([](const char*, int32 length, int32) { return length * 7.0f; });
	wrap.SetEstimatedAdvance(7);
	wrap.SetTabWidth(28);
	wrap.SetDefaultLineHeight(15);
	wrap.SetWrapWidth(kWrapWidth);
}

status_t Load(TextEngine& engine, const std::string& path)
{
	int fd = open(path.c_str(), O_RDONLY);
	if (fd < 0)
		return B_IO_ERROR;
	off_t size = lseek(fd, 0, SEEK_END);
	status_t status = engine.SetTextFromFile(fd, 0, (int32)size);
	close(fd);
	if (status == B_OK)
		status = engine.Wrap().LayOut(0, kScreenLines - 1);
	return status;
}

void LoadBench(benchmark::State& state, const std::string& path)
{
	size_t textBytes = 0;
	double memory = 0;
	for (auto _ : state) {
		TextEngine* engine = new TextEngine;
		Configure(*engine);
		Clock::time_point start = Clock::now();
		if (Load(*engine, path) != B_OK) {
			state.SkipWithError("load failed");
			delete engine;
			break;
		}
		state.SetIterationTime(Seconds(start));
		textBytes = engine->Length();
		memory = (double)engine->MemoryUsage() / textBytes;
		benchmark::DoNotOptimize(engine->Wrap().VisualLineStart(kScreenLines - 1));
		delete engine;
	}
	state.counters["text_MB"] = textBytes / 1048576.0;
	state.counters["memory_per_text_byte"] = memory;
}

void BM_Load50MB(benchmark::State& state)
{
	LoadBench(state, TheInputs().cPath);
}
BENCHMARK(BM_Load50MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(false);

void BM_LoadLongLines5MB(benchmark::State& state)
{
	LoadBench(state, TheInputs().longPath);
}
BENCHMARK(BM_LoadLongLines5MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(false);

// A load on the engine's own thread: the first screen is ready after first_screen_ms (what
// a view waits for before its first frame), the whole text after the iteration's time.
void BM_LoadInBackground50MB(benchmark::State& state)
{
	const std::string& path = TheInputs().cPath;
	double firstScreen = 0;
	for (auto _ : state) {
		TextEngine* engine = new TextEngine;
		Configure(*engine);
		int fd = open(path.c_str(), O_RDONLY);
		off_t size = lseek(fd, 0, SEEK_END);
		Clock::time_point start = Clock::now();
		status_t status = engine->BeginLoad(fd, 0, (int32)size, 512 * 1024);
		close(fd);
		if (status == B_OK)
			status = engine->Wrap().LayOut(0, kScreenLines - 1);
		firstScreen = Seconds(start) * 1000;
		if (status == B_OK)
			status = engine->FinishLoad();
		if (status != B_OK) {
			state.SkipWithError("load failed");
			delete engine;
			break;
		}
		state.SetIterationTime(Seconds(start));
		benchmark::DoNotOptimize(engine->Length());
		delete engine;
	}
	state.counters["first_screen_ms"] = firstScreen;
}
BENCHMARK(BM_LoadInBackground50MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(false);

// Screen of visual lines around a caret, laid out as a redraw needs it.
void LayOutScreenAround(TextEngine& engine, int32 offset)
{
	WrapIndex& wrap = engine.Wrap();
	int32 visual = wrap.VisualLineAt(offset);
	wrap.LayOut(std::max(visual - kScreenLines / 2, 0), visual + kScreenLines / 2);
}

void KeystrokeBench(benchmark::State& state, const std::string& path)
{
	TextEngine engine;
	Configure(engine);
	if (Load(engine, path) != B_OK) {
		state.SkipWithError("load failed");
		return;
	}
	UndoStack undo;
	int32 line = engine.Lines().CountLines() / 2;
	int32 caret = engine.Lines().OffsetOf(line) + 3;
	LayOutScreenAround(engine, caret);
	std::vector<double> times;
	const char* typed = "the quick brown fox ";
	int32 index = 0;
	for (auto _ : state) {
		Clock::time_point start = Clock::now();
		char key = typed[index++ % 20];
		engine.Insert(caret, &key, 1);
		undo.RecordInsert(caret, &key, 1, true);
		caret++;
		WrapIndex& wrap = engine.Wrap();
		int32 visual = wrap.VisualLineAt(caret);
		benchmark::DoNotOptimize(wrap.XAt(caret));
		benchmark::DoNotOptimize(wrap.VisualLineTop(visual));
		LayOutScreenAround(engine, caret);
		double seconds = Seconds(start);
		state.SetIterationTime(seconds);
		times.push_back(seconds);
	}
	std::sort(times.begin(), times.end());
	if (!times.empty()) {
		state.counters["median_us"] = times[times.size() / 2] * 1e6;
		state.counters["worst_us"] = times.back() * 1e6;
		state.counters["keys"] = times.size();
	}
}

// Editing as users do in the middle of the big file: a word, Enter, more typing, then
// backspacing over some of it; lines come and go in the indexes.
void BM_EditingKeys50MB(benchmark::State& state)
{
	TextEngine engine;
	Configure(engine);
	if (Load(engine, TheInputs().cPath) != B_OK) {
		state.SkipWithError("load failed");
		return;
	}
	int32 caret = engine.Lines().OffsetOf(engine.Lines().CountLines() / 2);
	LayOutScreenAround(engine, caret);
	std::vector<double> times;
	const char* script = "word\nmore words\n\b\b\b\b";
	int32 index = 0;
	for (auto _ : state) {
		Clock::time_point start = Clock::now();
		char key = script[index++ % 20];
		if (key == '\b') {
			engine.Remove(caret - 1, caret);
			caret--;
		} else {
			engine.Insert(caret, &key, 1);
			caret++;
		}
		LayOutScreenAround(engine, caret);
		double seconds = Seconds(start);
		state.SetIterationTime(seconds);
		times.push_back(seconds);
	}
	std::sort(times.begin(), times.end());
	if (!times.empty()) {
		state.counters["median_us"] = times[times.size() / 2] * 1e6;
		state.counters["worst_us"] = times.back() * 1e6;
	}
}
BENCHMARK(BM_EditingKeys50MB)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_Keystroke50MB(benchmark::State& state)
{
	KeystrokeBench(state, TheInputs().cPath);
}
BENCHMARK(BM_Keystroke50MB)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_KeystrokeLongLines(benchmark::State& state)
{
	KeystrokeBench(state, TheInputs().longPath);
}
BENCHMARK(BM_KeystrokeLongLines)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

void JumpBench(benchmark::State& state, const std::string& path)
{
	TextEngine engine;
	Configure(engine);
	if (Load(engine, path) != B_OK) {
		state.SkipWithError("load failed");
		return;
	}
	for (auto _ : state) {
		// Cold: nothing near the end laid out yet.
		engine.Wrap().SetWrapWidth(kWrapWidth);
		engine.Wrap().LayOut(0, kScreenLines - 1);
		Clock::time_point start = Clock::now();
		int32 offset = engine.Lines().OffsetOf(engine.Lines().CountLines() - 1);
		WrapIndex& wrap = engine.Wrap();
		int32 last = wrap.VisualLineAt(offset);
		wrap.LayOut(last - kScreenLines + 1, last);
		// The screen may have moved while its lines became exact.
		last = wrap.CountVisualLines() - 1;
		wrap.LayOut(last - kScreenLines + 1, last);
		benchmark::DoNotOptimize(wrap.VisualLineTop(last));
		benchmark::DoNotOptimize(wrap.VisualLineStart(last - kScreenLines + 1));
		state.SetIterationTime(Seconds(start));
	}
}

void BM_JumpToLastLine50MB(benchmark::State& state)
{
	JumpBench(state, TheInputs().cPath);
}
BENCHMARK(BM_JumpToLastLine50MB)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_JumpToLastLineLongLines(benchmark::State& state)
{
	JumpBench(state, TheInputs().longPath);
}
BENCHMARK(BM_JumpToLastLineLongLines)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

// A replace-all: 100,000 matches spread evenly over the text, each a Remove and an Insert,
// recorded as one undo step.
void BM_ReplaceAll100kPairs50MB(benchmark::State& state)
{
	TextEngine engine;
	Configure(engine);
	for (auto _ : state) {
		state.PauseTiming();
		if (Load(engine, TheInputs().cPath) != B_OK) {
			state.SkipWithError("load failed");
			break;
		}
		UndoStack undo;
		state.ResumeTiming();
		const int32 pairs = 100000;
		int32 spacing = engine.Length() / pairs;
		int32 grown = 0;
		char removed[3];
		undo.BeginGroup();
		for (int32 i = 0; i < pairs; i++) {
			int32 offset = i * spacing + grown;
			engine.Buffer().GetText(offset, 3, removed);
			engine.Remove(offset, offset + 3);
			undo.RecordRemove(offset, removed, 3, false);
			engine.Insert(offset, "four", 4);
			undo.RecordInsert(offset, "four", 4, false);
			grown++;
		}
		undo.EndGroup();
		LayOutScreenAround(engine, 0);
	}
	state.counters["pairs"] = 100000;
}
BENCHMARK(BM_ReplaceAll100kPairs50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Loaded
{
	TextEngine engine;
	Loaded()
	{
		Configure(engine);
		Load(engine, TheInputs().cPath);
		// Edit in the middle so the line index carries a pending step, as it does in use.
		int32 middle = engine.Lines().OffsetOf(engine.Lines().CountLines() / 2);
		engine.Insert(middle, "x\n", 2);
	}
};

Loaded& TheLoaded()
{
	static Loaded loaded;
	return loaded;
}

void BM_CountLines50MB(benchmark::State& state)
{
	TextEngine& engine = TheLoaded().engine;
	for (auto _ : state) {
		benchmark::DoNotOptimize(engine.Lines().CountLines());
		benchmark::DoNotOptimize(engine.Wrap().CountVisualLines());
	}
}
BENCHMARK(BM_CountLines50MB);

void BM_LineAt50MB(benchmark::State& state)
{
	TextEngine& engine = TheLoaded().engine;
	std::mt19937 random(3);
	int32 length = engine.Length();
	for (auto _ : state)
		benchmark::DoNotOptimize(engine.Lines().LineAt(random() % length));
}
BENCHMARK(BM_LineAt50MB);

void BM_OffsetOfLine50MB(benchmark::State& state)
{
	TextEngine& engine = TheLoaded().engine;
	std::mt19937 random(4);
	int32 lines = engine.Lines().CountLines();
	for (auto _ : state)
		benchmark::DoNotOptimize(engine.Lines().OffsetOf(random() % lines));
}
BENCHMARK(BM_OffsetOfLine50MB);

void BM_VisualLineAtOffset50MB(benchmark::State& state)
{
	// Mostly laid-out lines after the first pass over the random offsets.
	TextEngine& engine = TheLoaded().engine;
	std::mt19937 random(5);
	int32 length = engine.Length();
	for (auto _ : state)
		benchmark::DoNotOptimize(engine.Wrap().VisualLineAt(random() % length));
}
BENCHMARK(BM_VisualLineAtOffset50MB);

} // namespace
