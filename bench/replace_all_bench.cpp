// Replace All and Find of the editor's text view on the headless backend, on a generated
// source file of 100,000 lines with one occurrence per line (about 2 MB): every occurrence
// replaced in one command, from the top and from the middle (which wraps), with a replacement
// that contains the search text, and a Find that has to scan the whole text. Aim: a Replace
// All of 100,000 occurrences well under a second, growing linearly with the count.
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>
#include <string>

#include "editor/KelmTextView.h"
#include "interface/WindowPrivate.h"

namespace {

std::string make_text(int lines)
{
	std::string text;
	text.reserve((size_t)lines * 24);
	for (int i = 0; i < lines; i++)
		text += "\tvalue = old(" + std::to_string(i) + ");\n";
	return text;
}

struct Editor
{
	BWindow* window;
	KelmTextView* view;

	Editor()
	{
		BPrivate::set_display_backend("headless");
		window = new BWindow(BRect(40, 40, 839, 639), "bench", B_TITLED_WINDOW, 0);
		view = new KelmTextView(window->Bounds(), NULL, NULL, NULL);
		window->AddChild(view);
		window->Show();
		BPrivate::inject_activate(window);
		BPrivate::wait_for_idle(window);
	}
	~Editor()
	{
		if (window->Lock())
			window->Quit();
	}

	void Load(const std::string& text, int32 caret)
	{
		window->Lock();
		view->SetText(text.data(), (int32)text.size());
		view->Select(caret, caret);
		window->Unlock();
		BPrivate::wait_for_idle(window);
	}
};

// Replacements made, from the length change.
void Replaced(benchmark::State& state, int32 before, int32 after, int32 growth)
{
	state.counters["replaced"] = growth != 0 ? (double)(after - before) / growth : 0;
}

void ReplaceAllRun(benchmark::State& state, const char* pattern, const char* replacement,
                   bool fromMiddle)
{
	const int lines = (int)state.range(0);
	std::string text = make_text(lines);
	Editor editor;
	int32 after = 0;
	for (auto _ : state) {
		state.PauseTiming();
		editor.Load(text, fromMiddle ? (int32)text.size() / 2 : 0);
		state.ResumeTiming();
		editor.window->Lock();
		editor.view->ReplaceAll(pattern, replacement);
		after = editor.view->TextLength();
		editor.window->Unlock();
	}
	Replaced(state, (int32)text.size(), after, (int32)(strlen(replacement) - strlen(pattern)));
	state.SetComplexityN(lines);
}

void BM_ReplaceAll_FromTop(benchmark::State& state)
{
	ReplaceAllRun(state, "old", "newer", false);
}
BENCHMARK(BM_ReplaceAll_FromTop)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity();

void BM_ReplaceAll_FromMiddleWrapping(benchmark::State& state)
{
	ReplaceAllRun(state, "old", "newer", true);
}
BENCHMARK(BM_ReplaceAll_FromMiddleWrapping)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ReplaceAll_ReplacementHoldsTheSearchText(benchmark::State& state)
{
	ReplaceAllRun(state, "old", "old_one", false);
}
BENCHMARK(BM_ReplaceAll_ReplacementHoldsTheSearchText)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_FindScansTheWholeText(benchmark::State& state)
{
	std::string text = make_text((int)state.range(0));
	text += "needle\n";
	Editor editor;
	editor.Load(text, 0);
	for (auto _ : state) {
		editor.window->Lock();
		editor.view->Select(0, 0);
		bool found = editor.view->Find("needle");
		editor.window->Unlock();
		benchmark::DoNotOptimize(found);
	}
}
BENCHMARK(BM_FindScansTheWholeText)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
