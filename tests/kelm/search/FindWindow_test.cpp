// The find window: what it shows in each mode, the state of its buttons, the request it sends
// back to the text view that opened it, Escape and Cancel, and a view that went away.
#include <stdio.h>

#include <StringView.h>

#include "kelm/search/SearchFixture.h"
#include "kelm/TextFit.h"

namespace {

class FindWindowTest : public SearchTest
{
protected:
	struct Controls
	{
		std::string heading;
		std::string find;
		std::string replace;
		bool hasReplaceField;
		std::vector<std::string> buttons;
		std::vector<bool> enabled;
		std::string defaultButton;
	};

	static Controls Look(KelmSearch* search)
	{
		Controls c;
		EXPECT_TRUE(search->Lock());
		BView* background = search->ChildAt(0);
		for (int32 i = 0; BView* child = background->ChildAt(i); i++) {
			if (BStringView* label = dynamic_cast<BStringView*>(child))
				c.heading = label->Text();
			if (BButton* button = dynamic_cast<BButton*>(child)) {
				c.buttons.push_back(button->Label());
				c.enabled.push_back(button->IsEnabled());
			}
		}
		c.find = search->FindControlOf()->Text();
		c.hasReplaceField = search->ReplaceControlOf() != NULL;
		if (c.hasReplaceField)
			c.replace = search->ReplaceControlOf()->Text();
		if (search->DefaultButton() != NULL)
			c.defaultButton = search->DefaultButton()->Label();
		search->Unlock();
		return c;
	}

	// The window the command opens on the text view of `window`.
	KelmSearch* OpenFind(KelmWindow* window, uint32 what)
	{
		Command(window, what);
		KelmSearch* search = WaitForFindWindow();
		EXPECT_NE(search, nullptr);
		return search;
	}

	static void Type(KelmSearch* search, const char* text)
	{
		BPrivate::inject_text(search, text);
		Idle(search);
	}
};

TEST_F(FindWindowTest, ModesShowTheirFieldsAndButtons)
{
	struct Case
	{
		uint32 what;
		Selection selection;
		const char* heading;
		const char* find;
		bool hasReplaceField;
		std::vector<std::string> buttons;
		std::vector<bool> enabled;
		const char* defaultButton;
	};
	const Case cases[] = {
	    {SEARCH_FIND,
	     {0, 0},
	     "Find in \"Untitled - 1\"",
	     "",
	     false,
	     {"Search", "Cancel"},
	     {false, true},
	     "Cancel"},
	    {SEARCH_REPLACE,
	     {0, 0},
	     "Find & Replace in \"Untitled - 1\"",
	     "",
	     true,
	     {"Replace", "Replace All", "Cancel"},
	     {false, false, true},
	     "Cancel"},
	    {SEARCH_FIND,
	     {4, 9},
	     "Find in \"Untitled - 1\"",
	     "quick",
	     false,
	     {"Search", "Cancel"},
	     {true, true},
	     "Search"},
	    {SEARCH_REPLACE,
	     {4, 9},
	     "Find & Replace in \"Untitled - 1\"",
	     "quick",
	     true,
	     {"Replace", "Replace All", "Cancel"},
	     {true, true, true},
	     "Replace"},
	};

	KelmWindow* window = Open();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.heading + std::string(" / ") + c.find);
		Load(window, "the quick fox", c.selection.start, c.selection.end);
		KelmSearch* search = OpenFind(window, c.what);
		ASSERT_NE(search, nullptr);
		Controls look = Look(search);
		EXPECT_EQ(look.heading, c.heading);
		EXPECT_EQ(look.find, c.find);
		EXPECT_EQ(look.hasReplaceField, c.hasReplaceField);
		EXPECT_EQ(look.buttons, c.buttons);
		EXPECT_EQ(look.enabled, c.enabled);
		EXPECT_EQ(look.defaultButton, c.defaultButton);

		ASSERT_TRUE(search->Lock());
		EXPECT_STREQ(search->Title(), "Search");
		EXPECT_EQ(search->Type(), B_FLOATING_WINDOW);
		// Buttons in one column right of the Find field, all of one size, and the window
		// holding every control.
		BRect field = search->FindControlOf()->Frame();
		BRect bounds = search->Bounds();
		float top = 10;
		BView* background = search->ChildAt(0);
		float width = -1;
		for (int32 i = 0; BView* child = background->ChildAt(i); i++) {
			BButton* button = dynamic_cast<BButton*>(child);
			if (button == NULL)
				continue;
			BRect frame = button->Frame();
			EXPECT_EQ(frame.left, field.right + 20);
			EXPECT_EQ(frame.top, top);
			if (width >= 0) {
				EXPECT_EQ(frame.Width(), width);
			}
			width = frame.Width();
			top = frame.bottom + 5;
			EXPECT_LE(frame.right, bounds.right);
			EXPECT_LE(frame.bottom, bounds.bottom);
		}
		if (search->ReplaceControlOf() != NULL) {
			EXPECT_LE(search->ReplaceControlOf()->Frame().bottom, bounds.bottom);
		}
		EXPECT_TRUE(search->FindControlOf()->TextView()->IsFocus());
		search->Quit();
	}
}

TEST_F(FindWindowTest, TypingEnablesTheActionsForGood)
{
	KelmWindow* window = Open();
	Load(window, "abc", 0, 0);
	for (uint32 what : {SEARCH_FIND, SEARCH_REPLACE}) {
		KelmSearch* search = OpenFind(window, what);
		ASSERT_NE(search, nullptr);
		Type(search, "x");
		Controls look = Look(search);
		EXPECT_EQ(look.enabled, std::vector<bool>(look.buttons.size(), true));
		EXPECT_EQ(look.defaultButton, what == SEARCH_FIND ? "Search" : "Replace");

		BPrivate::inject_key_down(search, "\b");
		Idle(search);
		look = Look(search);
		EXPECT_EQ(look.find, "");
		EXPECT_EQ(look.enabled, std::vector<bool>(look.buttons.size(), true))
		    << "emptying the field again disables nothing";
		ASSERT_TRUE(search->Lock());
		search->Quit();
	}
}

TEST_F(FindWindowTest, SearchButtonSendsTheRequestAndCloses)
{
	KelmWindow* window = Open();
	Load(window, "alpha beta alpha beta", 0, 0);
	KelmSearch* search = OpenFind(window, SEARCH_FIND);
	ASSERT_NE(search, nullptr);
	BMessenger messenger(search);
	Type(search, "beta");
	Click(search, search->SearchButtonOf());
	EXPECT_TRUE(Gone(messenger));
	Idle(window);
	EXPECT_EQ(SelectionOf(window), (Selection{6, 10}));

	// The window's text is remembered for Find Again.
	Command(window, SEARCH_FIND_AGAIN);
	EXPECT_EQ(SelectionOf(window), (Selection{17, 21}));

	// Enter presses the default button.
	search = OpenFind(window, SEARCH_FIND);
	ASSERT_NE(search, nullptr);
	EXPECT_EQ(Look(search).find, "beta") << "the selection is the initial text";
	messenger = BMessenger(search);
	BPrivate::inject_key_down(search, "\n");
	EXPECT_TRUE(Gone(messenger));
	Idle(window);
	EXPECT_EQ(SelectionOf(window), (Selection{6, 10}));
}

TEST_F(FindWindowTest, ReplaceFieldStartsEmptyAndBothButtonsSendBothTexts)
{
	KelmWindow* window = Open();
	Load(window, "a b a b", 0, 0);
	KelmSearch* search = OpenFind(window, SEARCH_REPLACE);
	ASSERT_NE(search, nullptr);
	BMessenger messenger(search);
	Type(search, "b");
	ASSERT_TRUE(search->Lock());
	search->ReplaceControlOf()->MakeFocus(true);
	search->Unlock();
	Type(search, "B");
	Click(search, search->ReplaceButtonOf());
	EXPECT_TRUE(Gone(messenger));
	Idle(window);
	EXPECT_EQ(Text(window), "a B a b");

	// LastReplace holds "B", yet a new window's replacement field is empty.
	Load(window, "a b a b", 0, 0);
	search = OpenFind(window, SEARCH_REPLACE);
	ASSERT_NE(search, nullptr);
	Controls look = Look(search);
	EXPECT_EQ(look.find, "b") << "an empty selection shows the remembered search text";
	EXPECT_EQ(look.replace, "");
	EXPECT_EQ(look.defaultButton, "Replace");
	messenger = BMessenger(search);
	ASSERT_TRUE(search->Lock());
	search->ReplaceControlOf()->MakeFocus(true);
	search->Unlock();
	Type(search, "X");
	Click(search, search->ReplaceAllButtonOf());
	EXPECT_TRUE(Gone(messenger));
	Idle(window);
	EXPECT_EQ(Text(window), "a X a X");

	Load(window, "b", 1, 1);
	Command(window, SEARCH_REPLACE_SAME);
	EXPECT_EQ(Text(window), "X") << "Replace Same uses the last replacement text";
}

TEST_F(FindWindowTest, EscapeAndCancelCloseWithoutSending)
{
	KelmWindow* window = Open();
	Load(window, "abc abc", 0, 0);
	for (bool escape : {true, false}) {
		SCOPED_TRACE(escape ? "Escape" : "Cancel");
		KelmSearch* search = OpenFind(window, SEARCH_REPLACE);
		ASSERT_NE(search, nullptr);
		BMessenger messenger(search);
		Type(search, "abc");
		if (escape)
			BPrivate::inject_key_down(search, "\x1b");
		else
			Click(search, search->CancelButtonOf());
		EXPECT_TRUE(Gone(messenger));
		Idle(window);
		EXPECT_EQ(Text(window), "abc abc");
		EXPECT_EQ(SelectionOf(window), (Selection{0, 0}));
		ASSERT_TRUE(window->Lock());
		EXPECT_STREQ(window->TextViewOf()->LastFindText(), "");
		window->Unlock();
	}
}

TEST_F(FindWindowTest, SeveralWindowsEachWithItsOwnTarget)
{
	KelmWindow* first = Open();
	KelmWindow* second = Open();
	Load(first, "one one", 0, 0);
	Load(second, "one one", 0, 0);
	KelmSearch* a = OpenFind(first, SEARCH_FIND);
	ASSERT_NE(a, nullptr);
	KelmSearch* b = OpenFind(second, SEARCH_REPLACE);
	ASSERT_NE(b, nullptr);
	ASSERT_NE(a, b);
	EXPECT_TRUE(a->IsFindOnly());
	EXPECT_FALSE(b->IsFindOnly());

	BMessenger ma(a);
	Type(a, "one");
	BPrivate::inject_key_down(a, "\n");
	EXPECT_TRUE(Gone(ma));
	Idle(first);
	Idle(second);
	EXPECT_EQ(SelectionOf(first), (Selection{4, 7}));
	EXPECT_EQ(SelectionOf(second), (Selection{0, 0})) << "no search state is shared";
	ASSERT_TRUE(second->Lock());
	EXPECT_STREQ(second->TextViewOf()->LastFindText(), "");
	second->Unlock();
	ASSERT_TRUE(b->Lock());
	b->Quit();
}

TEST_F(FindWindowTest, ARequestAfterTheEditorClosedGoesNowhere)
{
	KelmWindow* window = Open();
	Load(window, "abc abc", 0, 0);
	KelmSearch* search = OpenFind(window, SEARCH_FIND);
	ASSERT_NE(search, nullptr);
	BMessenger messenger(search);
	Type(search, "abc");

	BMessenger editor(window);
	ASSERT_TRUE(window->Lock());
	window->Quit();
	ASSERT_TRUE(Gone(editor));

	BPrivate::inject_key_down(search, "\n");
	EXPECT_TRUE(Gone(messenger)) << "the find window still closes";
}

TEST_F(FindWindowTest, PictureOfTheReplaceWindow)
{
	KelmWindow* window = Open();
	Load(window, "int value = 0;\n", 4, 9);
	KelmSearch* search = OpenFind(window, SEARCH_REPLACE);
	ASSERT_NE(search, nullptr);
	ASSERT_TRUE(search->Lock());
	search->ReplaceControlOf()->SetText("amount");
	EXPECT_EQ(cut_texts(search), std::vector<std::string>{});
	search->Unlock();
	Idle(search);
	std::string path = std::string(KELM_BUILD_DIR) + "/kelm_find_window.png";
	EXPECT_EQ(BPrivate::save_window_png(search, path.c_str()), B_OK);
	EXPECT_TRUE(Exists(path));
}

} // namespace
