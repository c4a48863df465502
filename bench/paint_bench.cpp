// The painter's basic operations on a 650 x 500 window backbuffer, and font measuring.
#include <Bitmap.h>
#include <Font.h>

#include <benchmark/benchmark.h>

#include <interface/Painter.h>

#include <math.h>
#include <string.h>
#include <string>
#include <vector>

using namespace BPrivate;

namespace {

const char* kCodeLine
	= "    for (int32 index = 0; index < count; index++) total += values[index] * scale;";

struct Target {
	std::vector<uint32> pixels;
	ViewState state;
	Painter painter;

	Target()
		:
		pixels(650 * 500, 0xffffffff)
	{
		painter.AttachTo((uint8*)pixels.data(), 650, 500, 650 * 4);
		painter.SetState(&state);
	}
};

void
BM_FillRect(benchmark::State& s)
{
	Target t;
	int i = 0;
	for (auto _ : s) {
		t.state.highColor = make_color(i & 255, 100, 50);
		t.painter.FillRect(BRect(10, 10, 109, 29));
		i++;
	}
}
BENCHMARK(BM_FillRect);

void
BM_FillRectWholeWindow(benchmark::State& s)
{
	Target t;
	for (auto _ : s)
		t.painter.FillRect(BRect(0, 0, 649, 499));
}
BENCHMARK(BM_FillRectWholeWindow);

void
BM_StrokeLineHorizontal(benchmark::State& s)
{
	Target t;
	for (auto _ : s)
		t.painter.StrokeLine(BPoint(10, 40), BPoint(209, 40));
}
BENCHMARK(BM_StrokeLineHorizontal);

void
BM_StrokeLineDiagonal(benchmark::State& s)
{
	Target t;
	for (auto _ : s)
		t.painter.StrokeLine(BPoint(10, 40), BPoint(209, 140));
}
BENCHMARK(BM_StrokeLineDiagonal);

void
BM_DrawStringCodeLine(benchmark::State& s)
{
	Target t;
	t.state.font = *be_fixed_font;
	for (auto _ : s)
		t.painter.DrawString(kCodeLine, -1, BPoint(2, 20));
}
BENCHMARK(BM_DrawStringCodeLine);

// Lines never drawn before on this thread: shaping included.
void
BM_DrawStringCodeLineUncached(benchmark::State& s)
{
	Target t;
	t.state.font = *be_fixed_font;
	std::vector<std::string> lines;
	for (int i = 0; i < 1000; i++)
		lines.push_back(std::string(kCodeLine) + std::to_string(i));
	size_t next = 0;
	for (auto _ : s) {
		t.painter.DrawString(lines[next].c_str(), -1, BPoint(2, 20));
		next = (next + 1) % lines.size();
	}
}
BENCHMARK(BM_DrawStringCodeLineUncached);

void
BM_DrawStringPlainLabel(benchmark::State& s)
{
	Target t;
	for (auto _ : s)
		t.painter.DrawString("Replace All", -1, BPoint(2, 20));
}
BENCHMARK(BM_DrawStringPlainLabel);

// A window full of source text: 33 lines of 80 columns over a cleared page.
void
BM_TextPage(benchmark::State& s)
{
	Target t;
	t.state.font = *be_fixed_font;
	font_height h;
	be_fixed_font->GetHeight(&h);
	float line = ceilf(h.ascent + h.descent + h.leading);
	for (auto _ : s) {
		t.painter.FillRect(BRect(0, 0, 649, 499), B_SOLID_LOW);
		for (int i = 0; i < 33; i++)
			t.painter.DrawString(kCodeLine, -1, BPoint(4, 12 + i * line));
	}
}
BENCHMARK(BM_TextPage)->Unit(benchmark::kMicrosecond);

void
BM_StringWidthAscii(benchmark::State& s)
{
	BFont font(be_fixed_font);
	for (auto _ : s)
		benchmark::DoNotOptimize(font.StringWidth(kCodeLine));
}
BENCHMARK(BM_StringWidthAscii);

void
BM_StringWidthShortPlain(benchmark::State& s)
{
	for (auto _ : s)
		benchmark::DoNotOptimize(be_plain_font->StringWidth("M"));
}
BENCHMARK(BM_StringWidthShortPlain);

// A font made afresh and resized before measuring, as style runs do.
void
BM_FontCopySetSizeStringWidth(benchmark::State& s)
{
	int i = 0;
	for (auto _ : s) {
		BFont font(be_fixed_font);
		font.SetSize(10 + (i++ & 3));
		benchmark::DoNotOptimize(font.StringWidth("M"));
	}
}
BENCHMARK(BM_FontCopySetSizeStringWidth);

void
BM_StringWidthNonAscii(benchmark::State& s)
{
	BFont font(be_plain_font);
	for (auto _ : s)
		benchmark::DoNotOptimize(font.StringWidth("Gr\xC3\xB6\xC3\x9F" "enverh\xC3\xA4ltnisse"));
}
BENCHMARK(BM_StringWidthNonAscii);

void
BM_DrawBitmap16(benchmark::State& s)
{
	Target t;
	BBitmap icon(BRect(0, 0, 15, 15), B_RGBA32);
	memset(icon.Bits(), 0x80, icon.BitsLength());
	t.state.drawingMode = B_OP_OVER;
	for (auto _ : s)
		t.painter.DrawBitmap(&icon, BPoint(100, 100));
}
BENCHMARK(BM_DrawBitmap16);

void
BM_DrawBitmap16Cmap8(benchmark::State& s)
{
	Target t;
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	memset(icon.Bits(), 37, icon.BitsLength());
	t.state.drawingMode = B_OP_OVER;
	for (auto _ : s)
		t.painter.DrawBitmap(&icon, BPoint(100, 100));
}
BENCHMARK(BM_DrawBitmap16Cmap8);

void
BM_InvertRect(benchmark::State& s)
{
	Target t;
	for (auto _ : s)
		t.painter.InvertRect(BRect(10, 10, 109, 29));
}
BENCHMARK(BM_InvertRect);

} // namespace
