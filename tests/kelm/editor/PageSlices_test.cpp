// Cutting lines into pages of whole lines: the page breaks for even and uneven line heights,
// a page lower than a line, and no text at all.
#include <gtest/gtest.h>

#include "editor/PageSlices.h"

namespace {

struct SliceCase
{
	const char* name;
	float pageHeight;
	std::vector<float> heights;
	std::vector<PageSlice> pages;
};

std::vector<float> repeat(float height, int count)
{
	return std::vector<float>(count, height);
}

} // namespace

TEST(PageSlicesTest, PagesEndOnWholeLines)
{
	const SliceCase cases[] = {
	    // 46 lines of 15 fit into 700; 134 lines (2010 high) make 3 pages.
	    {"even lines", 700, repeat(15, 134), {{0, 690}, {690, 1380}, {1380, 2010}}},
	    {"page of exactly n lines", 690, repeat(15, 92), {{0, 690}, {690, 1380}}},
	    {"one line more than a page", 690, repeat(15, 47), {{0, 690}, {690, 705}}},
	    // The line that does not fit opens the next page, whatever its height.
	    {"uneven lines", 25, {10, 10, 30, 10, 5}, {{0, 20}, {20, 50}, {50, 65}}},
	    {"fractional heights", 40, repeat(13.3f, 7), {{0, 39.9f}, {39.9f, 79.8f}, {79.8f, 93.1f}}},
	    // Lower than a line: one line per page, never an empty page or a loop.
	    {"page lower than a line", 10, repeat(15, 3), {{0, 15}, {15, 30}, {30, 45}}},
	    {"page of no height", 0, repeat(15, 2), {{0, 15}, {15, 30}}},
	    {"no lines", 700, {}, {}},
	};
	for (const SliceCase& c : cases) {
		std::vector<float> tops;
		float y = 0;
		for (float height : c.heights) {
			tops.push_back(y);
			y += height;
		}
		int32 asked = -1;
		std::vector<PageSlice> pages =
		    CutPages(c.pageHeight, [&](int32 index, float* top, float* bottom) {
			    // In order, each once, and nothing past the end.
			    EXPECT_EQ(index, asked + 1) << c.name;
			    asked = index;
			    if (index >= (int32)c.heights.size())
				    return false;
			    *top = tops[index];
			    *bottom = tops[index] + c.heights[index];
			    return true;
		    });
		ASSERT_EQ(pages.size(), c.pages.size()) << c.name;
		for (size_t i = 0; i < pages.size(); i++) {
			EXPECT_NEAR(pages[i].top, c.pages[i].top, 0.01) << c.name << " page " << i + 1;
			EXPECT_NEAR(pages[i].bottom, c.pages[i].bottom, 0.01) << c.name << " page " << i + 1;
		}
	}
}
