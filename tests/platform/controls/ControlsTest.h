// Helpers for control tests: a view that records the messages sent to it.
#ifndef TESTS_CONTROLS_TEST_H
#define TESTS_CONTROLS_TEST_H

#include "platform/interface/HeadlessWindow.h"

#include <Window.h>

#include <atomic>
#include <mutex>
#include <vector>

// Collects every message it receives, readable from any thread.
class MessageSink : public BView {
public:
	MessageSink() : BView(BRect(0, 0, 0, 0), "sink", B_FOLLOW_NONE, 0) {}

	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> lock(fLock);
		fMessages.push_back(*message);
	}

	std::vector<BMessage> Messages(uint32 what = 0)
	{
		std::lock_guard<std::mutex> lock(fLock);
		std::vector<BMessage> result;
		for (const BMessage& m : fMessages) {
			if (what == 0 || m.what == what)
				result.push_back(m);
		}
		return result;
	}

	void Clear()
	{
		std::lock_guard<std::mutex> lock(fLock);
		fMessages.clear();
	}

private:
	std::mutex fLock;
	std::vector<BMessage> fMessages;
};

// The centre of a view's bounds in its window's coordinates.
inline BPoint
center_in_window(BView* view)
{
	BRect frame = view->ConvertToScreen(view->Bounds());
	BPoint center((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
	return view->Window()->ConvertFromScreen(center);
}

inline void
click(BWindow* window, BPoint where, int32 clicks = 1, uint32 modifiers = 0)
{
	BPrivate::inject_mouse_moved(window, where);
	BPrivate::inject_mouse_down(window, where, 1, clicks, modifiers);
	BPrivate::inject_mouse_up(window, where, modifiers);
}

#endif
