#include <gtest/gtest.h>

#include <Bitmap.h>
#include <Font.h>
#include <StringView.h>
#include <TextView.h>
#include <Window.h>

#include "app/windows/AboutView.h"
#include "app/windows/AboutWindow.h"
#include "interface/WindowPrivate.h"
#include "server/HeadlessBackend.h"

using namespace BPrivate;

namespace {

class AboutTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { set_display_backend("headless"); }
	void TearDown() override
	{
		for (BWindow* window : fWindows) {
			if (window->Lock())
				window->Quit();
		}
	}

	AboutWindow* NewAbout()
	{
		AboutWindow* window = new AboutWindow("About");
		fWindows.push_back(window);
		return window;
	}

	static BView* Find(BWindow* window, const char* name) { return window->FindView(name); }

	// Frame of the window's pixels as B, G, R, A rows.
	static std::vector<uint8> Frame(BWindow* window, int32* width, int32* height)
	{
		std::vector<uint8> pixels;
		EXPECT_EQ(copy_window_frame(window, pixels, width, height), B_OK);
		return pixels;
	}

	static bool Dark(const std::vector<uint8>& pixels, int32 width, int32 x, int32 y)
	{
		const uint8* p = &pixels[((size_t)y * width + x) * 4];
		return p[0] + p[1] + p[2] < 3 * 120;
	}

	// The lowest row with ink in columns [left, right): the baseline of glyphs that have no
	// descender.
	static int32 LowestInk(const std::vector<uint8>& pixels, int32 width, int32 height, int32 left,
	                       int32 right)
	{
		for (int32 y = height - 1; y >= 0; y--) {
			for (int32 x = left; x < right && x < width; x++) {
				if (Dark(pixels, width, x, y))
					return y;
			}
		}
		return -1;
	}

	// The first column with ink at or right of x in rows [top, bottom].
	static int32 FirstInk(const std::vector<uint8>& pixels, int32 width, int32 x, int32 top,
	                      int32 bottom)
	{
		for (; x < width; x++) {
			for (int32 y = top; y <= bottom; y++) {
				if (Dark(pixels, width, x, y))
					return x;
			}
		}
		return -1;
	}

	std::vector<BWindow*> fWindows;
};

TEST_F(AboutTest, WindowAndChildren)
{
	HeadlessBackend::SetScreenSize(1024, 768);
	AboutWindow* window = NewAbout();
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(window->Title(), "About");
	EXPECT_EQ(window->Look(), B_FLOATING_WINDOW_LOOK);
	EXPECT_EQ(window->Feel(), B_MODAL_APP_WINDOW_FEEL);
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 310, 190));
	// Centred: (1023 - 310) / 2 and (767 - 190) / 2, truncated.
	EXPECT_EQ(window->Frame().LeftTop(), BPoint(356, 288));

	struct Child
	{
		const char* name;
		BRect frame;
	};
	const Child children[] = {
	    {"applicationNameSV", BRect(60, 1, 250, 27)},
	    {"versionNumberSV", BRect(65, 1, 305, 27)},
	    {"copyrightStringSV", BRect(60, 27, 250, 41)},
	    {"textTV", BRect(60, 55, 300, 182)},
	};
	for (const Child& c : children) {
		SCOPED_TRACE(c.name);
		BView* view = Find(window, c.name);
		ASSERT_NE(view, nullptr);
		EXPECT_EQ(view->Parent(), Find(window, "AboutView"));
		EXPECT_EQ(view->Frame(), c.frame);
	}
	BTextView* text = dynamic_cast<BTextView*>(Find(window, "textTV"));
	ASSERT_NE(text, nullptr);
	EXPECT_FALSE(text->IsEditable());
	EXPECT_FALSE(text->IsSelectable());
	EXPECT_TRUE(text->DoesWordWrap());
	window->Unlock();
	HeadlessBackend::SetScreenSize(0, 0);
}

// The version starts 5 units after the end of the name, on the same baseline, whichever setter
// came first.
TEST_F(AboutTest, VersionRightBehindTheName)
{
	const char* name = "Kelm Development Studio";
	const char* version = "V.0.0.2 Pre RC2";
	BRect frames[2];
	for (int order = 0; order < 2; order++) {
		SCOPED_TRACE(order == 0 ? "name first" : "version first");
		AboutWindow* window = NewAbout();
		ASSERT_TRUE(window->Lock());
		if (order == 0) {
			window->SetApplicationName(name);
			window->SetVersionNumber(version);
		} else {
			window->SetVersionNumber(version);
			window->SetApplicationName(name);
		}
		BStringView* nameView = (BStringView*)Find(window, "applicationNameSV");
		BStringView* versionView = (BStringView*)Find(window, "versionNumberSV");
		float w = nameView->StringWidth(name);
		frames[order] = versionView->Frame();
		EXPECT_FLOAT_EQ(frames[order].left, 60 + w + 5);
		EXPECT_FLOAT_EQ(frames[order].right, 305);
		EXPECT_FLOAT_EQ(frames[order].Height(), 26);
		window->Show();
		window->Unlock();
		ASSERT_TRUE(wait_for_idle(window));

		// On screen: both texts sit on one baseline ('K' and 'V' have no descenders), and the
		// version's ink starts a few pixels after the name's.
		int32 width, height;
		std::vector<uint8> pixels = Frame(window, &width, &height);
		int32 nameLeft = FirstInk(pixels, width, 60, 1, 27);
		int32 versionLeft = FirstInk(pixels, width, (int32)frames[order].left, 1, 27);
		ASSERT_GE(nameLeft, 60);
		ASSERT_GE(versionLeft, 0);
		int32 nameBase = LowestInk(pixels, width, 30, nameLeft, nameLeft + 6);
		int32 versionBase = LowestInk(pixels, width, 30, versionLeft, versionLeft + 5);
		EXPECT_EQ(nameBase, versionBase);
		EXPECT_GE(versionLeft, (int32)(60 + w + 5));
	}
	EXPECT_EQ(frames[0], frames[1]);
}

TEST_F(AboutTest, StripeAndIcon)
{
	AboutWindow* window = NewAbout();
	BBitmap icon(BRect(0, 0, 31, 31), B_CMAP8);
	uint8 bits[32 * 32];
	for (int i = 0; i < 32 * 32; i++)
		bits[i] = (i % 32) < 16 ? 0 : B_TRANSPARENT_MAGIC_CMAP8; // left half black
	icon.SetBits(bits, sizeof(bits), 0, B_CMAP8);
	ASSERT_TRUE(window->Lock());
	window->SetIcon(&icon);
	window->Show();
	window->Unlock();
	ASSERT_TRUE(wait_for_idle(window));

	int32 width, height;
	std::vector<uint8> pixels = Frame(window, &width, &height);
	auto rgb = [&](int32 x, int32 y) {
		const uint8* p = &pixels[((size_t)y * width + x) * 4];
		return (p[2] << 16) | (p[1] << 8) | p[0];
	};
	struct Probe
	{
		int32 x, y;
		int rgb;
		const char* what;
	};
	const Probe probes[] = {
	    {5, 100, 0xb8b8b8, "stripe"},
	    {33, 180, 0xb8b8b8, "stripe's last column"},
	    {34, 180, 0xd8d8d8, "beyond the stripe"},
	    {21, 10, 0x000000, "icon's first pixel"},
	    {36, 41, 0x000000, "icon's opaque half"},
	    {40, 20, 0xd8d8d8, "icon's transparent half over the background"},
	    {25, 20, 0x000000, "icon over the stripe"},
	    {200, 150, 0xd8d8d8, "background"},
	};
	for (const Probe& p : probes)
		EXPECT_EQ(rgb(p.x, p.y), p.rgb) << p.what;
}

// The given bitmap stays its owner's: the view keeps a copy.
TEST_F(AboutTest, SetIconCopies)
{
	AboutWindow* window = NewAbout();
	BBitmap* icon = new BBitmap(BRect(0, 0, 31, 31), B_CMAP8);
	memset(icon->Bits(), 0, icon->BitsLength());
	ASSERT_TRUE(window->Lock());
	window->SetIcon(icon);
	delete icon;
	window->Show();
	window->Unlock();
	ASSERT_TRUE(wait_for_idle(window));
	int32 width, height;
	std::vector<uint8> pixels = Frame(window, &width, &height);
	EXPECT_TRUE(Dark(pixels, width, 30, 20));
}

} // namespace
