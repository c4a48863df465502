// What the view draws: text, the selection behind it (focus-aware), the caret blinking on
// pulses, stray bytes as boxes. Also leaves PNGs of a view holding C++ source for people.
#include "TextViewTest.h"

#include <ScrollView.h>

#include "interface/WindowPrivate.h"

#include <string>

using namespace BPrivate;

namespace {

const char* kSource = "#include <Window.h>\n"
                      "\n"
                      "// A window that says hello.\n"
                      "class HelloWindow : public BWindow {\n"
                      "public:\n"
                      "\tHelloWindow(BRect frame)\n"
                      "\t\t: BWindow(frame, \"Hello\", B_TITLED_WINDOW, 0)\n"
                      "\t{\n"
                      "\t\tfCount = 0; // stray bytes: \xFF \x01 end\n"
                      "\t}\n"
                      "\n"
                      "\tbool QuitRequested() override\n"
                      "\t{\n"
                      "\t\tbe_app->PostMessage(B_QUIT_REQUESTED);\n"
                      "\t\treturn true;\n"
                      "\t}\n"
                      "\n"
                      "private:\n"
                      "\tint32 fCount; // caf\xC3\xA9 \xE2\x82\xAC\n"
                      "};\n";

bool is_dark(rgb_color c)
{
	return c.red < 100 && c.green < 100 && c.blue < 100;
}

class DrawingTest : public TextViewTest
{
protected:
	void SourceView()
	{
		BFont font(be_fixed_font);
		font.SetSize(12);
		NewView(BRect(4, 2, 395, 10));
		Lock();
		view->SetFontAndColor(&font);
		view->SetTabWidth(font.StringWidth("    "));
		view->SetText(kSource);
		Unlock();
		Idle();
	}

	// Dark pixels in the column x between y0 and y1.
	int32 DarkInColumn(int32 x, int32 y0, int32 y1)
	{
		int32 dark = 0;
		for (int32 y = y0; y <= y1; y++)
			dark += is_dark(Pixel(x, y)) ? 1 : 0;
		return dark;
	}
};

} // namespace

TEST_F(DrawingTest, CaretSelectionAndTextArePainted)
{
	SourceView();
	// The caret at the start of line 3, focused: a full-height dark column.
	Lock();
	int32 caretOffset = view->OffsetAt(3);
	view->Select(caretOffset, caretOffset);
	float height = 0;
	BPoint caret = view->PointAt(caretOffset, &height);
	Unlock();
	Idle();
	EXPECT_EQ(DarkInColumn((int32)caret.x, (int32)caret.y, (int32)(caret.y + height - 1)),
	          (int32)height);
	std::string path = std::string(KELM_BUILD_DIR) + "/textview_source_caret.png";
	EXPECT_EQ(save_window_png(window, path.c_str()), B_OK);

	// A pulse hides the caret, the next shows it again.
	Lock();
	view->Pulse();
	Unlock();
	Idle();
	EXPECT_EQ(DarkInColumn((int32)caret.x, (int32)caret.y, (int32)(caret.y + height - 1)), 0);
	Lock();
	view->Pulse();
	Unlock();
	Idle();
	EXPECT_GT(DarkInColumn((int32)caret.x, (int32)caret.y, (int32)(caret.y + height - 1)), 0);

	// A selection over line 3: its background is the highlight, left of the text too.
	Lock();
	view->Select(view->OffsetAt(3), view->OffsetAt(4));
	BPoint start = view->PointAt(view->OffsetAt(3));
	BPoint next = view->PointAt(view->OffsetAt(4));
	Unlock();
	Idle();
	rgb_color focused = Pixel((int32)start.x + 1, (int32)start.y);
	EXPECT_FALSE(focused.red == 255 && focused.green == 255 && focused.blue == 255);
	EXPECT_GT(focused.blue, focused.red);
	// The line below is not selected.
	rgb_color below = Pixel(380, (int32)next.y + 1);
	EXPECT_EQ(below.red, 255);
	path = std::string(KELM_BUILD_DIR) + "/textview_source_selection.png";
	EXPECT_EQ(save_window_png(window, path.c_str()), B_OK);

	// Without the focus the selection stays, in grey.
	Lock();
	view->MakeFocus(false);
	Unlock();
	Idle();
	rgb_color unfocused = Pixel((int32)start.x + 1, (int32)start.y);
	EXPECT_EQ(unfocused.red, unfocused.blue);
	EXPECT_LT(unfocused.red, 255);
}

TEST_F(DrawingTest, StrayBytesAreBoxedAndTextIsDrawn)
{
	NewView(BRect(2, 2, 395, 10));
	SetText("ab\xFF"
	        "cd");
	Lock();
	BPoint box = view->PointAt(2);
	BPoint after = view->PointAt(3);
	float height = view->LineHeight(0);
	Unlock();
	EXPECT_GT(after.x - box.x, 8); // wider than a letter: a box with two digits
	// The box's left edge is a coloured line as high as most of the line.
	int32 coloured = 0;
	for (int32 y = (int32)box.y; y < (int32)(box.y + height); y++) {
		rgb_color c = Pixel((int32)box.x + 1, y);
		coloured += c.red > c.blue + 40 ? 1 : 0;
	}
	EXPECT_GE(coloured, (int32)height - 4);
	// The letters are there.
	int32 ink = 0;
	for (int32 x = 2; x < (int32)box.x; x++)
		ink += DarkInColumn(x, 2, (int32)height);
	EXPECT_GT(ink, 5);
}

TEST_F(DrawingTest, WrappedTextInAScrollView)
{
	// As an editor window holds it: a scroll view with both bars, wrapping at 40 columns.
	BFont font(be_fixed_font);
	font.SetSize(12);
	float width = font.StringWidth("M") * 40 + 1;
	NewView(BRect(0, 0, width, 1), BRect(0, 0, 360, 260));
	Lock();
	view->RemoveSelf();
	BScrollView* scroll = new BScrollView("scroll", view, B_FOLLOW_ALL_SIDES, 0, true, true);
	window->AddChild(scroll);
	view->SetStylable(true);
	view->SetFontAndColor(&font);
	std::string text(kSource);
	text.insert(text.find("// A window"),
	            "// This comment is long enough to wrap at forty columns, twice.\n");
	view->SetText(text.c_str());
	view->MakeFocus(true);
	view->Select(text.find("long"), text.find("long") + 4);
	Unlock();
	Idle();
	Lock();
	int32 wrapped = view->LineAt((int32)text.find("forty"));
	EXPECT_EQ(wrapped, view->LineAt((int32)text.find("// This")) + 1);
	EXPECT_FLOAT_EQ(view->PointAt(view->OffsetAt(wrapped)).x, 0);
	Unlock();
	std::string path = std::string(KELM_BUILD_DIR) + "/textview_source_wrapped.png";
	EXPECT_EQ(save_window_png(window, path.c_str()), B_OK);
}
