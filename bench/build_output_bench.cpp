// The Build Output window on the headless backend taking a build's output as it arrives: the
// lines of compiler output (one in ten an error) in messages of 200 lines, as the pipe hands
// them over, until the ending row has been drawn. Aim: a 20,000-line make output shown in
// well under a second, growing linearly with the count (the window keeps at most
// BuildOutputWindow::kMaxRows of them).
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <benchmark/benchmark.h>

#include <string>

#include "app/Commands.h"
#include "build/BuildOutputWindow.h"
#include "interface/WindowPrivate.h"

namespace {

void BuildOutputRows(benchmark::State& state)
{
	const int lines = (int)state.range(0);
	BPrivate::set_display_backend("headless");
	BuildOutputWindow* window = new BuildOutputWindow(BRect(40, 40, 689, 219));
	window->Show();
	BPrivate::wait_for_idle(window);
	BMessenger messenger(window);
	int32 build = 0;
	for (auto _ : state) {
		BMessage start(BUILD_OUTPUT_START);
		start.AddInt32("build", ++build);
		start.AddString("folder", "/tmp");
		messenger.SendMessage(&start);
		for (int first = 0; first < lines; first += 200) {
			BMessage batch(BUILD_OUTPUT_LINES);
			batch.AddInt32("build", build);
			for (int i = first; i < first + 200 && i < lines; i++) {
				std::string line = i % 10 == 0
				    ? "src/module" + std::to_string(i) + ".cpp:" + std::to_string(i + 1) +
				          ":5: error: 'value' was not declared in this scope"
				    : "g++ -c -O2 -Wall src/module" + std::to_string(i) + ".cpp -o module.o";
				batch.AddString("line", line.c_str());
			}
			messenger.SendMessage(&batch);
		}
		BMessage end(BUILD_OUTPUT_END);
		end.AddInt32("build", build);
		end.AddString("ending", "The command ended with exit status 0.");
		messenger.SendMessage(&end);
		BPrivate::wait_for_idle(window, 60000000);
	}
	state.counters["lines"] = lines;
	if (window->Lock())
		window->Quit();
}

BENCHMARK(BuildOutputRows)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
