// Inside a scroll view: the bars cover the text and follow it as it grows, and moving a bar
// scrolls the view.
#include "TextViewTest.h"

#include <ScrollBar.h>
#include <ScrollView.h>

#include "interface/WindowPrivate.h"

using namespace BPrivate;

namespace {

class ScrollTest : public TextViewTest
{
protected:
	void SetUp() override
	{
		TextViewTest::SetUp();
		Lock();
		view->RemoveSelf();
		view->ResizeTo(300, 200);
		scroll = new BScrollView("scroll", view, B_FOLLOW_ALL_SIDES, 0, true, true);
		window->AddChild(scroll);
		view->MakeFocus(true);
		Unlock();
		Idle();
	}

	BScrollView* scroll = nullptr;
};

} // namespace

TEST_F(ScrollTest, BarsCoverTheTextAndScrollTheView)
{
	std::string text;
	for (int i = 0; i < 100; i++)
		text += "line " + std::to_string(i) + "\n";
	SetText(text);
	Lock();
	BScrollBar* bar = scroll->ScrollBar(B_VERTICAL);
	ASSERT_NE(bar, nullptr);
	float lineHeight = view->LineHeight(0);
	float textHeight = 101 * lineHeight;
	float min, max;
	bar->GetRange(&min, &max);
	EXPECT_FLOAT_EQ(min, 0);
	EXPECT_FLOAT_EQ(max, textHeight - 201);
	EXPECT_FLOAT_EQ(bar->Proportion(), 201 / textHeight);
	float small, large;
	bar->GetSteps(&small, &large);
	EXPECT_FLOAT_EQ(small, lineHeight);

	// The bar moves the view.
	bar->SetValue(150);
	EXPECT_FLOAT_EQ(view->Bounds().top, 150);

	// The view moves itself (the caret went to the end): the bar follows.
	view->Select(view->TextLength(), view->TextLength());
	view->ScrollToSelection();
	EXPECT_FLOAT_EQ(bar->Value(), view->Bounds().top);
	EXPECT_FLOAT_EQ(bar->Value(), max);
	Unlock();

	// More lines: a longer range, a smaller thumb.
	Type("\n\n\n");
	Lock();
	bar->GetRange(&min, &max);
	EXPECT_FLOAT_EQ(max, textHeight + 3 * lineHeight - 201);
	EXPECT_FLOAT_EQ(bar->Value(), max);
	Unlock();

	// A short text fits: nothing to scroll.
	SetText("short");
	Lock();
	bar->GetRange(&min, &max);
	EXPECT_FLOAT_EQ(max, 0);
	EXPECT_FLOAT_EQ(bar->Proportion(), 1);
	EXPECT_FLOAT_EQ(view->Bounds().top, 0);
	Unlock();
}

TEST_F(ScrollTest, LongLinesScrollSidewaysWithoutWrapping)
{
	Lock();
	view->SetWordWrap(false);
	view->SetText((std::string(400, 'x') + "\nshort").c_str());
	Unlock();
	Idle();
	Lock();
	EXPECT_EQ(view->CountLines(), 2);
	view->Select(400, 400);
	view->ScrollToSelection();
	BRect bounds = view->Bounds();
	BPoint caret = view->PointAt(400);
	EXPECT_GT(bounds.left, 0);
	EXPECT_GE(caret.x, bounds.left);
	EXPECT_LE(caret.x, bounds.right);
	Unlock();
	Idle();
	Lock();
	float min, max;
	scroll->ScrollBar(B_HORIZONTAL)->GetRange(&min, &max);
	EXPECT_GE(max, caret.x - bounds.Width());
	EXPECT_FLOAT_EQ(scroll->ScrollBar(B_HORIZONTAL)->Value(), view->Bounds().left);
	view->Select(0, 0);
	view->ScrollToSelection();
	EXPECT_FLOAT_EQ(view->Bounds().left, 0);
	Unlock();
}

TEST_F(ScrollTest, CommandEndShowsTheCaretAtTheEndOfLongWrappedLines)
{
	// 5 MB of 10,000-byte lines of wide letters, each wrapping to more visual lines than an
	// average letter's width guesses: where the lines above the end really fall is known
	// only once they are laid out.
	std::string line;
	while (line.size() < 9999)
		line += "WIDE MOW ";
	line.resize(9999);
	line += '\n';
	std::string text;
	for (int i = 0; i < 500; i++)
		text += line;
	SetText(text);
	const char end[] = {B_END, 0};
	Key(end, 0, B_COMMAND_KEY);
	Lock();
	int32 from, to;
	view->GetSelection(&from, &to);
	EXPECT_EQ(from, view->TextLength());
	float height;
	BPoint caret = view->PointAt(from, &height);
	BRect bounds = view->Bounds();
	EXPECT_GE(caret.y, bounds.top);
	EXPECT_LE(caret.y + height - 1, bounds.bottom);
	EXPECT_FLOAT_EQ(scroll->ScrollBar(B_VERTICAL)->Value(), bounds.top);
	Unlock();
}

// Far down a text of 25 million lines, floats are 32 pixels apart: the view's top, stored in
// one, must still show the whole caret line whatever way rounding goes, and a line edited
// there must be repainted at once (not at the caret's next blink).
TEST_F(ScrollTest, FarDownTheLastLineIsShownAndRepaintedWhenTyped)
{
	SetText(std::string(25000000, '\n') + "X");
	Lock();
	ASSERT_GT(view->TextRect().Height(), (float)(1 << 28));
	BRect area = view->Frame().OffsetByCopy(scroll->Frame().LeftTop());
	// No caret blink to repaint the line instead.
	window->SetPulseRate(0);
	Unlock();
	// Dark pixels inside the view: only the last line has ink.
	auto ink = [&] {
		std::vector<uint8> pixels;
		int32 width = 0, height = 0;
		EXPECT_EQ(copy_window_frame(window, pixels, &width, &height), B_OK);
		int32 dark = 0;
		for (int32 y = (int32)area.top + 1; y < (int32)area.bottom && y < height; y++) {
			for (int32 x = (int32)area.left + 1; x < (int32)area.right && x < width; x++) {
				const uint8* p = &pixels[((size_t)y * width + x) * 4];
				dark += p[0] < 100 && p[1] < 100 && p[2] < 100;
			}
		}
		return dark;
	};
	const char end[] = {B_END, 0};
	// A line more each time moves the end to another place between two floats.
	for (int lines = 0; lines < 16; lines++) {
		Lock();
		view->Insert(0, "\n", 1);
		Unlock();
		Key(end, 0, B_COMMAND_KEY);
		int32 before = ink();
		EXPECT_GT(before, 0) << "the last line is not in view, " << lines << " lines added";
		Type("X");
		EXPECT_GT(ink(), before) << "the typed letter was not drawn, " << lines << " lines added";
	}
}
