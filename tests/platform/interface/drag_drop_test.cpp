// BView::DragMessage: the message goes with the pointer while the button is held, the views
// it crosses (in any of the program's windows) see it in MouseMoved(), and where the button goes up the view beneath receives
// it as a dropped message, in the same window or another of the program's windows.
#include "HeadlessWindow.h"

#include <Bitmap.h>

using namespace BPrivate;

namespace {

const uint32 kDragged = 'drgd';

// Starts a drag of a kDragged message from every mouse-down, as a rectangle or a bitmap.
class DragSource : public RecordingView {
public:
	DragSource(BRect frame) : RecordingView(frame, "source") {}

	void MouseDown(BPoint where) override
	{
		RecordingView::MouseDown(where);
		BMessage message(kDragged);
		message.AddString("text", "carried");
		if (withBitmap) {
			BBitmap* image = new BBitmap(BRect(0, 0, 9, 9), B_RGBA32);
			DragMessage(&message, image, BPoint(3, 4));
		} else {
			DragMessage(&message, BRect(where.x - 5, where.y - 6, where.x + 20, where.y + 20));
		}
	}

	void MouseMoved(BPoint where, uint32 transit, const BMessage* drag) override
	{
		RecordingView::MouseMoved(where, transit, drag);
		if (drag != NULL)
			sawDrag++;
	}

	bool withBitmap = false;
	int32 sawDrag = 0;
};

class DragTarget : public RecordingView {
public:
	DragTarget(BRect frame, const char* name) : RecordingView(frame, name) {}

	void MouseMoved(BPoint where, uint32 transit, const BMessage* drag) override
	{
		RecordingView::MouseMoved(where, transit, drag);
		if (drag != NULL && drag->what == kDragged)
			sawDrag++;
	}

	void MessageReceived(BMessage* message) override
	{
		// A copy of the message loses its delivery state: the offset is read here.
		if (message->WasDropped())
			message->DropPoint(&dropOffset);
		RecordingView::MessageReceived(message);
	}

	int32 sawDrag = 0;
	BPoint dropOffset;
};

class DragTest : public HeadlessWindowTest {
protected:
	void SetUp() override
	{
		window = NewWindow(299, 199); // at (100, 100) on the screen
		source = new DragSource(BRect(10, 10, 59, 59));
		near = new DragTarget(BRect(100, 10, 199, 109), "near");
		window->AddChild(source);
		window->AddChild(near);
		window->Show();
		other = Track(new BWindow(BRect(500, 100, 699, 299), "other", B_TITLED_WINDOW, 0));
		far = new DragTarget(BRect(20, 20, 119, 119), "far");
		other->AddChild(far);
		other->Show();
		Idle(window);
		Idle(other);
	}

	// The kDragged messages `view` received, each one that was dropped.
	std::vector<ViewEvent> Drops(RecordingView* view)
	{
		std::vector<ViewEvent> drops;
		for (const ViewEvent& e : view->Events("MessageReceived")) {
			if (e.message.what == kDragged)
				drops.push_back(e);
		}
		return drops;
	}

	BWindow* window;
	BWindow* other;
	DragSource* source;
	DragTarget* near;
	DragTarget* far;
};

} // namespace

TEST_F(DragTest, DropOnAViewOfTheSameWindow)
{
	inject_mouse_down(window, BPoint(20, 20));
	inject_mouse_moved(window, BPoint(120, 30), 1);
	inject_mouse_moved(window, BPoint(130, 40), 1);
	inject_mouse_up(window, BPoint(130, 40));
	Idle(window);
	std::vector<ViewEvent> drops = Drops(near);
	ASSERT_EQ(drops.size(), 1u);
	EXPECT_TRUE(drops[0].dropped);
	EXPECT_EQ(drops[0].dropPoint, BPoint(230, 140)); // on the screen
	EXPECT_STREQ(drops[0].message.GetString("text", ""), "carried");
	EXPECT_EQ(near->dropOffset, BPoint(5, 6)); // the pointer's place in the dragged rectangle
	// The view under the pointer saw the message go by; the source did not keep the mouse.
	EXPECT_GE(near->sawDrag, 2);
	EXPECT_TRUE(Drops(source).empty());
	EXPECT_EQ(source->Events("MouseUp").size(), 1u);
}

TEST_F(DragTest, DropInAnotherWindowWithABitmap)
{
	source->withBitmap = true;
	inject_mouse_down(window, BPoint(20, 20));
	inject_mouse_moved(window, BPoint(150, 50), 1); // over `near`
	// (450, 50) in the first window is (550, 150) on the screen: inside `far`, whose window
	// shows the drag going by.
	inject_mouse_moved(window, BPoint(450, 50), 1);
	inject_mouse_moved(window, BPoint(452, 52), 1);
	inject_mouse_up(window, BPoint(452, 52));
	Idle(window);
	Idle(other);
	EXPECT_GE(far->sawDrag, 2);
	std::vector<uint32> farTransits;
	for (const ViewEvent& e : far->Events("MouseMoved"))
		farTransits.push_back(e.transit);
	ASSERT_FALSE(farTransits.empty());
	EXPECT_EQ(farTransits.front(), (uint32)B_ENTERED_VIEW);
	EXPECT_EQ(farTransits.back(), (uint32)B_EXITED_VIEW); // the drag ended there
	std::vector<ViewEvent> nearMoves = near->Events("MouseMoved");
	ASSERT_FALSE(nearMoves.empty());
	EXPECT_EQ(nearMoves.back().transit, (uint32)B_EXITED_VIEW);
	std::vector<ViewEvent> drops = Drops(far);
	ASSERT_EQ(drops.size(), 1u);
	EXPECT_TRUE(drops[0].dropped);
	EXPECT_EQ(drops[0].dropPoint, BPoint(552, 152));
	EXPECT_EQ(other->ConvertFromScreen(drops[0].dropPoint), BPoint(52, 52));
	EXPECT_EQ(far->dropOffset, BPoint(3, 4));
	EXPECT_TRUE(Drops(near).empty());
}

TEST_F(DragTest, ReleasedOutsideEveryWindowNothingArrives)
{
	inject_mouse_down(window, BPoint(20, 20));
	inject_mouse_up(window, BPoint(350, 250)); // (450, 350): no window there
	Idle(window);
	Idle(other);
	EXPECT_TRUE(Drops(near).empty());
	EXPECT_TRUE(Drops(far).empty());
	// The drag ended with the button: a later move carries nothing.
	near->sawDrag = 0;
	inject_mouse_moved(window, BPoint(130, 40));
	Idle(window);
	EXPECT_EQ(near->sawDrag, 0);
}

TEST_F(DragTest, WithoutAPressedButtonThereIsNoDrag)
{
	ASSERT_TRUE(window->Lock());
	BMessage message(kDragged);
	source->DragMessage(&message, new BBitmap(BRect(0, 0, 3, 3), B_RGBA32), BPoint(0, 0));
	window->Unlock();
	inject_mouse_moved(window, BPoint(130, 40));
	inject_mouse_up(window, BPoint(130, 40));
	Idle(window);
	EXPECT_TRUE(Drops(near).empty());
	EXPECT_EQ(near->sawDrag, 0);
}
