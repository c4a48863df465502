// A window's size and position changes: views follow their resizing modes, frame hooks run.
#include "HeadlessWindow.h"

using namespace BPrivate;

namespace {

class FrameRecordingWindow : public BWindow {
public:
	FrameRecordingWindow(BRect frame)
		: BWindow(frame, "frames", B_TITLED_WINDOW, 0)
	{
	}
	void FrameResized(float width, float height) override
	{
		resized.push_back(BPoint(width, height));
	}
	void FrameMoved(BPoint where) override { moved.push_back(where); }

	std::vector<BPoint> resized;
	std::vector<BPoint> moved;
};

struct ModeCase {
	const char* name;
	uint32 mode;
	BRect expected; // after the window grows by (40, 20) from 300 x 200
};

} // namespace

class WindowResizeTest : public HeadlessWindowTest {};

TEST_F(WindowResizeTest, ViewsFollowTheirResizingModes)
{
	const BRect start(100, 50, 149, 79);
	const ModeCase cases[] = {
		{"left top", B_FOLLOW_LEFT | B_FOLLOW_TOP, start},
		{"none", B_FOLLOW_NONE, start},
		{"right", B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(140, 50, 189, 79)},
		{"bottom", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, BRect(100, 70, 149, 99)},
		{"left right", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(100, 50, 189, 79)},
		{"top bottom", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, BRect(100, 50, 149, 99)},
		{"all", B_FOLLOW_ALL, BRect(100, 50, 189, 99)},
		{"centred", B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(120, 60, 169, 89)},
	};
	for (const ModeCase& c : cases) {
		SCOPED_TRACE(c.name);
		for (int byUser = 0; byUser < 2; byUser++) {
			SCOPED_TRACE(byUser ? "resized by the user" : "ResizeBy");
			BWindow* window = NewWindow(299, 199);
			RecordingView* view = new RecordingView(start, "view", c.mode,
				B_WILL_DRAW | B_FRAME_EVENTS);
			window->AddChild(view);
			window->Show();
			Idle(window);
			if (byUser) {
				inject_window_resized(window, 340, 220);
			} else {
				ASSERT_TRUE(window->Lock());
				window->ResizeBy(40, 20);
				window->Unlock();
			}
			Idle(window);
			ASSERT_TRUE(window->Lock());
			EXPECT_EQ(window->Bounds(), BRect(0, 0, 339, 219));
			EXPECT_EQ(view->Frame(), c.expected);
			window->Unlock();
			bool sizeChanged = c.expected.Width() != start.Width()
				|| c.expected.Height() != start.Height();
			std::vector<ViewEvent> resized = view->Events("FrameResized");
			EXPECT_EQ(resized.size(), sizeChanged ? 1u : 0u);
			if (sizeChanged && !resized.empty()) {
				EXPECT_EQ(resized[0].rect, c.expected.OffsetToCopy(0, 0));
			}
		}
	}
}

TEST_F(WindowResizeTest, WindowHooksHearResizesAndMovesOnce)
{
	FrameRecordingWindow* window = new FrameRecordingWindow(BRect(10, 20, 209, 119));
	Track(window);
	window->Show();
	Idle(window);

	ASSERT_TRUE(window->Lock());
	window->ResizeTo(249, 149);
	window->MoveTo(30, 40);
	EXPECT_EQ(window->Frame(), BRect(30, 40, 279, 189));
	window->Unlock();
	Idle(window);
	inject_window_resized(window, 300, 160); // the user drags the border
	inject_window_moved(window, 50, 60);
	Idle(window);

	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->resized, (std::vector<BPoint>{BPoint(249, 149), BPoint(299, 159)}));
	EXPECT_EQ(window->moved, (std::vector<BPoint>{BPoint(30, 40), BPoint(50, 60)}));
	EXPECT_EQ(window->Frame(), BRect(50, 60, 349, 219));
	window->Unlock();
}

TEST_F(WindowResizeTest, SizeLimitsBoundResizeTo)
{
	BWindow* window = NewWindow(199, 99);
	ASSERT_TRUE(window->Lock());
	window->SetSizeLimits(100, 400, 50, 300);
	window->ResizeTo(50, 1000);
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 100, 300));
	window->Unlock();
}
