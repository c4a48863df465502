// Clipping set while a state is pushed ends with PopState, as the rest of the state does.
#include "HeadlessWindow.h"

using namespace BPrivate;

namespace {

class ClipThenFill : public BView {
public:
	ClipThenFill(BRect frame) : BView(frame, "clip", B_FOLLOW_NONE, B_WILL_DRAW) {}

	void Draw(BRect) override
	{
		PushState();
		ClipToRect(BRect(0, 0, 9, 9));
		PopState();
		// Back outside the pushed state: the whole view may be drawn again.
		SetHighColor(200, 0, 0);
		FillRect(Bounds());
	}
};

} // namespace

TEST_F(HeadlessWindowTest, PopStateRestoresTheClipping)
{
	BWindow* window = NewWindow(99, 99);
	window->AddChild(new ClipThenFill(BRect(0, 0, 99, 99)));
	window->Show();
	Idle(window);
	EXPECT_EQ(Pixel(window, 5, 5).red, 200);
	EXPECT_EQ(Pixel(window, 50, 50).red, 200) << "the clipping of the popped state still held";
}
