// Updates: the view colour fills before Draw(), Draw() is clipped to the update, updates
// coalesce, and what was drawn is what the window presents.
#include "HeadlessWindow.h"

#include <Region.h>

#include <fstream>
#include <iterator>

using namespace BPrivate;

namespace {

const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};
const rgb_color kGreen = {0, 255, 0, 255};
const rgb_color kWhite = {255, 255, 255, 255};

class UpdateTest : public HeadlessWindowTest {
protected:
	void SetUp() override
	{
		window = NewWindow(199, 99);
		view = new RecordingView(BRect(10, 10, 109, 59), "view");
		view->SetViewColor(kRed);
		window->AddChild(view);
	}
	void Show()
	{
		window->Show();
		Idle(window);
	}

	BWindow* window;
	RecordingView* view;
};

// Draws only a small square, so the rest of the view shows what the update put there.
class SquareView : public BView {
public:
	SquareView(BRect frame) : BView(frame, "square", B_FOLLOW_NONE, B_WILL_DRAW) {}
	void Draw(BRect) override
	{
		SetHighColor(kBlue);
		FillRect(BRect(0, 0, 4, 4));
	}
};

} // namespace

TEST_F(UpdateTest, ViewColourFillsBeforeDraw)
{
	SquareView* square = new SquareView(BRect(150, 10, 179, 39));
	square->SetViewColor(kGreen);
	window->AddChild(square);
	Show();
	EXPECT_EQ(Pixel(window, 150, 10), kBlue);
	EXPECT_EQ(Pixel(window, 154, 14), kBlue);
	EXPECT_EQ(Pixel(window, 155, 15), kGreen);
	EXPECT_EQ(Pixel(window, 179, 39), kGreen);
	EXPECT_EQ(Pixel(window, 180, 40), kWhite); // the window's own background
	EXPECT_EQ(Pixel(window, 10, 10), kRed);
	EXPECT_EQ(Pixel(window, 109, 59), kRed);
	EXPECT_EQ(Pixel(window, 110, 60), kWhite);
}

TEST_F(UpdateTest, TransparentViewColourLeavesTheParentVisible)
{
	RecordingView* child = new RecordingView(BRect(20, 20, 39, 39), "child");
	child->SetViewColor(B_TRANSPARENT_COLOR);
	view->AddChild(child);
	Show();
	EXPECT_EQ(Pixel(window, 35, 35), kRed);
	EXPECT_EQ(child->Events("Draw").size(), 1u);
}

TEST_F(UpdateTest, DrawIsClippedToTheUpdateRectangle)
{
	view->drawColor = kBlue;
	Show();
	EXPECT_EQ(Pixel(window, 60, 30), kBlue);
	view->Clear();

	ASSERT_TRUE(window->Lock());
	view->drawColor = kGreen;
	view->Invalidate(BRect(0, 0, 9, 4));
	window->Unlock();
	Idle(window);

	std::vector<ViewEvent> draws = view->Events("Draw");
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].rect, BRect(0, 0, 9, 4));
	// Draw filled all its bounds, yet only the invalid part changed.
	EXPECT_EQ(Pixel(window, 10, 10), kGreen);
	EXPECT_EQ(Pixel(window, 19, 14), kGreen);
	EXPECT_EQ(Pixel(window, 20, 14), kBlue);
	EXPECT_EQ(Pixel(window, 19, 15), kBlue);
}

TEST_F(UpdateTest, InvalidationsCoalesceIntoOneUpdate)
{
	Show();
	view->Clear();
	ASSERT_TRUE(window->Lock());
	view->Invalidate(BRect(0, 0, 4, 4));
	view->Invalidate(BRect(50, 20, 60, 30));
	view->Invalidate(BRect(2, 2, 8, 8));
	window->Unlock();
	Idle(window);
	std::vector<ViewEvent> draws = view->Events("Draw");
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].rect, BRect(0, 0, 60, 30));
}

TEST_F(UpdateTest, HiddenViewIsNotDrawnAndUncoversItsParent)
{
	view->drawColor = kBlue;
	Show();
	ASSERT_TRUE(window->Lock());
	view->Hide();
	EXPECT_TRUE(view->IsHidden());
	window->Unlock();
	view->Clear();
	Idle(window);
	EXPECT_TRUE(view->Events("Draw").empty());
	EXPECT_EQ(Pixel(window, 60, 30), kWhite);
}

TEST_F(UpdateTest, DrawingOutsideAnUpdateReachesTheScreenAfterTheMessage)
{
	Show();
	uint64 frames = presented_frames(window);
	ASSERT_TRUE(window->Lock());
	view->SetHighColor(kGreen);
	view->FillRect(BRect(0, 0, 2, 2));
	window->Unlock();
	Idle(window);
	EXPECT_GT(presented_frames(window), frames);
	EXPECT_EQ(Pixel(window, 12, 12), kGreen);
	EXPECT_EQ(Pixel(window, 13, 13), kRed);
}

TEST_F(UpdateTest, SavesTheWindowAsPNG)
{
	Show();
	std::string path = std::string(KELM_BUILD_DIR) + "/view_update_test.png";
	ASSERT_EQ(save_window_png(window, path.c_str()), B_OK);
	std::ifstream file(path, std::ios::binary);
	std::vector<uint8> bytes((std::istreambuf_iterator<char>(file)),
		std::istreambuf_iterator<char>());
	ASSERT_GT(bytes.size(), 24u);
	EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
	auto be32 = [&](size_t at) {
		return (uint32)bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
	};
	EXPECT_EQ(be32(16), 200u); // IHDR width and height
	EXPECT_EQ(be32(20), 100u);
	EXPECT_NE(save_window_png(window, "/nonexistent/folder/x.png"), B_OK);
}

// A view that siblings added after it overlap: they are drawn over it, so where they cover all
// of the update it is left out, and the window shows the same pixels as when it is drawn.
TEST_F(UpdateTest, ASiblingDrawnOverAllOfTheUpdateLeavesTheOneBeneathOut)
{
	enum Over { kOpaque, kTransparentWithOpaqueChild, kTransparent, kHidden };
	struct Case {
		const char* name;
		Over over;
		BRect update; // in the window
		bool drawn;
		rgb_color seen; // at (40, 30)
	};
	const Case cases[] = {
		{"opaque, all of the update", kOpaque, BRect(35, 25, 45, 35), false, kBlue},
		{"opaque, the update reaches past it", kOpaque, BRect(25, 25, 45, 35), true, kBlue},
		{"transparent, its child covers", kTransparentWithOpaqueChild, BRect(35, 25, 45, 35),
			false, kBlue},
		{"transparent, nothing covers", kTransparent, BRect(35, 25, 45, 35), true, kGreen},
		{"hidden", kHidden, BRect(35, 25, 45, 35), true, kGreen},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		window = NewWindow(199, 99);
		view = new RecordingView(BRect(10, 10, 109, 59), "view");
		view->SetViewColor(kRed);
		window->AddChild(view);
		// Beneath: 20..59 x 20..49 in the window; over it: 30..69 x 20..49.
		RecordingView* beneath = new RecordingView(BRect(10, 10, 49, 39), "beneath");
		beneath->SetViewColor(kGreen);
		view->AddChild(beneath);
		BView* over = new BView(BRect(20, 10, 59, 39), "over", B_FOLLOW_NONE, 0);
		over->SetViewColor(c.over == kOpaque || c.over == kHidden ? kBlue : B_TRANSPARENT_COLOR);
		if (c.over == kTransparentWithOpaqueChild) {
			BView* inner = new BView(BRect(0, 0, 39, 29), "inner", B_FOLLOW_NONE, 0);
			inner->SetViewColor(kBlue);
			over->AddChild(inner);
		}
		view->AddChild(over);
		if (c.over == kHidden)
			over->Hide();
		Show();
		beneath->Clear();
		ASSERT_TRUE(window->Lock());
		view->Invalidate(c.update.OffsetByCopy(-10, -10));
		window->Unlock();
		Idle(window);
		EXPECT_EQ(beneath->Events("Draw").size(), c.drawn ? 1u : 0u);
		EXPECT_EQ(Pixel(window, 40, 30), c.seen);
		EXPECT_EQ(Pixel(window, 25, 30), kGreen);
	}
}
