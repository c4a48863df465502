// Mouse input on the headless backend: which view hears about it, with which transit codes
// and fields.
#include "HeadlessWindow.h"

#include <AppDefs.h>
#include <Entry.h>

using namespace BPrivate;

namespace {

class MouseTest : public HeadlessWindowTest {
protected:
	void SetUp() override
	{
		window = NewWindow(299, 199);
		// Two views side by side with a gap between them.
		left = new RecordingView(BRect(20, 20, 119, 119), "left");
		right = new RecordingView(BRect(150, 20, 249, 119), "right");
		window->AddChild(left);
		window->AddChild(right);
		window->Show();
		Idle(window);
		left->Clear();
		right->Clear();
	}

	std::vector<uint32> Transits(RecordingView* view)
	{
		std::vector<uint32> transits;
		for (const ViewEvent& e : view->Events("MouseMoved"))
			transits.push_back(e.transit);
		return transits;
	}

	BWindow* window;
	RecordingView* left;
	RecordingView* right;
};

} // namespace

TEST_F(MouseTest, TransitCodesFollowThePointerInAndOut)
{
	inject_mouse_moved(window, BPoint(5, 5));	// outside both
	inject_mouse_moved(window, BPoint(30, 40));	// enters left
	inject_mouse_moved(window, BPoint(31, 41));	// inside
	inject_mouse_moved(window, BPoint(130, 40)); // leaves into the gap
	inject_mouse_moved(window, BPoint(160, 40)); // enters right
	inject_mouse_exited(window);				 // leaves the window
	Idle(window);

	EXPECT_EQ(Transits(left),
		(std::vector<uint32>{B_ENTERED_VIEW, B_INSIDE_VIEW, B_EXITED_VIEW}));
	EXPECT_EQ(Transits(right), (std::vector<uint32>{B_ENTERED_VIEW, B_EXITED_VIEW}));

	std::vector<ViewEvent> moves = left->Events("MouseMoved");
	ASSERT_EQ(moves.size(), 3u);
	// In the view's own coordinates.
	EXPECT_EQ(moves[0].where, BPoint(10, 20));
	EXPECT_EQ(moves[1].where, BPoint(11, 21));
	int32 transit = -1;
	EXPECT_EQ(moves[1].message.FindInt32("be:transit", &transit), B_OK);
	EXPECT_EQ(transit, B_INSIDE_VIEW);
}

TEST_F(MouseTest, ScrolledViewGetsPointsInItsScrolledCoordinates)
{
	window->Lock();
	left->ScrollTo(BPoint(100, 50));
	window->Unlock();
	inject_mouse_down(window, BPoint(30, 40));
	inject_mouse_up(window, BPoint(30, 40));
	Idle(window);
	std::vector<ViewEvent> downs = left->Events("MouseDown");
	ASSERT_EQ(downs.size(), 1u);
	EXPECT_EQ(downs[0].where, BPoint(110, 70));
}

TEST_F(MouseTest, MouseDownCarriesButtonsClicksAndModifiers)
{
	inject_mouse_down(window, BPoint(50, 60), B_SECONDARY_MOUSE_BUTTON, 2, B_SHIFT_KEY);
	inject_mouse_up(window, BPoint(50, 60));
	Idle(window);

	std::vector<ViewEvent> downs = left->Events("MouseDown");
	ASSERT_EQ(downs.size(), 1u);
	EXPECT_EQ(downs[0].where, BPoint(30, 40));
	const BMessage& message = downs[0].message;
	EXPECT_EQ(message.what, (uint32)B_MOUSE_DOWN);
	int32 buttons = 0, clicks = 0, modifiers = 0;
	EXPECT_EQ(message.FindInt32("buttons", &buttons), B_OK);
	EXPECT_EQ(message.FindInt32("clicks", &clicks), B_OK);
	EXPECT_EQ(message.FindInt32("modifiers", &modifiers), B_OK);
	EXPECT_EQ(buttons, B_SECONDARY_MOUSE_BUTTON);
	EXPECT_EQ(clicks, 2);
	EXPECT_EQ(modifiers, B_SHIFT_KEY);
	BPoint screen;
	EXPECT_EQ(message.FindPoint("screen_where", &screen), B_OK);
	EXPECT_EQ(screen, BPoint(150, 160));
	EXPECT_EQ(left->Events("MouseUp").size(), 1u);
	EXPECT_TRUE(right->Events().empty());
}

TEST_F(MouseTest, ViewThatTookTheMouseDownKeepsItUntilMouseUp)
{
	inject_mouse_down(window, BPoint(30, 30));
	inject_mouse_moved(window, BPoint(60, 30), B_PRIMARY_MOUSE_BUTTON);
	inject_mouse_moved(window, BPoint(170, 30), B_PRIMARY_MOUSE_BUTTON); // over right
	inject_mouse_moved(window, BPoint(180, 30), B_PRIMARY_MOUSE_BUTTON);
	inject_mouse_up(window, BPoint(180, 30));
	Idle(window);

	EXPECT_EQ(left->Events("MouseUp").size(), 1u);
	EXPECT_EQ(left->Events("MouseUp")[0].where, BPoint(160, 10));
	// While dragging, moves outside reach the left view as exited, then outside.
	EXPECT_EQ(Transits(left),
		(std::vector<uint32>{B_ENTERED_VIEW, B_EXITED_VIEW, B_OUTSIDE_VIEW}));
	EXPECT_TRUE(right->Events("MouseDown").empty());
	EXPECT_TRUE(right->Events("MouseUp").empty());
	EXPECT_TRUE(right->Events("MouseMoved").empty());
}

TEST_F(MouseTest, WheelGoesToTheViewUnderThePointer)
{
	inject_wheel(window, BPoint(200, 50), 3);
	Idle(window);
	std::vector<ViewEvent> received = right->Events("MessageReceived");
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].message.what, (uint32)B_MOUSE_WHEEL_CHANGED);
	float delta = 0;
	EXPECT_EQ(received[0].message.FindFloat("be:wheel_delta_y", &delta), B_OK);
	EXPECT_EQ(delta, 3.0f);
	EXPECT_TRUE(left->Events("MessageReceived").empty());
}

TEST_F(MouseTest, GetMouseReportsThePointerInViewCoordinates)
{
	inject_mouse_down(window, BPoint(170, 40));
	Idle(window);
	BPoint where;
	uint32 buttons = 0;
	ASSERT_TRUE(window->Lock());
	right->GetMouse(&where, &buttons, false);
	window->Unlock();
	EXPECT_EQ(where, BPoint(20, 20));
	EXPECT_EQ(buttons, (uint32)B_PRIMARY_MOUSE_BUTTON);
	inject_mouse_up(window, BPoint(170, 40));
	Idle(window);
	ASSERT_TRUE(window->Lock());
	right->GetMouse(&where, &buttons);
	window->Unlock();
	EXPECT_EQ(buttons, 0u);
}

TEST_F(MouseTest, DroppedFileReachesTheViewUnderThePointer)
{
	inject_file_drop(window, BPoint(60, 70), "/tmp");
	Idle(window);
	std::vector<ViewEvent> received = left->Events("MessageReceived");
	ASSERT_EQ(received.size(), 1u);
	const BMessage& message = received[0].message;
	EXPECT_EQ(message.what, (uint32)B_SIMPLE_DATA);
	EXPECT_TRUE(received[0].dropped);
	EXPECT_EQ(received[0].dropPoint, BPoint(160, 170));
	entry_ref ref;
	ASSERT_EQ(message.FindRef("refs", &ref), B_OK);
	EXPECT_STREQ(ref.name, "tmp");
	EXPECT_STREQ(ref.directory_path(), "/");
	EXPECT_TRUE(right->Events("MessageReceived").empty());
}

TEST_F(MouseTest, GetMouseFollowsThePointerOverAnotherWindow)
{
	// A pop-up over the first window, as a menu is; the press started in the first one.
	BWindow* popup = Track(new BWindow(BRect(300, 300, 399, 399), "popup",
		B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, B_AVOID_FOCUS));
	RecordingView* item = new RecordingView(BRect(0, 0, 99, 99), "item");
	popup->AddChild(item);
	popup->Show();
	Idle(popup);
	inject_mouse_down(window, BPoint(30, 30));
	inject_mouse_moved(window, BPoint(210, 220), B_PRIMARY_MOUSE_BUTTON); // over the pop-up
	Idle(window);
	BPoint where;
	uint32 buttons = 0;
	ASSERT_TRUE(popup->Lock());
	item->GetMouse(&where, &buttons);
	popup->Unlock();
	EXPECT_EQ(where, BPoint(10, 20));
	EXPECT_EQ(buttons, (uint32)B_PRIMARY_MOUSE_BUTTON);
	EXPECT_FALSE(popup->IsActive()) << "pop-ups do not take the focus";
	inject_mouse_up(window, BPoint(210, 220));
	Idle(window);
}

namespace {

// Follows the pointer from MouseDown until the button goes up, as controls track.
class TrackingView : public RecordingView {
public:
	TrackingView(BRect frame) : RecordingView(frame, "tracking") {}
	void MouseDown(BPoint where) override
	{
		RecordingView::MouseDown(where);
		for (int i = 0; i < 1000; i++) {
			BPoint point;
			uint32 buttons;
			GetMouse(&point, &buttons, true);
			seen.push_back(point);
			if (buttons == 0)
				break;
			snooze(1000);
		}
	}
	std::vector<BPoint> seen;
};

} // namespace

TEST_F(MouseTest, GetMouseTakesQueuedMovesInOrderDuringTracking)
{
	TrackingView* tracker = new TrackingView(BRect(20, 130, 269, 189));
	ASSERT_TRUE(window->Lock());
	window->AddChild(tracker);
	window->Unlock();
	Idle(window);

	// Everything is queued before the window can look at the first press.
	ASSERT_TRUE(window->Lock());
	inject_mouse_down(window, BPoint(30, 140));
	inject_mouse_moved(window, BPoint(40, 140), B_PRIMARY_MOUSE_BUTTON);
	inject_mouse_moved(window, BPoint(50, 141), B_PRIMARY_MOUSE_BUTTON);
	inject_mouse_moved(window, BPoint(60, 142), B_PRIMARY_MOUSE_BUTTON);
	inject_mouse_up(window, BPoint(70, 143));
	DisplayServer::Get()->Sync();
	window->Unlock();
	Idle(window);

	ASSERT_TRUE(window->Lock());
	std::vector<BPoint> seen = tracker->seen;
	window->Unlock();
	// The press first, then each move, then the release.
	EXPECT_EQ(seen, (std::vector<BPoint>{BPoint(10, 10), BPoint(20, 10), BPoint(30, 11),
						BPoint(40, 12), BPoint(50, 13)}));
	// The moves were used up by the loop; the release still reaches MouseUp.
	EXPECT_TRUE(tracker->Events("MouseMoved").empty());
	ASSERT_EQ(tracker->Events("MouseUp").size(), 1u);
	EXPECT_EQ(tracker->Events("MouseUp")[0].where, BPoint(50, 13));
}

namespace {

// Asks for the buttons in MouseDown, as a view opening a context menu does.
class ButtonsView : public RecordingView {
public:
	ButtonsView(BRect frame) : RecordingView(frame, "buttons") {}
	void MouseDown(BPoint where) override
	{
		RecordingView::MouseDown(where);
		BPoint point;
		GetMouse(&point, &buttons, true);
	}
	uint32 buttons = 0;
};

} // namespace

TEST_F(MouseTest, QuickClickStillShowsItsButtonInMouseDown)
{
	ButtonsView* view = new ButtonsView(BRect(20, 130, 269, 189));
	ASSERT_TRUE(window->Lock());
	window->AddChild(view);
	// The release is queued before the press is handled.
	inject_mouse_down(window, BPoint(30, 140), B_SECONDARY_MOUSE_BUTTON);
	inject_mouse_up(window, BPoint(30, 140));
	DisplayServer::Get()->Sync();
	window->Unlock();
	Idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(view->buttons, (uint32)B_SECONDARY_MOUSE_BUTTON);
	window->Unlock();
}
