// The go-to-line window: the line a typed number names, numbers it cannot read, hiding
// instead of closing.
#include "editor/GoToLineWindow.h"
#include "kelm/search/SearchFixture.h"
#include "kelm/TextFit.h"

namespace {

class GoToLineTest : public SearchTest
{
protected:
	void TearDown() override
	{
		if (fGoToLine != NULL && fGoToLine->Lock())
			fGoToLine->Quit();
		fGoToLine = NULL;
		SearchTest::TearDown();
	}

	GoToLineWindow* Shown()
	{
		if (fGoToLine == NULL) {
			BRect frame = GoToLineRect;
			frame.OffsetTo(200, 200);
			fGoToLine = new GoToLineWindow(frame);
		}
		EXPECT_TRUE(fGoToLine->Lock());
		if (fGoToLine->IsHidden())
			fGoToLine->Show();
		fGoToLine->Unlock();
		Idle(fGoToLine);
		return fGoToLine;
	}

	BTextControl* Field()
	{
		return dynamic_cast<BTextControl*>(fGoToLine->FindView("textcontrol"));
	}

	// Types into the field as the user would and confirms with Enter.
	void Enter(const char* text)
	{
		ASSERT_TRUE(fGoToLine->Lock());
		Field()->SetText("");
		Field()->MakeFocus(true);
		fGoToLine->Unlock();
		BPrivate::inject_text(fGoToLine, text);
		BPrivate::inject_key_down(fGoToLine, "\n");
		Idle(fGoToLine);
	}

	bool Hidden()
	{
		EXPECT_TRUE(fGoToLine->Lock());
		bool hidden = fGoToLine->IsHidden();
		fGoToLine->Unlock();
		return hidden;
	}

	GoToLineWindow* fGoToLine = NULL;
};

TEST_F(GoToLineTest, TheCaretGoesToTheStartOfTheLine)
{
	struct Case
	{
		std::string text;
		const char* typed;
		int32 caret; // -1: stays where it was
	};
	const Case cases[] = {
	    {"a\nb\nc", "2", 2},
	    {"a\nb\nc", "3", 4},
	    {"a\nb\nc", "1", 0},
	    {"a\nb\nc", "0", 0},
	    {"a\nb\nc", "-5", 0},
	    {"a\nb\nc", "4", -1},
	    {"a\n", "2", 2},
	    {"a\n", "3", -1},
	    {"", "1", -1},
	    {"", "0", -1},
	    {std::string(30, '\n'), "12abc", 11},
	    {"a\nb\nc", "  +3", 4},
	    {"a\nb\nc", "99999999999999999999999", -1},
	    {"a\nb\nc", "-99999999999999999999999", 0},
	};

	KelmWindow* window = Open();
	Shown();
	ASSERT_TRUE(fGoToLine->Lock());
	EXPECT_STREQ(fGoToLine->Title(), "Go to line...");
	EXPECT_EQ(fGoToLine->Frame(), BRect(200, 200, 380, 230));
	ASSERT_NE(Field(), nullptr);
	EXPECT_STREQ(Field()->Label(), "Go To Line No.");
	fGoToLine->Unlock();

	for (const Case& c : cases) {
		SCOPED_TRACE("\"" + c.text + "\", line " + c.typed);
		// The caret starts at 1 (or 0 in an empty text), where no case sends it.
		int32 before = c.text.empty() ? 0 : 1;
		Load(window, c.text, before, before);
		Shown();
		Enter(c.typed);
		Idle(window);
		int32 want = c.caret < 0 ? before : c.caret;
		EXPECT_EQ(SelectionOf(window), (Selection{want, want}));
		EXPECT_TRUE(Hidden()) << "the window hides whether or not the caret moved";
	}
}

TEST_F(GoToLineTest, PictureShowsEveryTextWhole)
{
	Shown();
	ASSERT_TRUE(fGoToLine->Lock());
	EXPECT_EQ(cut_texts(fGoToLine), std::vector<std::string>{});
	fGoToLine->Unlock();
	std::string path = std::string(KELM_BUILD_DIR) + "/kelm_go_to_line.png";
	EXPECT_EQ(BPrivate::save_window_png(fGoToLine, path.c_str()), B_OK);
}

TEST_F(GoToLineTest, WithoutANumberTheWindowStaysOpen)
{
	KelmWindow* window = Open();
	for (const char* typed : {"abc", "", "+", " -x"}) {
		SCOPED_TRACE(typed);
		Load(window, "a\nb\nc", 1, 1);
		Shown();
		Enter(typed);
		Idle(window);
		EXPECT_EQ(SelectionOf(window), (Selection{1, 1}));
		EXPECT_FALSE(Hidden());
	}
}

TEST_F(GoToLineTest, TheCloseBoxHidesAndTheFieldKeepsItsText)
{
	KelmWindow* window = Open();
	Load(window, "a\nb\nc", 0, 0);
	Shown();
	Enter("abc");
	BMessenger messenger(fGoToLine);
	BPrivate::inject_close(fGoToLine);
	Idle(fGoToLine);
	EXPECT_TRUE(messenger.IsValid()) << "hidden, not closed";
	EXPECT_TRUE(Hidden());
	ASSERT_TRUE(fGoToLine->Lock());
	EXPECT_STREQ(Field()->Text(), "abc");
	// Asked directly, as the application asks when it quits, the window agrees to go.
	EXPECT_TRUE(fGoToLine->QuitRequested());
	fGoToLine->Unlock();
	Shown();
	EXPECT_FALSE(Hidden());
}

TEST_F(GoToLineTest, AMainWindowWithoutATextViewOnlyHides)
{
	KelmWindow* window = Open();
	Load(window, "a\nb\nc", 0, 0);
	ASSERT_TRUE(window->Lock());
	KelmTextView* view = window->TextViewOf();
	view->SetName("Renamed");
	window->Unlock();
	Shown();
	Enter("2");
	Idle(window);
	EXPECT_EQ(SelectionOf(window), (Selection{0, 0}));
	EXPECT_TRUE(Hidden());
	ASSERT_TRUE(window->Lock());
	view->SetName("KelmView");
	window->Unlock();
}

TEST_F(GoToLineTest, WithoutAMainEditorWindowNothingMoves)
{
	for (bool closed : {false, true}) {
		SCOPED_TRACE(closed ? "the main window closed" : "no main window yet");
		KelmWindow* window = Open();
		Load(window, "a\nb\nc", 0, 0);
		BMessenger messenger(window);
		if (closed) {
			// The global keeps pointing at the closed window.
			ASSERT_TRUE(window->Lock());
			window->Quit();
			ASSERT_TRUE(Gone(messenger));
		} else {
			MainWindow = NULL;
		}
		Shown();
		Enter("2");
		EXPECT_TRUE(Hidden());
		if (!closed) {
			EXPECT_EQ(SelectionOf(window), (Selection{0, 0}));
		}
	}
}

} // namespace
