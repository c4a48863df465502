#include "editor/PageSlices.h"

// Line heights are whole pixels or near them; rounding errors in their sums must not push a
// line that fits exactly onto the next page.
static const float kSlack = 0.01f;

std::vector<PageSlice> CutPages(float pageHeight, const LineBounds& line)
{
	std::vector<PageSlice> pages;
	float top = 0, bottom = 0;
	for (int32 index = 0; line(index, &top, &bottom); index++) {
		if (pages.empty() || bottom - pages.back().top > pageHeight + kSlack)
			pages.push_back(PageSlice{top, bottom});
		else
			pages.back().bottom = bottom;
	}
	return pages;
}
