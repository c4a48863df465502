// Windows on the headless backend for tests: create them, inject input, wait until they are
// idle, read what they presented. Views record what reached them.
#ifndef TESTS_HEADLESS_WINDOW_H
#define TESTS_HEADLESS_WINDOW_H

#include <Message.h>
#include <Messenger.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "interface/WindowPrivate.h"
#include "platform/interface/PaintCanvas.h"

#include <string>
#include <vector>

// One thing that happened to a RecordingView, in order.
struct ViewEvent {
	std::string hook; // "MouseDown", "MouseMoved", "KeyDown", "Draw", "Pulse", ...
	BPoint where;
	uint32 transit = 0;
	std::string bytes;
	BRect rect;
	BMessage message; // the window's current message while the hook ran
	bool dropped = false; // MessageReceived: the message was dropped
	BPoint dropPoint;
	thread_id thread = -1;
	bigtime_t when = 0;
};

class RecordingView : public BView {
public:
	RecordingView(BRect frame, const char* name, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW);

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* drag) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void KeyUp(const char* bytes, int32 numBytes) override;
	void Pulse() override;
	void FrameResized(float width, float height) override;
	void MessageReceived(BMessage* message) override;

	// Taken with the window locked.
	std::vector<ViewEvent> Events(const char* hook = NULL);
	void Clear();

	// Filled over the update rectangle in Draw(), if its alpha is not 0.
	rgb_color drawColor = make_color(0, 0, 0, 0);

private:
	ViewEvent& _Add(const char* hook);
	std::vector<ViewEvent> fEvents;
};

class HeadlessWindowTest : public ::testing::Test {
protected:
	static void SetUpTestSuite();
	void TearDown() override;

	// A shown titled window of the given content size at (100, 100); quit at tear-down.
	BWindow* NewWindow(float width = 299, float height = 199,
		window_type type = B_TITLED_WINDOW, uint32 flags = 0);
	// Keeps `window` to quit at tear-down.
	BWindow* Track(BWindow* window);
	void Idle(BWindow* window);
	// A pixel of the presented frame, in device pixels (Be pixels at these tests' scale 1).
	rgb_color Pixel(BWindow* window, int32 x, int32 y);

	std::vector<BWindow*> fWindows;
	std::vector<BMessenger> fMessengers;
};

// Calls on a window that may have been deleted, which must fail without touching it. The
// sanitizer's dynamic type check at an ordinary call site would read the dead object.
bool lock_stale_window(BWindow* window);
status_t post_to_stale_window(BWindow* window, uint32 what);


#endif
