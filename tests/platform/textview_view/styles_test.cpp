// Style runs: SetFontAndColor changes the selection and what is typed next, nothing else;
// lines take the height of their tallest font.
#include "TextViewTest.h"

namespace {

struct RunSpec
{
	int32 offset;
	float size;
	uint8 red;
};

void expect_runs(BTextView* view, const std::vector<RunSpec>& expected)
{
	int32 size = 0;
	text_run_array* runs = view->RunArray(0, view->TextLength(), &size);
	ASSERT_NE(runs, nullptr);
	ASSERT_EQ(runs->count, (int32)expected.size());
	for (int32 i = 0; i < runs->count; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(runs->runs[i].offset, expected[i].offset);
		EXPECT_FLOAT_EQ(runs->runs[i].font.Size(), expected[i].size);
		EXPECT_EQ(runs->runs[i].color.red, expected[i].red);
	}
	BTextView::FreeRunArray(runs);
}

class StyleTest : public TextViewTest
{
};

} // namespace

TEST_F(StyleTest, FontAndColorApplyToTheSelectionOnly)
{
	Lock();
	view->SetStylable(true);
	view->SetText("abcdefgh\nsecond");
	float plainHeight = view->LineHeight(0);
	view->Select(2, 5);
	BFont big(be_plain_font);
	big.SetSize(24);
	rgb_color red = make_color(255, 0, 0);
	view->SetFontAndColor(&big, B_FONT_SIZE, &red);
	expect_runs(view, {{0, 10, 0}, {2, 24, 255}, {5, 10, 0}});

	BFont font;
	rgb_color color;
	view->GetFontAndColor(3, &font, &color);
	EXPECT_FLOAT_EQ(font.Size(), 24);
	EXPECT_EQ(color.red, 255);
	view->GetFontAndColor(6, &font, &color);
	EXPECT_FLOAT_EQ(font.Size(), 10);
	// The first line is as high as its big letters; the second keeps its height.
	EXPECT_GT(view->LineHeight(0), plainHeight + 8);
	EXPECT_FLOAT_EQ(view->LineHeight(1), plainHeight);
	EXPECT_FLOAT_EQ(view->TextHeight(0, 1), view->LineHeight(0) + plainHeight);
	Unlock();
}

TEST_F(StyleTest, TypedTextTakesTheStyleSetAtTheCaret)
{
	Lock();
	view->SetStylable(true);
	view->SetText("abc");
	view->Select(3, 3);
	BFont big(be_plain_font);
	big.SetSize(20);
	rgb_color blue = make_color(0, 0, 255);
	view->SetFontAndColor(&big, B_FONT_SIZE, &blue);
	expect_runs(view, {{0, 10, 0}});
	Unlock();
	Type("XY");
	Lock();
	expect_runs(view, {{0, 10, 0}, {3, 20, 0}});
	// Insert without runs takes the same style; with runs, the runs' styles.
	view->Insert("Z");
	text_run_array* runs = BTextView::AllocRunArray(1);
	runs->runs[0].offset = 0;
	runs->runs[0].font = *be_plain_font;
	runs->runs[0].color = make_color(255, 0, 0);
	view->Insert(0, "R", 1, runs);
	BTextView::FreeRunArray(runs);
	expect_runs(view, {{0, 10, 255}, {1, 10, 0}, {4, 20, 0}});
	EXPECT_EQ(Text(), "RabcXYZ");
	Unlock();
}

TEST_F(StyleTest, AViewThatIsNotStylableHasOneStyle)
{
	Lock();
	view->SetText("abcdef");
	view->Select(1, 2);
	BFont big(be_plain_font);
	big.SetSize(18);
	view->SetFontAndColor(&big, B_FONT_SIZE);
	expect_runs(view, {{0, 18, 0}});
	Unlock();
}
