// The window the text benchmarks type into: on the headless backend, 800 x 600, active, with
// the time from a change to the frame that shows it.
#ifndef KELM_BENCH_BENCH_WINDOW_H
#define KELM_BENCH_BENCH_WINDOW_H

#include <File.h>
#include <Font.h>
#include <OS.h>
#include <TextView.h>
#include <Window.h>

#include "interface/WindowPrivate.h"

struct BenchWindow
{
	BWindow* window;

	BenchWindow()
	{
		BPrivate::set_display_backend("headless");
		window = new BWindow(BRect(40, 40, 839, 639), "bench", B_TITLED_WINDOW, 0);
	}
	~BenchWindow()
	{
		if (window->Lock())
			window->Quit();
	}

	// Shows the window with view focused and waits until it is drawn and idle.
	void Open(BView* view)
	{
		window->Lock();
		view->MakeFocus(true);
		window->Unlock();
		window->Show();
		BPrivate::inject_activate(window);
		BPrivate::wait_for_idle(window);
	}

	// Runs change with the window locked and waits for the frame that shows it.
	template <typename F> bigtime_t Timed(F change)
	{
		uint64 frames = BPrivate::presented_frames(window);
		bigtime_t start = system_time();
		window->Lock();
		change();
		window->Unlock();
		BPrivate::wait_for_present(window, frames, 60000000);
		return system_time() - start;
	}
	template <typename F> double TimedMs(F change) { return Timed(change) / 1000.0; }
};

// A plain BTextView wrapping at 80 columns of the 12-point fixed font, undo on.
struct TextViewEditor : BenchWindow
{
	BTextView* view;

	TextViewEditor()
	{
		BFont font(be_fixed_font);
		font.SetSize(12);
		float width = font.StringWidth("M") * 80 + 1;
		view = new BTextView(window->Bounds(), "text", BRect(0, 0, width, 10), B_FOLLOW_ALL,
		                     B_WILL_DRAW | B_NAVIGABLE);
		window->AddChild(view);
		window->Lock();
		view->SetStylable(true);
		view->SetDoesUndo(true);
		view->SetFontAndColor(&font);
		window->Unlock();
		Open(view);
	}

	void Load(const char* path, off_t size)
	{
		BFile file(path, B_READ_ONLY);
		window->Lock();
		view->SetText(&file, 0, (int32)size);
		window->Unlock();
		BPrivate::wait_for_idle(window);
	}
};

#endif // KELM_BENCH_BENCH_WINDOW_H
