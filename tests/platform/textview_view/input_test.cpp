// Keyboard and mouse as a user meets them: caret moves by characters, words, lines and pages,
// Shift extends, clicks select characters, words and lines, dragging selects and scrolls.
#include "TextViewTest.h"

#include <Clipboard.h>
#include <InterfaceDefs.h>

#include "interface/WindowPrivate.h"
#include "server/DisplayServer.h"
#include "support/WaitFor.h"

using namespace BPrivate;

namespace {

struct MoveCase
{
	const char* name;
	int32 from;
	const char* key;
	uint32 modifiers;
	int32 selStart, selEnd;
};

class InputTest : public TextViewTest
{
protected:
	void Selection(int32* start, int32* end)
	{
		Lock();
		view->GetSelection(start, end);
		Unlock();
	}

	// Window coordinates of the caret place at offset, a little inside its line.
	BPoint WindowPoint(int32 offset, float dx = 1)
	{
		Lock();
		BPoint point = view->PointAt(offset) + BPoint(dx, 3);
		point = view->ConvertToParent(point);
		Unlock();
		return point;
	}
};

const char* kText = "one two_2 th\xC3\xA9\nsecond line here\n\nlast";

} // namespace

TEST_F(InputTest, KeysMoveAndExtendTheCaret)
{
	const MoveCase cases[] = {
	    {"right", 0, "\x1d", 0, 1, 1},
	    {"right over a two-byte character", 12, "\x1d", 0, 14, 14},
	    {"left over a two-byte character", 14, "\x1c", 0, 12, 12},
	    {"left at the start", 0, "\x1c", 0, 0, 0},
	    {"word right", 0, "\x1d", B_CONTROL_KEY, 3, 3},
	    {"word right over underscores", 3, "\x1d", B_CONTROL_KEY, 9, 9},
	    {"word left", 9, "\x1c", B_CONTROL_KEY, 4, 4},
	    {"shift right extends", 4, "\x1d", B_SHIFT_KEY, 4, 5},
	    {"shift word left extends backwards", 9, "\x1c", B_SHIFT_KEY | B_CONTROL_KEY, 4, 9},
	    {"down keeps the column", 2, "\x1f", 0, 17, 17},
	    {"up keeps the column", 17, "\x1e", 0, 2, 2},
	    {"down onto an empty line", 20, "\x1f", 0, 32, 32},
	    {"home", 20, "\x01", 0, 15, 15},
	    {"end", 20, "\x04", 0, 31, 31},
	    {"shift end", 15, "\x04", B_SHIFT_KEY, 15, 31},
	    {"control home", 20, "\x01", B_CONTROL_KEY, 0, 0},
	    {"control end", 5, "\x04", B_CONTROL_KEY, 37, 37},
	    {"page down to the end", 5, "\x0c", 0, 37, 37},
	    {"page up to the start", 20, "\x0b", 0, 0, 0},
	};
	for (const MoveCase& c : cases) {
		SCOPED_TRACE(c.name);
		Lock();
		view->SetText(kText);
		view->Select(c.from, c.from);
		Unlock();
		Key(c.key, 0, c.modifiers);
		int32 start, end;
		Selection(&start, &end);
		EXPECT_EQ(start, c.selStart);
		EXPECT_EQ(end, c.selEnd);
	}
}

TEST_F(InputTest, ClicksSelectCharactersWordsAndLines)
{
	SetText(kText);
	int32 start, end;
	BPoint inWord = WindowPoint(5); // in "two_2"
	inject_mouse_down(window, inWord, B_PRIMARY_MOUSE_BUTTON, 1);
	inject_mouse_up(window, inWord);
	Idle();
	Selection(&start, &end);
	EXPECT_EQ(start, 5);
	EXPECT_EQ(end, 5);

	inject_mouse_down(window, inWord, B_PRIMARY_MOUSE_BUTTON, 2);
	inject_mouse_up(window, inWord);
	Idle();
	Selection(&start, &end);
	EXPECT_EQ(start, 4);
	EXPECT_EQ(end, 9);

	inject_mouse_down(window, inWord, B_PRIMARY_MOUSE_BUTTON, 3);
	inject_mouse_up(window, inWord);
	Idle();
	Selection(&start, &end);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(end, 15);

	// Shift-click extends from where the caret was.
	BPoint first = WindowPoint(1);
	inject_mouse_down(window, first, B_PRIMARY_MOUSE_BUTTON, 1);
	inject_mouse_up(window, first);
	BPoint later = WindowPoint(20);
	inject_mouse_down(window, later, B_PRIMARY_MOUSE_BUTTON, 1, B_SHIFT_KEY);
	inject_mouse_up(window, later, B_SHIFT_KEY);
	Idle();
	Selection(&start, &end);
	EXPECT_EQ(start, 1);
	EXPECT_EQ(end, 20);
}

TEST_F(InputTest, DraggingSelectsAndScrolls)
{
	std::string text;
	for (int i = 0; i < 300; i++)
		text += "line " + std::to_string(i) + "\n";
	SetText(text);
	BPoint from = WindowPoint(2, 0);
	inject_mouse_down(window, from, B_PRIMARY_MOUSE_BUTTON, 1);
	inject_mouse_moved(window, WindowPoint(7 * 3 + 2, 0), B_PRIMARY_MOUSE_BUTTON);
	Idle();
	int32 start, end;
	Selection(&start, &end);
	EXPECT_EQ(start, 2);
	EXPECT_EQ(end, 7 * 3 + 2);

	// Below the view: it scrolls down, and on while the button stays down.
	inject_mouse_moved(window, BPoint(50, 340), B_PRIMARY_MOUSE_BUTTON);
	Idle();
	Lock();
	float scrolled = view->Bounds().top;
	Unlock();
	EXPECT_GT(scrolled, 0);
	EXPECT_TRUE(wait_for([&] {
		Lock();
		float top = view->Bounds().top;
		Unlock();
		return top > scrolled;
	})) << "the view goes on scrolling while the button stays down";
	inject_mouse_up(window, BPoint(50, 340));
	Idle();
	Selection(&start, &end);
	EXPECT_EQ(start, 2);
	EXPECT_GT(end, 7 * 20);
}

TEST_F(InputTest, SelectionsBecomeThePrimarySelectionThatTheMiddleButtonPastes)
{
	DisplayServer* display = DisplayServer::Get();
	ASSERT_NE(display, nullptr);
	auto primary = [&] {
		std::string text;
		EXPECT_TRUE(display->GetPrimarySelectionText(text));
		return text;
	};
	Lock();
	view->SetDoesUndo(true);
	Unlock();
	SetText(kText);
	display->SetPrimarySelectionText("before");

	// A drag, Shift with the arrows, a double click: what they select is the primary.
	inject_mouse_down(window, WindowPoint(0, 0), B_PRIMARY_MOUSE_BUTTON, 1);
	inject_mouse_moved(window, WindowPoint(3, 0), B_PRIMARY_MOUSE_BUTTON);
	inject_mouse_up(window, WindowPoint(3, 0));
	Idle();
	EXPECT_EQ(primary(), "one");
	const char right[] = {B_RIGHT_ARROW, 0};
	Key(right, 0, B_SHIFT_KEY);
	Key(right, 0, B_SHIFT_KEY);
	EXPECT_EQ(primary(), "one t");
	inject_mouse_down(window, WindowPoint(5), B_PRIMARY_MOUSE_BUTTON, 1);
	inject_mouse_up(window, WindowPoint(5));
	inject_mouse_down(window, WindowPoint(5), B_PRIMARY_MOUSE_BUTTON, 2);
	inject_mouse_up(window, WindowPoint(5));
	Idle();
	EXPECT_EQ(primary(), "two_2");

	// A plain click selects nothing and leaves the primary alone; the middle button pastes
	// it where it is pressed, as one undoable paste.
	inject_mouse_down(window, WindowPoint(0), B_PRIMARY_MOUSE_BUTTON, 1);
	inject_mouse_up(window, WindowPoint(0));
	Idle();
	EXPECT_EQ(primary(), "two_2");
	BPoint second = WindowPoint(15);
	inject_mouse_down(window, second, B_TERTIARY_MOUSE_BUTTON, 1);
	inject_mouse_up(window, second);
	Idle();
	EXPECT_EQ(Text(), "one two_2 th\xC3\xA9\ntwo_2second line here\n\nlast");
	Lock();
	view->Undo(be_clipboard);
	Unlock();
	EXPECT_EQ(Text(), kText);

	// A read-only view pastes nothing.
	Lock();
	view->MakeEditable(false);
	Unlock();
	inject_mouse_down(window, second, B_TERTIARY_MOUSE_BUTTON, 1);
	inject_mouse_up(window, second);
	Idle();
	EXPECT_EQ(Text(), kText);
}

TEST_F(InputTest, WheelScrollsWithinTheText)
{
	std::string text;
	for (int i = 0; i < 100; i++)
		text += "line\n";
	SetText(text);
	inject_wheel(window, BPoint(50, 50), 2);
	Idle();
	Lock();
	float lineHeight = view->LineHeight(0);
	EXPECT_FLOAT_EQ(view->Bounds().top, 6 * lineHeight);
	Unlock();
	inject_wheel(window, BPoint(50, 50), -100);
	Idle();
	Lock();
	EXPECT_FLOAT_EQ(view->Bounds().top, 0);
	Unlock();
}
