// Cuts a text's lines into page-high slices of whole lines, the way the editor prints.
#ifndef KELM_PAGE_SLICES_H
#define KELM_PAGE_SLICES_H

#include <SupportDefs.h>

#include <functional>
#include <vector>

// One page: the text from top up to (not including) bottom, in the view's coordinates.
struct PageSlice
{
	float top;
	float bottom;
};

// Line `index`'s top and bottom (exclusive); false once there is no such line. The lines
// are asked for in order, so a view that lays out lazily can settle each before it answers.
typedef std::function<bool(int32 index, float* top, float* bottom)> LineBounds;

// Each page holds as many whole lines as fit into `pageHeight`, and at least one: a line
// taller than the page gets a page of its own, cut off at the page's bottom. A text of no
// lines makes no page.
std::vector<PageSlice> CutPages(float pageHeight, const LineBounds& line);

#endif // KELM_PAGE_SLICES_H
