// Each window has its own thread; a closed window is gone, and touching it fails harmlessly.
#include "HeadlessWindow.h"

#include <AppDefs.h>
#include <Messenger.h>
#include <OS.h>
#include "support/WaitFor.h"

using namespace BPrivate;

namespace {

class ClosingWindow : public BWindow {
public:
	ClosingWindow(bool agree)
		: BWindow(BRect(50, 50, 249, 149), "closing", B_TITLED_WINDOW, 0), agree(agree)
	{
	}
	bool QuitRequested() override
	{
		asked++;
		return agree;
	}
	bool agree;
	int32 asked = 0;
};

} // namespace

class WindowThreadTest : public HeadlessWindowTest {};

TEST_F(WindowThreadTest, EachWindowRunsItsHooksOnItsOwnThread)
{
	BWindow* windows[2];
	RecordingView* views[2];
	for (int i = 0; i < 2; i++) {
		windows[i] = NewWindow(199, 99);
		views[i] = new RecordingView(BRect(0, 0, 99, 99), "view");
		windows[i]->AddChild(views[i]);
		EXPECT_LT(windows[i]->Thread(), 0) << "no thread before the first Show()";
		windows[i]->Show();
		Idle(windows[i]);
	}
	for (int i = 0; i < 2; i++) {
		inject_mouse_down(windows[i], BPoint(10, 10));
		inject_mouse_up(windows[i], BPoint(10, 10));
		Idle(windows[i]);
	}
	EXPECT_GE(windows[0]->Thread(), 0);
	EXPECT_NE(windows[0]->Thread(), windows[1]->Thread());
	for (int i = 0; i < 2; i++) {
		EXPECT_NE(windows[i]->Thread(), find_thread(NULL));
		std::vector<ViewEvent> events = views[i]->Events();
		ASSERT_FALSE(events.empty());
		for (const ViewEvent& event : events)
			EXPECT_EQ(event.thread, windows[i]->Thread()) << event.hook;
	}
}

TEST_F(WindowThreadTest, LockOnAClosedWindowFailsHarmlessly)
{
	BWindow* window = new BWindow(BRect(0, 0, 99, 99), "gone", B_TITLED_WINDOW, 0);
	window->Show();
	BMessenger messenger(window);
	ASSERT_TRUE(window->Lock());
	window->Quit();
	// The object is deleted: every way in must fail without touching it.
	EXPECT_FALSE(lock_stale_window(window));
	EXPECT_NE(post_to_stale_window(window, B_QUIT_REQUESTED), B_OK);
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_NE(messenger.SendMessage('test'), B_OK);
}

TEST_F(WindowThreadTest, CloseBoxAsksQuitRequestedAndClosesOnlyWhenAllowed)
{
	ClosingWindow* stubborn = new ClosingWindow(false);
	Track(stubborn);
	stubborn->Show();
	Idle(stubborn);
	inject_close(stubborn);
	Idle(stubborn);
	ASSERT_TRUE(stubborn->Lock());
	EXPECT_EQ(stubborn->asked, 1);
	EXPECT_FALSE(stubborn->IsHidden());
	stubborn->Unlock();

	ClosingWindow* willing = new ClosingWindow(true);
	willing->Show();
	ASSERT_TRUE(wait_for_idle(willing));
	BMessenger messenger(willing);
	inject_close(willing);
	EXPECT_TRUE(wait_for([&] { return !messenger.IsValid(); }));
	EXPECT_FALSE(lock_stale_window(willing));
}

TEST_F(WindowThreadTest, NotClosableWindowIgnoresTheCloseBox)
{
	ClosingWindow* window = new ClosingWindow(true);
	Track(window);
	window->SetFlags(B_NOT_CLOSABLE);
	window->Show();
	Idle(window);
	inject_close(window);
	Idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->asked, 0);
	window->Unlock();
}
