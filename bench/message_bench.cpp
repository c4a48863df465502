// BMessage costs: building, finding, copying, flattening and unflattening a settings-sized
// message, and flattening a message that carries 1 MB of data.
#include <Message.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

BMessage
Settings()
{
	BMessage m('FMpr');
	m.AddInt32("LineLength", 80);
	m.AddString("FontFamily", "DejaVu Sans Mono");
	m.AddInt32("FontSize", 12);
	m.AddBool("HiddenToolbar", false);
	return m;
}

BMessage
Large()
{
	std::vector<char> data(1024 * 1024, 'x');
	BMessage m('BIG ');
	m.AddData("payload", B_RAW_TYPE, data.data(), (ssize_t)data.size(), false);
	m.AddString("name", "one megabyte");
	return m;
}

void
Rates(benchmark::State& state, size_t bytes)
{
	state.SetItemsProcessed(state.iterations());
	state.SetBytesProcessed(state.iterations() * (int64_t)bytes);
}

void
BM_BuildSettings(benchmark::State& state)
{
	for (auto _ : state) {
		BMessage m = Settings();
		benchmark::DoNotOptimize(m);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildSettings);

void
BM_FindSettings(benchmark::State& state)
{
	BMessage m = Settings();
	for (auto _ : state) {
		int32 length, size;
		const char* family;
		bool hidden;
		m.FindInt32("LineLength", &length);
		m.FindString("FontFamily", &family);
		m.FindInt32("FontSize", &size);
		m.FindBool("HiddenToolbar", &hidden);
		benchmark::DoNotOptimize(length + size + hidden);
		benchmark::DoNotOptimize(family);
	}
	state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_FindSettings);

void
BM_FindInWideMessage(benchmark::State& state)
{
	BMessage m;
	for (int i = 0; i < state.range(0); i++)
		m.AddInt32(("field" + std::to_string(i)).c_str(), i);
	std::string last = "field" + std::to_string(state.range(0) - 1);
	for (auto _ : state) {
		int32 value;
		m.FindInt32(last.c_str(), &value);
		benchmark::DoNotOptimize(value);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindInWideMessage)->Arg(8)->Arg(64);

void
BM_AddManyValues(benchmark::State& state)
{
	for (auto _ : state) {
		BMessage m;
		for (int32 i = 0; i < 1000; i++)
			m.AddInt32("n", i);
		benchmark::DoNotOptimize(m);
	}
	state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AddManyValues);

void
BM_CopySettings(benchmark::State& state)
{
	BMessage m = Settings();
	for (auto _ : state) {
		BMessage copy(m);
		benchmark::DoNotOptimize(copy);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopySettings);

void
FlattenBench(benchmark::State& state, const BMessage& m)
{
	std::string buffer((size_t)m.FlattenedSize(), '\0');
	for (auto _ : state) {
		m.Flatten(buffer.data(), (ssize_t)buffer.size());
		benchmark::DoNotOptimize(buffer.data());
	}
	Rates(state, buffer.size());
}

void
UnflattenBench(benchmark::State& state, const BMessage& m)
{
	std::string buffer((size_t)m.FlattenedSize(), '\0');
	m.Flatten(buffer.data(), (ssize_t)buffer.size());
	BMessage target;
	for (auto _ : state) {
		target.Unflatten(buffer.data(), (ssize_t)buffer.size());
		benchmark::DoNotOptimize(target);
	}
	Rates(state, buffer.size());
}

void
BM_FlattenSettings(benchmark::State& state)
{
	FlattenBench(state, Settings());
}
BENCHMARK(BM_FlattenSettings);

void
BM_UnflattenSettings(benchmark::State& state)
{
	UnflattenBench(state, Settings());
}
BENCHMARK(BM_UnflattenSettings);

void
BM_FlattenLarge(benchmark::State& state)
{
	FlattenBench(state, Large());
}
BENCHMARK(BM_FlattenLarge);

void
BM_UnflattenLarge(benchmark::State& state)
{
	UnflattenBench(state, Large());
}
BENCHMARK(BM_UnflattenLarge);

} // namespace
