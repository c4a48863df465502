#include "HeadlessWindow.h"

#include <OS.h>


using namespace BPrivate;

RecordingView::RecordingView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags)
{
}

ViewEvent&
RecordingView::_Add(const char* hook)
{
	fEvents.emplace_back();
	ViewEvent& event = fEvents.back();
	event.hook = hook;
	event.thread = find_thread(NULL);
	event.when = system_time();
	if (Window() && Window()->CurrentMessage())
		event.message = *Window()->CurrentMessage();
	return event;
}

void
RecordingView::Draw(BRect updateRect)
{
	_Add("Draw").rect = updateRect;
	if (drawColor.alpha != 0) {
		SetHighColor(drawColor);
		FillRect(Bounds());
	}
}

void
RecordingView::MouseDown(BPoint where)
{
	_Add("MouseDown").where = where;
}

void
RecordingView::MouseUp(BPoint where)
{
	_Add("MouseUp").where = where;
}

void
RecordingView::MouseMoved(BPoint where, uint32 transit, const BMessage*)
{
	ViewEvent& event = _Add("MouseMoved");
	event.where = where;
	event.transit = transit;
}

void
RecordingView::KeyDown(const char* bytes, int32 numBytes)
{
	_Add("KeyDown").bytes.assign(bytes, numBytes);
	BView::KeyDown(bytes, numBytes);
}

void
RecordingView::KeyUp(const char* bytes, int32 numBytes)
{
	_Add("KeyUp").bytes.assign(bytes, numBytes);
}

void
RecordingView::Pulse()
{
	_Add("Pulse");
}

void
RecordingView::FrameResized(float width, float height)
{
	_Add("FrameResized").rect = BRect(0, 0, width, height);
}

void
RecordingView::MessageReceived(BMessage* message)
{
	ViewEvent& event = _Add("MessageReceived");
	event.message = *message;
	event.dropped = message->WasDropped();
	if (event.dropped)
		event.dropPoint = message->DropPoint();
	BView::MessageReceived(message);
}

std::vector<ViewEvent>
RecordingView::Events(const char* hook)
{
	std::vector<ViewEvent> events;
	bool locked = Window() && Window()->Lock();
	for (const ViewEvent& event : fEvents) {
		if (hook == NULL || event.hook == hook)
			events.push_back(event);
	}
	if (locked)
		Window()->Unlock();
	return events;
}

void
RecordingView::Clear()
{
	bool locked = Window() && Window()->Lock();
	fEvents.clear();
	if (locked)
		Window()->Unlock();
}

void
HeadlessWindowTest::SetUpTestSuite()
{
	set_display_backend("headless");
}

void
HeadlessWindowTest::TearDown()
{
	// Windows a test already closed are skipped: their messengers no longer reach them.
	for (size_t i = 0; i < fWindows.size(); i++) {
		if (fMessengers[i].LockTarget())
			fWindows[i]->Quit();
	}
	fWindows.clear();
	fMessengers.clear();
}

BWindow*
HeadlessWindowTest::Track(BWindow* window)
{
	fWindows.push_back(window);
	fMessengers.push_back(BMessenger(window));
	return window;
}

BWindow*
HeadlessWindowTest::NewWindow(float width, float height, window_type type, uint32 flags)
{
	BWindow* window = new BWindow(BRect(100, 100, 100 + width, 100 + height), "test", type,
		flags);
	return Track(window);
}

void
HeadlessWindowTest::Idle(BWindow* window)
{
	ASSERT_TRUE(wait_for_idle(window)) << "window did not become idle";
}

rgb_color
HeadlessWindowTest::Pixel(BWindow* window, int32 x, int32 y)
{
	std::vector<uint8> pixels;
	int32 width = 0, height = 0;
	if (copy_window_frame(window, pixels, &width, &height) != B_OK || x < 0 || y < 0
		|| x >= width || y >= height)
		return make_color(0, 0, 0, 0);
	const uint8* p = &pixels[((size_t)y * width + x) * 4];
	return make_color(p[2], p[1], p[0], p[3]);
}

__attribute__((no_sanitize("vptr"))) bool
lock_stale_window(BWindow* window)
{
	return window->Lock();
}

__attribute__((no_sanitize("vptr"))) status_t
post_to_stale_window(BWindow* window, uint32 what)
{
	return window->PostMessage(what);
}
