// Window drawing on the headless backend: a full redraw of a 650 x 500 window of text and
// shapes, and the time from an input event to the frame that answers it being presented.
// Aims: redraw under 2 ms, input to frame under 5 ms.
#include <Font.h>
#include <Message.h>
#include <OS.h>
#include <String.h>
#include <View.h>
#include <Window.h>

#include "interface/WindowPrivate.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

const uint32 kRedraw = 'rdrw';

// An editor-like page: forty lines of text over a few shapes.
class PageView : public BView {
public:
	PageView(BRect frame) : BView(frame, "page", B_FOLLOW_ALL, B_WILL_DRAW)
	{
		SetViewColor(255, 255, 255);
	}

	void Draw(BRect) override
	{
		SetHighColor(216, 216, 216);
		FillRect(BRect(0, 0, 649, 23));
		SetHighColor(120, 120, 120);
		StrokeLine(BPoint(0, 23), BPoint(649, 23));
		for (int32 i = 0; i < 8; i++) {
			SetHighColor(60 + i * 20, 100, 200 - i * 15);
			FillRoundRect(BRect(4 + i * 26, 3, 25 + i * 26, 20), 3, 3);
			SetHighColor(40, 40, 40);
			StrokeRoundRect(BRect(4 + i * 26, 3, 25 + i * 26, 20), 3, 3);
		}
		SetHighColor(230, 240, 255);
		FillRect(BRect(0, 24, 40, 499));
		SetFont(be_fixed_font);
		for (int32 line = 0; line < 40; line++) {
			float baseline = 38 + line * 11.5f;
			BString number;
			number << line + 1;
			SetHighColor(140, 140, 140);
			DrawString(number.String(), BPoint(4, baseline));
			SetHighColor(0, 0, 0);
			DrawString("status_t BWindow::DispatchMessage(BMessage* message, BHandler* h)",
				BPoint(46, baseline));
		}
		SetHighColor(200, 60, 60);
		StrokeEllipse(BRect(520, 300, 639, 419));
		FillEllipse(BRect(560, 340, 599, 379));
	}
};

// Turns dark while pressed, like a button.
class PressView : public BView {
public:
	PressView(BRect frame) : BView(frame, "press", B_FOLLOW_NONE, B_WILL_DRAW) {}

	void Draw(BRect) override
	{
		SetHighColor(fPressed ? make_color(60, 60, 60) : make_color(200, 200, 200));
		FillRect(Bounds());
		SetHighColor(0, 0, 0);
		StrokeRect(Bounds());
		DrawString("OK", BPoint(30, 20));
	}
	void MouseDown(BPoint) override
	{
		fPressed = true;
		Invalidate();
	}
	void MouseUp(BPoint) override
	{
		fPressed = false;
		Invalidate();
	}

private:
	bool fPressed = false;
};

class BenchWindow : public BWindow {
public:
	BenchWindow()
		: BWindow(BRect(50, 50, 699, 549), "bench", B_TITLED_WINDOW, B_NOT_RESIZABLE)
	{
		AddChild(new PageView(Bounds()));
		fPress = new PressView(BRect(560, 440, 639, 469));
		FindView("page")->AddChild(fPress);
		fDone = create_sem(0, "redrawn");
	}
	~BenchWindow() { delete_sem(fDone); }

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kRedraw) {
			BWindow::MessageReceived(message);
			return;
		}
		// Timed on the window's own thread: invalidate everything, draw, hand the frame over.
		bigtime_t start = system_time();
		FindView("page")->Invalidate();
		UpdateIfNeeded();
		elapsed = system_time() - start;
		release_sem(fDone);
	}

	bigtime_t Redraw()
	{
		PostMessage(kRedraw);
		acquire_sem(fDone);
		return elapsed;
	}

	std::atomic<bigtime_t> elapsed{0};

private:
	PressView* fPress;
	sem_id fDone;
};

BenchWindow*
open_window()
{
	BPrivate::set_display_backend("headless");
	BenchWindow* window = new BenchWindow();
	window->Show();
	BPrivate::wait_for_idle(window);
	return window;
}

void
close_window(BWindow* window)
{
	if (window->Lock())
		window->Quit();
}

void
BM_FullRedraw650x500(benchmark::State& state)
{
	BenchWindow* window = open_window();
	for (auto _ : state) {
		bigtime_t elapsed = window->Redraw();
		state.SetIterationTime(elapsed / 1e6);
	}
	close_window(window);
}
BENCHMARK(BM_FullRedraw650x500)->UseManualTime()->Unit(benchmark::kMillisecond);

void
BM_InputToPresentedFrame(benchmark::State& state)
{
	BenchWindow* window = open_window();
	BPoint inside(600, 455);
	bool down = false;
	for (auto _ : state) {
		uint64 frames = BPrivate::presented_frames(window);
		bigtime_t start = system_time();
		// Alternate press and release so that every event changes the picture.
		if (down)
			BPrivate::inject_mouse_up(window, inside);
		else
			BPrivate::inject_mouse_down(window, inside);
		down = !down;
		if (!BPrivate::wait_for_present(window, frames, 1000000)) {
			state.SkipWithError("no frame was presented");
			break;
		}
		state.SetIterationTime((system_time() - start) / 1e6);
	}
	if (down)
		BPrivate::inject_mouse_up(window, inside);
	BPrivate::wait_for_idle(window);
	close_window(window);
}
BENCHMARK(BM_InputToPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
