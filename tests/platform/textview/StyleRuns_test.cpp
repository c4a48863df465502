#include "interface/textview/StyleRuns.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using BPrivate::RunStyle;
using BPrivate::StyleRun;
using BPrivate::StyleRuns;

namespace {

RunStyle Style(uint32 font, uint8 red = 0, float size = 12)
{
	RunStyle style;
	style.font = font;
	style.red = red;
	style.size = size;
	return style;
}

// Per-byte styles, and the runs must be their exact compression.
void ExpectMatches(const StyleRuns& runs, const std::vector<RunStyle>& model)
{
	ASSERT_EQ((int32)model.size(), runs.TextLength());
	int32 offset = 0;
	for (int32 i = 0; i < runs.CountRuns(); i++) {
		StyleRun run = runs.RunAt(i);
		ASSERT_EQ(offset, run.start);
		if (!model.empty()) {
			ASSERT_LT(run.start, run.end) << "empty run " << i;
		}
		if (i > 0) {
			ASSERT_NE(runs.RunAt(i - 1).style, run.style) << "unmerged run " << i;
		}
		for (; offset < run.end; offset++)
			ASSERT_EQ(model[offset], run.style) << "offset " << offset;
	}
	ASSERT_EQ((int32)model.size(), offset);
}

} // namespace

TEST(StyleRunsTest, TypedTextTakesTheStyleBeforeIt)
{
	struct Case
	{
		const char* name;
		int32 offset;
		uint32 expectedFont;
	};
	// Text "aaabbb": font 1 then font 2.
	const Case cases[] = {
	    {"at start takes the first run", 0, 1},
	    {"inside the first run", 2, 1},
	    {"at the boundary takes the run before", 3, 1},
	    {"inside the second run", 4, 2},
	    {"at the end", 6, 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		StyleRuns runs;
		runs.Reset(6, Style(1));
		ASSERT_EQ(B_OK, runs.SetStyle(3, 6, Style(2)));
		EXPECT_EQ(c.expectedFont, runs.StyleForInsert(c.offset).font);
		ASSERT_EQ(B_OK, runs.Inserted(c.offset, 2));
		EXPECT_EQ(c.expectedFont, runs.StyleAt(c.offset).font);
		EXPECT_EQ(c.expectedFont, runs.StyleAt(c.offset + 1).font);
		EXPECT_EQ(2, runs.CountRuns());
	}
}

TEST(StyleRunsTest, ApplyingAStyleTouchesOnlyTheRange)
{
	StyleRuns runs;
	runs.Reset(10, Style(1));
	ASSERT_EQ(B_OK, runs.SetStyle(2, 5, Style(2)));
	ASSERT_EQ(B_OK, runs.SetStyle(5, 8, Style(3)));
	std::vector<StyleRun> got;
	runs.GetRuns(0, 10, got);
	ASSERT_EQ(4u, got.size());
	EXPECT_EQ(2, got[1].start);
	EXPECT_EQ(5, got[1].end);
	EXPECT_EQ(3u, got[2].style.font);
	// A range inside runs is clipped to it.
	runs.GetRuns(3, 6, got);
	ASSERT_EQ(2u, got.size());
	EXPECT_EQ(3, got[0].start);
	EXPECT_EQ(6, got[1].end);
	// Restyling back joins the runs again.
	ASSERT_EQ(B_OK, runs.SetStyle(2, 8, Style(1)));
	EXPECT_EQ(1, runs.CountRuns());
	EXPECT_EQ(B_BAD_VALUE, runs.SetStyle(4, 11, Style(2)));
	EXPECT_EQ(1, runs.CountRuns());
}

TEST(StyleRunsTest, RemovingEverythingKeepsTheStyleForTyping)
{
	StyleRuns runs;
	runs.Reset(4, Style(1));
	ASSERT_EQ(B_OK, runs.SetStyle(2, 4, Style(2)));
	ASSERT_EQ(B_OK, runs.Removed(0, 4));
	EXPECT_EQ(1, runs.CountRuns());
	EXPECT_EQ(0, runs.TextLength());
	ASSERT_EQ(B_OK, runs.Inserted(0, 3));
	EXPECT_EQ(3, runs.TextLength());
	EXPECT_EQ(1, runs.CountRuns());
}

TEST(StyleRunsTest, RandomEditsShiftRunsLikeAPerByteModel)
{
	std::mt19937 random(99);
	StyleRuns runs;
	std::vector<RunStyle> model(50, Style(0));
	runs.Reset(50, Style(0));
	for (int i = 0; i < 20000; i++) {
		int kind = random() % 4;
		RunStyle style = Style(random() % 4, random() % 2);
		if (kind == 0 || model.empty()) {
			int32 offset = random() % (model.size() + 1);
			int32 length = 1 + random() % 5;
			bool styled = random() % 2;
			RunStyle taken = styled          ? style
			                 : model.empty() ? runs.StyleForInsert(0)
			                                 : model[offset > 0 ? offset - 1 : 0];
			ASSERT_EQ(B_OK, runs.Inserted(offset, length, styled ? &style : nullptr));
			model.insert(model.begin() + offset, length, taken);
		} else if (kind == 1) {
			int32 from = random() % model.size();
			int32 to = from + random() % (model.size() - from + 1) % 10;
			ASSERT_EQ(B_OK, runs.Removed(from, to));
			model.erase(model.begin() + from, model.begin() + to);
		} else {
			int32 from = random() % (model.size() + 1);
			int32 to = from + random() % (model.size() - from + 1) % 8;
			ASSERT_EQ(B_OK, runs.SetStyle(from, to, style));
			std::fill(model.begin() + from, model.begin() + to, style);
		}
		ExpectMatches(runs, model);
	}
}
