// Windows at display scale 2 on the headless backend: frames are twice the window's Be size
// each way and drawn at that resolution, while everything the program sees (frames, the
// screen, mouse positions) stays in Be coordinates, and a bitmap's pixels are Be pixels.
#include <Bitmap.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "interface/WindowPrivate.h"

#include <fstream>
#include <mutex>
#include <unistd.h>
#include <vector>

using namespace BPrivate;

namespace {

const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kGrey = {216, 216, 216, 255};

class PressView : public BView {
public:
	PressView(BRect frame) : BView(frame, "press", B_FOLLOW_ALL, B_WILL_DRAW) {}

	void Draw(BRect) override
	{
		SetHighColor(kRed);
		FillRect(BRect(10, 10, 29, 19));
		SetHighColor(0, 0, 0);
		StrokeLine(BPoint(0, 40), BPoint(99, 40));
	}

	void MouseDown(BPoint where) override
	{
		std::lock_guard<std::mutex> lock(fLock);
		fPresses.push_back(where);
	}

	std::vector<BPoint> Presses()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fPresses;
	}

private:
	std::mutex fLock;
	std::vector<BPoint> fPresses;
};

rgb_color
at(const std::vector<uint8>& pixels, int32 width, int32 x, int32 y)
{
	const uint8* p = &pixels[((size_t)y * width + x) * 4];
	return make_color(p[2], p[1], p[0], p[3]);
}

std::ostream&
operator<<(std::ostream& out, const rgb_color& c)
{
	return out << "rgb(" << (int)c.red << "," << (int)c.green << "," << (int)c.blue << ")";
}

class WindowScale : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		set_display_backend("headless");
		set_headless_scale(2);
		set_headless_screen_size(1280, 1024);
	}

	void SetUp() override
	{
		window = new BWindow(BRect(100, 100, 299, 199), "scaled", B_TITLED_WINDOW, 0);
		view = new PressView(window->Bounds());
		view->SetViewColor(kGrey);
		window->AddChild(view);
		window->Show();
		ASSERT_TRUE(wait_for_idle(window));
	}

	void TearDown() override
	{
		if (window->Lock())
			window->Quit();
	}

	BWindow* window = nullptr;
	PressView* view = nullptr;
};

} // namespace

TEST_F(WindowScale, FramesAreDrawnAtTwiceTheBeSize)
{
	EXPECT_EQ(display_scale(), 2);
	std::vector<uint8> pixels;
	int32 width = 0, height = 0;
	ASSERT_EQ(copy_window_frame(window, pixels, &width, &height), B_OK);
	EXPECT_EQ(width, 400);
	EXPECT_EQ(height, 200);
	// Be pixels 10..29 across are device pixels 20..59.
	EXPECT_EQ(at(pixels, width, 19, 30), kGrey);
	EXPECT_EQ(at(pixels, width, 20, 20), kRed);
	EXPECT_EQ(at(pixels, width, 59, 39), kRed);
	EXPECT_EQ(at(pixels, width, 60, 39), kGrey);
	EXPECT_EQ(at(pixels, width, 30, 40), kGrey);
	// The one-pixel line on Be row 40 is device rows 80 and 81.
	EXPECT_EQ(at(pixels, width, 100, 79), kGrey);
	EXPECT_EQ(at(pixels, width, 100, 80), make_color(0, 0, 0));
	EXPECT_EQ(at(pixels, width, 100, 81), make_color(0, 0, 0));
	EXPECT_EQ(at(pixels, width, 100, 82), kGrey);

	// A PNG of the window is its frame: device pixels.
	std::string path = ::testing::TempDir() + "/scaled-" + std::to_string(getpid()) + ".png";
	ASSERT_EQ(save_window_png(window, path.c_str()), B_OK);
	// Its header (IHDR) gives the width and height, big-endian, from byte 16.
	std::ifstream png(path, std::ios::binary);
	unsigned char header[24] = {0};
	png.read((char*)header, sizeof(header));
	auto word = [&](int at) {
		return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
	};
	EXPECT_EQ(word(16), 400);
	EXPECT_EQ(word(20), 200);
	unlink(path.c_str());
}

TEST_F(WindowScale, TheProgramSeesBeCoordinates)
{
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->Frame(), BRect(100, 100, 299, 199));
	EXPECT_EQ(view->Bounds(), BRect(0, 0, 199, 99));
	window->Unlock();
	EXPECT_EQ(BScreen().Frame(), BRect(0, 0, 1279, 1023));

	ASSERT_EQ(inject_mouse_down(window, BPoint(15, 12)), B_OK);
	ASSERT_EQ(inject_mouse_up(window, BPoint(15, 12)), B_OK);
	ASSERT_TRUE(wait_for_idle(window));
	std::vector<BPoint> presses = view->Presses();
	ASSERT_EQ(presses.size(), 1u);
	EXPECT_EQ(presses[0], BPoint(15, 12));

	// Resizing keeps the frame at twice the new size.
	ASSERT_TRUE(window->Lock());
	window->ResizeTo(99, 49);
	window->Unlock();
	ASSERT_TRUE(wait_for_idle(window));
	std::vector<uint8> pixels;
	int32 width = 0, height = 0;
	ASSERT_EQ(copy_window_frame(window, pixels, &width, &height), B_OK);
	EXPECT_EQ(width, 200);
	EXPECT_EQ(height, 100);
	EXPECT_EQ(at(pixels, width, 20, 20), kRed);
}

TEST_F(WindowScale, BitmapsHoldBePixels)
{
	BBitmap bitmap(BRect(0, 0, 9, 9), B_RGBA32, true);
	ASSERT_EQ(bitmap.InitCheck(), B_OK);
	BView* canvas = new BView(bitmap.Bounds(), "canvas", B_FOLLOW_NONE, B_WILL_DRAW);
	bitmap.AddChild(canvas);
	ASSERT_TRUE(bitmap.Lock());
	canvas->SetHighColor(255, 255, 255);
	canvas->FillRect(canvas->Bounds());
	canvas->SetHighColor(kRed);
	canvas->FillRect(BRect(2, 2, 5, 5));
	canvas->Sync();
	bitmap.Unlock();
	EXPECT_EQ(bitmap.BytesPerRow(), 40);
	auto pixel = [&](int32 x, int32 y) {
		const uint8* p = (const uint8*)bitmap.Bits() + y * bitmap.BytesPerRow() + x * 4;
		return make_color(p[2], p[1], p[0], p[3]);
	};
	EXPECT_EQ(pixel(1, 1), make_color(255, 255, 255));
	EXPECT_EQ(pixel(2, 2), kRed);
	EXPECT_EQ(pixel(5, 5), kRed);
	EXPECT_EQ(pixel(6, 6), make_color(255, 255, 255));
}
