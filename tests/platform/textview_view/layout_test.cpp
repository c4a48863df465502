// Lines as the view lays them out: wrapping at the text rectangle, line counts and offsets,
// the rectangle growing with the text, points and offsets agreeing.
#include "TextViewTest.h"

#include <math.h>

namespace {

class LayoutTest : public TextViewTest
{
protected:
	// A monospaced view wrapping at `columns` characters.
	void FixedView(int32 columns, bool wrap = true)
	{
		BFont font(be_fixed_font);
		font.SetSize(12);
		advance = font.StringWidth("M");
		NewView(BRect(0, 0, advance * columns + 1, 10));
		Lock();
		view->SetFontAndColor(&font);
		view->SetWordWrap(wrap);
		lineHeight = view->LineHeight(0);
		Unlock();
	}

	float advance = 0;
	float lineHeight = 0;
};

struct WrapCase
{
	const char* name;
	const char* text;
	bool wrap;
	std::vector<int32> lineStarts;
};

} // namespace

TEST_F(LayoutTest, WrapsAtTheTextRectangleWidth)
{
	const WrapCase cases[] = {
	    {"empty text", "", true, {0}},
	    {"one short line", "short", true, {0}},
	    {"words wrap after the space", "aaaa bbbb cccc dddd", true, {0, 10}},
	    {"a long word breaks between characters", "aaaaaaaaaaaaaaaaaaaaaaaaa", true, {0, 10, 20}},
	    {"hard lines and an empty last line", "one\ntwo\n", true, {0, 4, 8}},
	    {"wrapped and hard lines together", "aaaa bbbb cccc\nx", true, {0, 10, 15}},
	    {"spaces hang past the edge", "aaaa bbbbb      cc", true, {0, 16}},
	    {"two-byte characters count once",
	     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
	     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
	     true,
	     {0, 20}},
	    {"no wrapping", "aaaa bbbb cccc dddd", false, {0}},
	};
	for (const WrapCase& c : cases) {
		SCOPED_TRACE(c.name);
		FixedView(10, c.wrap);
		SetText(c.text);
		Lock();
		ASSERT_EQ(view->CountLines(), (int32)c.lineStarts.size());
		for (size_t line = 0; line < c.lineStarts.size(); line++) {
			EXPECT_EQ(view->OffsetAt((int32)line), c.lineStarts[line]) << "line " << line;
			EXPECT_EQ(view->LineAt(c.lineStarts[line]), (int32)line);
			BPoint point = view->PointAt(c.lineStarts[line]);
			EXPECT_FLOAT_EQ(point.x, 0);
			EXPECT_FLOAT_EQ(point.y, line * lineHeight);
			EXPECT_EQ(view->OffsetAt(point + BPoint(1, 1)), c.lineStarts[line]);
		}
		EXPECT_FLOAT_EQ(view->TextHeight(0, view->CountLines() - 1),
		                c.lineStarts.size() * lineHeight);
		Unlock();
	}
}

TEST_F(LayoutTest, TextRectangleGrowsWithTheText)
{
	FixedView(10);
	Lock();
	BRect initial = view->TextRect();
	EXPECT_FLOAT_EQ(initial.right, advance * 10 + 1);
	EXPECT_FLOAT_EQ(initial.Height(), std::max(10.0f, lineHeight));
	view->SetText("aaaa bbbb cccc dddd eeee");
	EXPECT_FLOAT_EQ(view->TextRect().Height(), 3 * lineHeight);
	view->Insert(view->TextLength(), "\n\n", 2);
	EXPECT_EQ(view->CountLines(), 5);
	EXPECT_FLOAT_EQ(view->TextRect().Height(), 5 * lineHeight);
	EXPECT_FLOAT_EQ(view->TextRect().right, initial.right);
	// A wider rectangle wraps less.
	view->SetTextRect(BRect(0, 0, advance * 100 + 1, 1));
	EXPECT_EQ(view->CountLines(), 3);
	EXPECT_FLOAT_EQ(view->TextRect().Height(), 3 * lineHeight);
	Unlock();
}

TEST_F(LayoutTest, TypingRewrapsAndCountsLinesAsShown)
{
	FixedView(10);
	SetText("aaaa bbbb");
	Select(9, 9);
	Type(" cc");
	Lock();
	EXPECT_EQ(view->CountLines(), 2);
	EXPECT_EQ(view->CurrentLine(), 1);
	EXPECT_EQ(view->OffsetAt(1), 10);
	Unlock();
	Type("\n");
	Lock();
	EXPECT_EQ(view->CountLines(), 3);
	EXPECT_EQ(view->CurrentLine(), 2);
	view->GoToLine(0);
	EXPECT_EQ(view->CurrentLine(), 0);
	Unlock();
}

TEST_F(LayoutTest, TabsAdvanceToTheNextStop)
{
	FixedView(40);
	Lock();
	view->SetTabWidth(advance * 4);
	view->SetText("\tx\n ab\tx");
	EXPECT_FLOAT_EQ(view->PointAt(1).x, advance * 4);
	EXPECT_FLOAT_EQ(view->PointAt(7).x, advance * 4);
	EXPECT_FLOAT_EQ(view->LineWidth(1), advance * 5);
	Unlock();
}

TEST_F(LayoutTest, ScrollToSelectionBringsTheLineIntoView)
{
	FixedView(30);
	std::string text;
	for (int i = 0; i < 200; i++)
		text += "line " + std::to_string(i) + "\n";
	SetText(text);
	Lock();
	view->Select(view->TextLength(), view->TextLength());
	view->ScrollToSelection();
	BRect bounds = view->Bounds();
	BPoint caret = view->PointAt(view->TextLength());
	EXPECT_GE(caret.y, bounds.top);
	EXPECT_LE(caret.y + lineHeight - 1, bounds.bottom);
	EXPECT_EQ(view->CurrentLine(), 200);
	view->Select(0, 0);
	view->ScrollToSelection();
	EXPECT_FLOAT_EQ(view->Bounds().top, 0);
	Unlock();
}

TEST_F(LayoutTest, AlignmentPlacesEachLine)
{
	FixedView(10);
	SetText("ab\nabcd");
	Lock();
	float width = view->TextRect().Width();
	view->SetAlignment(B_ALIGN_RIGHT);
	EXPECT_FLOAT_EQ(view->PointAt(0).x, floorf(width - 2 * advance));
	EXPECT_FLOAT_EQ(view->PointAt(3).x, floorf(width - 4 * advance));
	EXPECT_EQ(view->OffsetAt(view->PointAt(4) + BPoint(1, 1)), 4);
	view->SetAlignment(B_ALIGN_CENTER);
	EXPECT_FLOAT_EQ(view->PointAt(0).x, floorf((width - 2 * advance) / 2));
	view->SetAlignment(B_ALIGN_LEFT);
	EXPECT_FLOAT_EQ(view->PointAt(3).x, 0);
	Unlock();
}
