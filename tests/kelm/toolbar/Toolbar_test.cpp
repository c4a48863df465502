// The toolbar's buttons with their pictures and messages, its pop-up, and the image button's
// looks at rest, on hover and pressed, and when a click counts.
#include <string.h>

#include <atomic>
#include <memory>

#include <Bitmap.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <Resources.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "editor/KelmWindow.h"
#include "kelm/EditorFixture.h"
#include "settings/SettingsStore.h"
#include "toolbar/ImageButton.h"
#include "toolbar/KelmToolBar.h"

using namespace BPrivate;

namespace {

const rgb_color kBackground = {216, 216, 216, 255};
const rgb_color kFrameGrey = {162, 162, 162, 255};
const rgb_color kWhite = {255, 255, 255, 255};

bool Same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

::testing::AssertionResult Is(rgb_color actual, rgb_color expected)
{
	if (Same(actual, expected))
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure()
	       << "pixel " << (int)actual.red << "," << (int)actual.green << "," << (int)actual.blue
	       << " expected " << (int)expected.red << "," << (int)expected.green << ","
	       << (int)expected.blue;
}

// The picture of a resource, as the toolbar loads it.
BBitmap* ResourceBitmap(const char* name)
{
	size_t size = 0;
	const void* data = BApplication::AppResources()->LoadResource('BBMP', name, &size);
	BMessage archive;
	if (data == NULL || archive.Unflatten((const char*)data) != B_OK)
		return NULL;
	return new BBitmap(&archive);
}

bool SamePixels(const BBitmap* a, const BBitmap* b)
{
	return a != NULL && b != NULL && a->BitsLength() == b->BitsLength() &&
	       memcmp(a->Bits(), b->Bits(), a->BitsLength()) == 0;
}

class ToolbarTest : public EditorTest
{
protected:
	static rgb_color Pixel(BWindow* window, int32 x, int32 y)
	{
		std::vector<uint8> pixels;
		int32 width = 0, height = 0;
		if (copy_window_frame(window, pixels, &width, &height) != B_OK || x >= width || y >= height)
			return make_color(0, 0, 0, 0);
		const uint8* p = &pixels[((size_t)y * width + x) * 4];
		return make_color(p[2], p[1], p[0], p[3]);
	}
};

TEST_F(ToolbarTest, ElevenButtonsInTheirPlacesWithTheirPicturesAndMessages)
{
	struct Expected
	{
		const char* name;
		const char* picture;
		uint32 what;
		float x;
	};
	const Expected expected[] = {
	    {"Toolbar:NewButton", "Image:New", FILE_NEW, 5},
	    {"Toolbar:OpenButton", "Image:Open", FILE_OPEN, 30},
	    {"Toolbar:SaveButton", "Image:SaveButton", FILE_SAVE, 55},
	    {"Toolbar:CloseButton", "Image:Close", FILE_CLOSE, 80},
	    {"Toolbar:PrintButton", "Image:Print", FILE_PRINT, 120},
	    {"Toolbar:Page_SetupButton", "Image:Print_Preview", FILE_PAGE_SETUP, 145},
	    {"Toolbar:CutButton", "Image:Cut", B_CUT, 185},
	    {"Toolbar:CopyButton", "Image:Copy", B_COPY, 210},
	    {"Toolbar:PasteButton", "Image:Paste", B_PASTE, 235},
	    {"Toolbar:UndoButton", "Image:Undo", B_UNDO, 260},
	    {"Toolbar:MakeButton", "Image:Make", PROJECT_MAKE, 300},
	};
	BMessage settings;
	DefaultSettings(&settings);
	KelmWindow* window = Track(new KelmWindow(DefaultRect, NULL, 1, &settings));
	Idle(window);
	ASSERT_TRUE(window->Lock());
	KelmToolBar* toolbar = window->ToolBarView();
	EXPECT_EQ(toolbar->CountChildren(), 11);
	EXPECT_EQ(toolbar->Frame().Height(), 35);
	std::unique_ptr<BBitmap> search(ResourceBitmap("Image:Search"));
	std::unique_ptr<BBitmap> gear(ResourceBitmap("Image:Settings"));
	ASSERT_NE(search, nullptr);
	for (int32 i = 0; i < 11; i++) {
		SCOPED_TRACE(expected[i].name);
		ImageButton* button = dynamic_cast<ImageButton*>(toolbar->ChildAt(i));
		ASSERT_NE(button, nullptr);
		EXPECT_STREQ(button->Name(), expected[i].name);
		EXPECT_EQ(button->Frame(), BRect(expected[i].x, 5, expected[i].x + 23, 28));
		EXPECT_EQ(button->Message()->what, expected[i].what);
		EXPECT_TRUE(button->Message()->IsEmpty());
		std::unique_ptr<BBitmap> picture(ResourceBitmap(expected[i].picture));
		ASSERT_NE(picture, nullptr);
		EXPECT_EQ(picture->ColorSpace(), B_RGBA32);
		EXPECT_EQ(picture->Bounds(), BRect(0, 0, 15, 15));
		EXPECT_TRUE(SamePixels(button->Bitmap(), picture.get()));
		EXPECT_FALSE(SamePixels(button->Bitmap(), search.get()));
		EXPECT_FALSE(SamePixels(button->Bitmap(), gear.get()));
	}
	window->Unlock();
}

TEST_F(ToolbarTest, SecondaryClickBetweenButtonsOpensThePopUpButNotOnAButton)
{
	BMessage settings;
	DefaultSettings(&settings);
	KelmWindow* window = Track(new KelmWindow(DefaultRect, NULL, 1, &settings));
	inject_activate(window);
	Idle(window);
	ASSERT_TRUE(window->Lock());
	KelmToolBar* toolbar = window->ToolBarView();
	BPopUpMenu* popUp = toolbar->PopUp();
	ASSERT_EQ(popUp->CountItems(), 1);
	EXPECT_STREQ(popUp->ItemAt(0)->Label(), "Hide Toolbar");
	EXPECT_EQ(popUp->ItemAt(0)->Message()->what, TOOLBAR_HIDE);
	BPoint onButton = window->ConvertFromScreen(toolbar->ConvertToScreen(BPoint(17, 17)));
	BPoint inGap = window->ConvertFromScreen(toolbar->ConvertToScreen(BPoint(112, 17)));
	window->Unlock();

	auto popUpOpen = [&] {
		window->Lock();
		bool open = popUp->Window() != NULL;
		window->Unlock();
		return open;
	};

	inject_mouse_moved(window, onButton, B_SECONDARY_MOUSE_BUTTON);
	inject_mouse_down(window, onButton, B_SECONDARY_MOUSE_BUTTON);
	inject_mouse_up(window, onButton);
	Idle(window);
	snooze(100000);
	EXPECT_FALSE(popUpOpen());

	inject_mouse_moved(window, inGap);
	inject_mouse_down(window, inGap, B_SECONDARY_MOUSE_BUTTON);
	EXPECT_TRUE(WaitFor(popUpOpen));
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(toolbar->IsFocus());
	BWindow* menuWindow = popUp->Window();
	BRect itemFrame = popUp->ItemAt(0)->Frame();
	window->Unlock();
	inject_mouse_up(window, inGap);

	// Choosing "Hide Toolbar" hides this window's toolbar.
	ASSERT_NE(menuWindow, nullptr);
	Idle(window);
	wait_for_idle(menuWindow);
	BPoint item((itemFrame.left + itemFrame.right) / 2, (itemFrame.top + itemFrame.bottom) / 2);
	inject_mouse_moved(menuWindow, item);
	inject_mouse_down(menuWindow, item);
	inject_mouse_up(menuWindow, item);
	EXPECT_TRUE(WaitFor([&] { return !popUpOpen(); }));
	EXPECT_TRUE(WaitFor([&] {
		window->Lock();
		bool hidden = window->ToolBarView()->IsHidden();
		window->Unlock();
		return hidden;
	}));
	ASSERT_TRUE(window->Lock());
	window->Unlock();
}

class ImageButtonTest : public ToolbarTest
{
protected:
	void SetUp() override
	{
		ToolbarTest::SetUp();
		// A picture that is opaque blue except for a transparent top-left pixel.
		BBitmap* bitmap = new BBitmap(BRect(0, 0, 15, 15), B_RGBA32);
		uint8* bits = (uint8*)bitmap->Bits();
		for (int32 i = 0; i < 256; i++) {
			uint8* p = bits + i * 4;
			p[0] = 200; // blue
			p[1] = 40;
			p[2] = 20;
			p[3] = i == 0 ? 0 : 255;
		}
		fWindow = Track(new BWindow(BRect(100, 100, 199, 199), "buttons", B_TITLED_WINDOW, 0));
		fButton = new ImageButton("button", bitmap, new BMessage('clik'), kBackground);
		fButton->MoveTo(10, 10);
		fWindow->AddChild(fButton);
		fWindow->Show();
		inject_activate(fWindow);
		Idle(fWindow);
	}

	// A pixel of the button, in its own coordinates.
	rgb_color At(int32 x, int32 y) { return Pixel(fWindow, 10 + x, 10 + y); }

	BPoint InWindow(float x, float y) { return BPoint(10 + x, 10 + y); }

	BWindow* fWindow = NULL;
	ImageButton* fButton = NULL;
};

const rgb_color kPicture = {20, 40, 200, 255};

TEST_F(ImageButtonTest, FlatHoverAndPressedLooks)
{
	// At rest: the picture at (4, 4) on the background, no frame.
	EXPECT_TRUE(Is(At(0, 0), kBackground));
	EXPECT_TRUE(Is(At(23, 23), kBackground));
	EXPECT_TRUE(Is(At(4, 4), kBackground)) << "the picture's transparent pixel";
	EXPECT_TRUE(Is(At(5, 4), kPicture));
	EXPECT_TRUE(Is(At(19, 19), kPicture));
	EXPECT_TRUE(Is(At(20, 20), kBackground));

	// Hover: grey frame, white top and left edges.
	inject_mouse_moved(fWindow, InWindow(12, 12));
	Idle(fWindow);
	EXPECT_TRUE(Is(At(0, 0), kWhite));
	EXPECT_TRUE(Is(At(12, 0), kWhite));
	EXPECT_TRUE(Is(At(0, 12), kWhite));
	EXPECT_TRUE(Is(At(23, 12), kFrameGrey));
	EXPECT_TRUE(Is(At(12, 23), kFrameGrey));
	EXPECT_TRUE(Is(At(5, 4), kPicture));

	// Pressed: white right and bottom edges, grey top and left, picture one pixel lower right.
	inject_mouse_down(fWindow, InWindow(12, 12));
	Idle(fWindow);
	EXPECT_TRUE(Is(At(12, 0), kFrameGrey));
	EXPECT_TRUE(Is(At(0, 12), kFrameGrey));
	EXPECT_TRUE(Is(At(23, 12), kWhite));
	EXPECT_TRUE(Is(At(12, 23), kWhite));
	EXPECT_TRUE(Is(At(5, 4), kBackground));
	EXPECT_TRUE(Is(At(6, 5), kPicture));
	EXPECT_TRUE(Is(At(20, 20), kPicture));

	// Leaving: the flat look again.
	inject_mouse_up(fWindow, InWindow(12, 12));
	inject_mouse_moved(fWindow, InWindow(60, 60));
	Idle(fWindow);
	EXPECT_TRUE(Is(At(0, 0), kBackground));
	EXPECT_TRUE(Is(At(23, 12), kBackground));
	EXPECT_TRUE(Is(At(5, 4), kPicture));

	// Pressed, dragged out and released outside: flat, no hover frame left behind.
	inject_mouse_moved(fWindow, InWindow(12, 12));
	inject_mouse_down(fWindow, InWindow(12, 12));
	inject_mouse_moved(fWindow, InWindow(60, 60), B_PRIMARY_MOUSE_BUTTON);
	Idle(fWindow);
	inject_mouse_up(fWindow, InWindow(60, 60));
	Idle(fWindow);
	EXPECT_TRUE(Is(At(0, 0), kBackground));
	EXPECT_TRUE(Is(At(23, 12), kBackground));
	EXPECT_TRUE(Is(At(5, 4), kPicture));
}

TEST_F(ImageButtonTest, NoHoverFrameInAnInactiveWindow)
{
	BWindow* other = Track(new BWindow(BRect(400, 100, 499, 199), "other", B_TITLED_WINDOW, 0));
	other->Show();
	inject_activate(other);
	Idle(other);
	// The deactivation is a message to this window; let it arrive.
	Idle(fWindow);
	ASSERT_TRUE(fWindow->Lock());
	bool active = fWindow->IsActive();
	fWindow->Unlock();
	ASSERT_FALSE(active);

	inject_mouse_moved(fWindow, InWindow(12, 12));
	Idle(fWindow);
	EXPECT_TRUE(Is(At(0, 0), kBackground));
	EXPECT_TRUE(Is(At(23, 12), kBackground));
}

// Counts the clicks posted to the window.
class CountingWindow : public BWindow
{
public:
	CountingWindow() : BWindow(BRect(100, 100, 199, 199), "count", B_TITLED_WINDOW, 0) {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'clik')
			clicks++;
		else
			BWindow::MessageReceived(message);
	}
	std::atomic<int> clicks{0};
};

TEST_F(ToolbarTest, ClickCountsOnlyWhenReleasedOverTheButton)
{
	CountingWindow* window = Track(new CountingWindow());
	ImageButton* button = new ImageButton("button", NULL, new BMessage('clik'), kBackground);
	button->MoveTo(10, 10);
	window->AddChild(button);
	window->Show();
	inject_activate(window);
	Idle(window);

	BPoint inside(20, 20), outside(80, 80);
	inject_mouse_moved(window, inside);
	inject_mouse_down(window, inside);
	inject_mouse_moved(window, outside, B_PRIMARY_MOUSE_BUTTON);
	inject_mouse_up(window, outside);
	Idle(window);
	EXPECT_EQ(window->clicks, 0) << "pressed inside, released outside";

	for (int i = 0; i < 2; i++) {
		inject_mouse_moved(window, inside);
		inject_mouse_down(window, inside);
		inject_mouse_up(window, inside);
		Idle(window);
	}
	EXPECT_EQ(window->clicks, 2) << "one message per release, the button keeps its own";
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(button->Message()->what, (uint32)'clik');
	window->Unlock();

	// A focus notice saying the button has the focus makes clicks do nothing until the mouse
	// has left and entered again.
	BMessage focus(IMAGEBUTTON_FOCUS);
	focus.AddBool("Has Focus", true);
	window->PostMessage(&focus, button);
	Idle(window);
	inject_mouse_down(window, inside);
	inject_mouse_up(window, inside);
	Idle(window);
	EXPECT_EQ(window->clicks, 2);
	inject_mouse_moved(window, outside);
	inject_mouse_moved(window, inside);
	inject_mouse_down(window, inside);
	inject_mouse_up(window, inside);
	Idle(window);
	EXPECT_EQ(window->clicks, 3);
}

} // namespace

TEST_F(ToolbarTest, CommandSWithTheToolbarInFocusReachesTheWindowOnce)
{
	// The toolbar hands the commands it gets to its window; with the focus on the toolbar a
	// shortcut reaches it first and must not come back to it.
	BMessage settings;
	DefaultSettings(&settings);
	KelmWindow* window = Track(new KelmWindow(DefaultRect, NULL, 1, &settings));
	inject_activate(window);
	Idle(window);
	inject_text(window, "edited");
	Idle(window);
	ASSERT_TRUE(window->Lock());
	KelmToolBar* toolbar = window->ToolBarView();
	BPoint inGap = window->ConvertFromScreen(toolbar->ConvertToScreen(BPoint(112, 17)));
	window->Unlock();
	inject_mouse_moved(window, inGap);
	inject_mouse_down(window, inGap);
	inject_mouse_up(window, inGap);
	Idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(toolbar->IsFocus());
	window->Unlock();

	inject_key_down(window, "s", 0, B_COMMAND_KEY);
	inject_key_up(window, "s", 0, B_COMMAND_KEY);
	// The window settles (a command circling between toolbar and window never would), and
	// the untitled text's save panel opens.
	Idle(window);
	Idle(window);
	auto savePanel = [] {
		for (int32 i = 0; BWindow* other = be_app->WindowAt(i); i++) {
			if (strcmp(other->Title(), "Save File") == 0)
				return other;
		}
		return (BWindow*)NULL;
	};
	EXPECT_TRUE(WaitFor([&] { return savePanel() != NULL; }));
}
