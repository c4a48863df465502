#include <gtest/gtest.h>

#include <Bitmap.h>
#include <View.h>
#include <Window.h>

#include "app/windows/BitmapView.h"
#include "app/windows/KelmSplashScreen.h"
#include "interface/WindowPrivate.h"
#include "server/HeadlessBackend.h"

using namespace BPrivate;

namespace {

// The frame the application object hands the splash window.
const BRect kSplashFrame(100, 100, 342, 400);

class SplashTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { set_display_backend("headless"); }
	void TearDown() override
	{
		for (BWindow* window : fWindows) {
			if (window->Lock())
				window->Quit();
		}
		HeadlessBackend::SetScreenSize(0, 0);
	}

	BWindow* Keep(BWindow* window)
	{
		fWindows.push_back(window);
		return window;
	}

	static rgb_color Pixel(BWindow* window, int32 x, int32 y)
	{
		std::vector<uint8> pixels;
		int32 width = 0, height = 0;
		if (copy_window_frame(window, pixels, &width, &height) != B_OK || x >= width || y >= height)
			return make_color(0, 0, 0, 0);
		const uint8* p = &pixels[((size_t)y * width + x) * 4];
		return make_color(p[2], p[1], p[0], 255);
	}

	// A solid bitmap of the given size and colour.
	static BBitmap* Solid(int32 width, int32 height, rgb_color color)
	{
		BBitmap* bitmap = new BBitmap(BRect(0, 0, width - 1, height - 1), B_RGBA32);
		uint8* bits = (uint8*)bitmap->Bits();
		for (int32 y = 0; y < height; y++) {
			uint8* row = bits + y * bitmap->BytesPerRow();
			for (int32 x = 0; x < width; x++) {
				row[x * 4 + 0] = color.blue;
				row[x * 4 + 1] = color.green;
				row[x * 4 + 2] = color.red;
				row[x * 4 + 3] = 255;
			}
		}
		return bitmap;
	}

	std::vector<BWindow*> fWindows;
};

static bool Same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Centred with widths and heights taken as right - left, each offset truncated towards zero.
TEST_F(SplashTest, CentredOnTheScreen)
{
	struct Case
	{
		int32 width, height;
		float left, top;
	};
	const Case cases[] = {
	    {1024, 768, 390, 233}, {1280, 1024, 518, 361}, {1025, 769, 391, 234},
	    {800, 600, 278, 149},  {243, 301, 0, 0},       {200, 200, -21, -50},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
		HeadlessBackend::SetScreenSize(c.width, c.height);
		KelmSplashScreen* window = new KelmSplashScreen(kSplashFrame);
		ASSERT_TRUE(window->Lock());
		BRect frame = window->Frame();
		EXPECT_EQ(frame.left, c.left);
		EXPECT_EQ(frame.top, c.top);
		EXPECT_EQ(frame.Width(), 242);
		EXPECT_EQ(frame.Height(), 300);
		window->Quit();
	}
}

TEST_F(SplashTest, PictureWindowWithOneBitmapView)
{
	KelmSplashScreen* window = new KelmSplashScreen(kSplashFrame);
	Keep(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(window->Title(), "SplashScreen");
	EXPECT_EQ(window->Type(), B_MODAL_WINDOW);
	EXPECT_TRUE(window->Flags() & B_NOT_MOVABLE);
	ASSERT_EQ(window->CountChildren(), 1);
	BView* child = window->ChildAt(0);
	EXPECT_STREQ(child->Name(), "BitmapView");
	EXPECT_EQ(child->Frame(), window->Bounds());
	EXPECT_NE(dynamic_cast<BitmapView*>(child), nullptr);
	EXPECT_TRUE(window->QuitRequested());
	window->Unlock();
}

TEST_F(SplashTest, BitmapSitsAtTheViewOrigin)
{
	BWindow* window = Keep(new BWindow(BRect(0, 0, 39, 29), "w", B_TITLED_WINDOW, 0));
	BitmapView* view = new BitmapView(Solid(10, 6, make_color(200, 30, 40)), BRect(0, 0, 39, 29),
	                                  "BitmapView", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	window->Lock();
	view->SetViewColor(make_color(0, 0, 255));
	window->AddChild(view);
	float width, height;
	view->GetPreferredSize(&width, &height);
	EXPECT_EQ(width, 9);
	EXPECT_EQ(height, 5);
	window->Show();
	window->Unlock();
	ASSERT_TRUE(wait_for_idle(window));

	struct Probe
	{
		int32 x, y;
		bool picture;
	};
	const Probe probes[] = {
	    {0, 0, true}, {9, 5, true}, {10, 0, false}, {0, 6, false}, {39, 29, false}};
	for (const Probe& p : probes) {
		SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
		EXPECT_TRUE(Same(Pixel(window, p.x, p.y),
		                 p.picture ? make_color(200, 30, 40) : make_color(0, 0, 255)));
	}

	// A partial update draws the matching part of the bitmap in place, not its corner.
	window->Lock();
	view->SetBitmap(Solid(10, 6, make_color(20, 160, 60)));
	view->Invalidate(BRect(5, 2, 20, 20));
	window->Unlock();
	ASSERT_TRUE(wait_for_idle(window));
	EXPECT_TRUE(Same(Pixel(window, 7, 3), make_color(20, 160, 60)));
	EXPECT_TRUE(Same(Pixel(window, 1, 1), make_color(200, 30, 40)));
	EXPECT_TRUE(Same(Pixel(window, 12, 3), make_color(0, 0, 255)));

	window->Lock();
	view->ResizeToPreferred();
	EXPECT_EQ(view->Bounds().Width(), 9);
	EXPECT_EQ(view->Bounds().Height(), 5);

	// Without a bitmap the view prefers nothing and draws nothing.
	view->SetBitmap(NULL);
	EXPECT_EQ(view->Bitmap(), nullptr);
	view->GetPreferredSize(&width, &height);
	EXPECT_EQ(width, 0);
	EXPECT_EQ(height, 0);
	view->ResizeTo(39, 29);
	view->Invalidate();
	window->Unlock();
	ASSERT_TRUE(wait_for_idle(window));
	EXPECT_TRUE(Same(Pixel(window, 0, 0), make_color(0, 0, 255)));
}

TEST_F(SplashTest, TakesTheParentsViewColour)
{
	BWindow* window = Keep(new BWindow(BRect(0, 0, 39, 29), "w", B_TITLED_WINDOW, 0));
	window->Lock();
	BView* parent = new BView(window->Bounds(), "parent", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	parent->SetViewColor(make_color(10, 20, 30));
	window->AddChild(parent);
	BitmapView* inner = new BitmapView(NULL, BRect(0, 0, 9, 9), "inner", B_FOLLOW_LEFT, 0);
	inner->SetViewColor(make_color(1, 2, 3));
	parent->AddChild(inner);
	EXPECT_TRUE(Same(inner->ViewColor(), make_color(10, 20, 30)));

	BitmapView* top = new BitmapView(NULL, BRect(20, 0, 29, 9), "top", B_FOLLOW_LEFT, 0);
	top->SetViewColor(make_color(1, 2, 3));
	window->AddChild(top);
	EXPECT_TRUE(Same(top->ViewColor(), make_color(1, 2, 3)));
	window->Unlock();
}

} // namespace
