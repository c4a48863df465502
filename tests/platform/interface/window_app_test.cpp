// What the application sees of the interface kit: its windows, quitting them all, the
// cursor, the clipboard and the screen.
#include "HeadlessWindow.h"

#include <Application.h>
#include <Clipboard.h>
#include <Cursor.h>
#include <Messenger.h>
#include <Screen.h>
#include <TypeConstants.h>

#include <cstring>

#include "server/Backend.h"

using namespace BPrivate;

namespace {

class AppTest : public HeadlessWindowTest {
protected:
	static void SetUpTestSuite()
	{
		HeadlessWindowTest::SetUpTestSuite();
		if (be_app == NULL)
			new BApplication("application/x-vnd.Kelm-InterfaceTests");
	}
};

class AskingWindow : public BWindow {
public:
	AskingWindow(bool agree)
		: BWindow(BRect(0, 0, 99, 99), "asking", B_TITLED_WINDOW, 0), agree(agree)
	{
	}
	bool QuitRequested() override { return agree; }
	bool agree;
};

} // namespace

TEST_F(AppTest, ApplicationCountsItsWindows)
{
	int32 before = be_app->CountWindows();
	BWindow* one = NewWindow();
	BWindow* two = NewWindow();
	EXPECT_EQ(be_app->CountWindows(), before + 2);
	bool seenOne = false, seenTwo = false;
	for (int32 i = 0; BWindow* window = be_app->WindowAt(i); i++) {
		seenOne |= window == one;
		seenTwo |= window == two;
	}
	EXPECT_TRUE(seenOne && seenTwo);
	EXPECT_EQ(be_app->WindowAt(be_app->CountWindows()), (BWindow*)NULL);
	ASSERT_TRUE(two->Lock());
	two->Quit();
	EXPECT_EQ(be_app->CountWindows(), before + 1);
}

TEST_F(AppTest, QuittingTheApplicationAsksEveryWindow)
{
	AskingWindow* willing = new AskingWindow(true);
	willing->Show();
	AskingWindow* stubborn = new AskingWindow(false);
	Track(stubborn);
	stubborn->Show();
	BMessenger willingMessenger(willing);

	EXPECT_FALSE(be_app->QuitRequested());
	EXPECT_TRUE(stubborn->Lock());
	stubborn->Unlock();

	stubborn->agree = true;
	EXPECT_TRUE(be_app->QuitRequested());
	EXPECT_FALSE(willingMessenger.IsValid());
	EXPECT_FALSE(lock_stale_window(stubborn));
	EXPECT_EQ(be_app->CountWindows(), 0);
}

TEST_F(AppTest, SetCursorChangesThePointerShape)
{
	NewWindow()->Show();
	be_app->SetCursor(B_HAND_CURSOR);
	EXPECT_EQ(headless_cursor_shape(), kCursorHand);
	be_app->SetCursor(B_CURSOR_SYSTEM_DEFAULT);
	EXPECT_EQ(headless_cursor_shape(), kCursorDefault);
	BCursor beam(B_CURSOR_ID_I_BEAM);
	be_app->SetCursor(&beam);
	EXPECT_EQ(headless_cursor_shape(), kCursorIBeam);
	uint8 data[68];
	memcpy(data, B_HAND_CURSOR, sizeof(data));
	be_app->SetCursor(data);
	EXPECT_EQ(headless_cursor_shape(), kCursorCustom);
	be_app->SetCursor(B_CURSOR_SYSTEM_DEFAULT);
	EXPECT_EQ(BCursor((const void*)"bad").InitCheck(), B_BAD_VALUE);
}

TEST_F(AppTest, ClipboardTextIsSharedThroughTheSystemClipboard)
{
	const char* text = "copied text";
	ASSERT_TRUE(be_clipboard->Lock());
	be_clipboard->Clear();
	BMessage* data = be_clipboard->Data();
	ASSERT_NE(data, (BMessage*)NULL);
	data->AddData("text/plain", B_MIME_TYPE, text, strlen(text));
	EXPECT_EQ(be_clipboard->Commit(), B_OK);
	be_clipboard->Unlock();
	EXPECT_EQ(be_clipboard->Data(), (BMessage*)NULL) << "no data without the lock";

	BClipboard other("system");
	ASSERT_TRUE(other.Lock());
	const void* found = NULL;
	ssize_t size = 0;
	ASSERT_EQ(other.Data()->FindData("text/plain", B_MIME_TYPE, &found, &size), B_OK);
	EXPECT_EQ(std::string((const char*)found, size), text);

	// Changes not committed are reverted, and a cleared clipboard holds nothing.
	other.Clear();
	EXPECT_EQ(other.Revert(), B_OK);
	EXPECT_TRUE(other.Data()->HasData("text/plain", B_MIME_TYPE));
	other.Clear();
	EXPECT_EQ(other.Commit(), B_OK);
	other.Unlock();

	ASSERT_TRUE(be_clipboard->Lock());
	EXPECT_FALSE(be_clipboard->Data()->HasData("text/plain", B_MIME_TYPE));
	be_clipboard->Unlock();
}

TEST_F(AppTest, ScreenHasTheHeadlessSize)
{
	{
		BScreen screen;
		EXPECT_TRUE(screen.IsValid());
		EXPECT_EQ(screen.Frame(), BRect(0, 0, 1279, 1023));
	}
	set_headless_screen_size(800, 600);
	BScreen screen(B_MAIN_SCREEN_ID);
	EXPECT_EQ(screen.Frame(), BRect(0, 0, 799, 599));
	BWindow* window = NewWindow(199, 99);
	ASSERT_TRUE(window->Lock());
	window->CenterOnScreen();
	EXPECT_EQ(window->Frame().LeftTop(), BPoint(300, 250));
	window->Unlock();
	set_headless_screen_size(0, 0);
}
