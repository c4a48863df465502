#include "storage/FilePanelIcons.h"

#include <View.h>

namespace BPrivate {

static void
draw_folder(BView* view, BPoint o, rgb_color body)
{
	rgb_color dark = tint_color(body, B_DARKEN_2_TINT);
	// The tab, then the body over it.
	view->SetHighColor(tint_color(body, B_DARKEN_1_TINT));
	view->FillRoundRect(BRect(o.x + 1, o.y + 2, o.x + 7, o.y + 6), 1, 1);
	view->SetHighColor(body);
	view->FillRoundRect(BRect(o.x + 1, o.y + 4, o.x + 15, o.y + 14), 1.5, 1.5);
	view->SetHighColor(dark);
	view->StrokeRoundRect(BRect(o.x + 1, o.y + 4, o.x + 15, o.y + 14), 1.5, 1.5);
	view->SetHighColor(tint_color(body, B_LIGHTEN_1_TINT));
	view->StrokeLine(BPoint(o.x + 2, o.y + 6), BPoint(o.x + 14, o.y + 6));
}

static void
draw_page(BView* view, BPoint o)
{
	BPoint shape[] = {BPoint(o.x + 3, o.y + 1), BPoint(o.x + 10, o.y + 1),
		BPoint(o.x + 13, o.y + 4), BPoint(o.x + 13, o.y + 15), BPoint(o.x + 3, o.y + 15)};
	view->SetHighColor(255, 255, 255);
	view->FillPolygon(shape, 5);
	view->SetHighColor(120, 124, 132);
	view->StrokePolygon(shape, 5);
	view->StrokeLine(BPoint(o.x + 10, o.y + 1), BPoint(o.x + 10, o.y + 4));
	view->StrokeLine(BPoint(o.x + 10, o.y + 4), BPoint(o.x + 13, o.y + 4));
	view->SetHighColor(186, 190, 198);
	for (int i = 0; i < 4; i++)
		view->StrokeLine(BPoint(o.x + 5, o.y + 7 + 2 * i), BPoint(o.x + 11, o.y + 7 + 2 * i));
}

void
draw_file_panel_icon(BView* view, BPoint o, file_panel_icon icon, bool link)
{
	view->PushState();
	view->SetDrawingMode(B_OP_ALPHA);
	view->SetPenSize(1);
	switch (icon) {
		case kIconFile:
			draw_page(view, o);
			break;
		case kIconFolder:
			draw_folder(view, o, make_color(240, 196, 92));
			break;
		case kIconLinkBroken:
			draw_page(view, o);
			view->SetHighColor(200, 40, 40);
			view->StrokeLine(BPoint(o.x + 4, o.y + 4), BPoint(o.x + 12, o.y + 12));
			view->StrokeLine(BPoint(o.x + 12, o.y + 4), BPoint(o.x + 4, o.y + 12));
			break;
		case kIconHome: {
			BPoint roof[] = {BPoint(o.x + 1, o.y + 8), BPoint(o.x + 8, o.y + 1),
				BPoint(o.x + 15, o.y + 8)};
			view->SetHighColor(250, 250, 246);
			view->FillRect(BRect(o.x + 3, o.y + 7, o.x + 13, o.y + 14));
			view->SetHighColor(96, 100, 110);
			view->StrokeRect(BRect(o.x + 3, o.y + 7, o.x + 13, o.y + 14));
			view->SetHighColor(200, 72, 56);
			view->FillTriangle(roof[0], roof[1], roof[2]);
			view->SetHighColor(120, 84, 56);
			view->FillRect(BRect(o.x + 7, o.y + 10, o.x + 9, o.y + 14));
			break;
		}
		case kIconDesktop:
			view->SetHighColor(70, 110, 170);
			view->FillRect(BRect(o.x + 1, o.y + 2, o.x + 15, o.y + 11));
			view->SetHighColor(60, 64, 72);
			view->StrokeRect(BRect(o.x + 1, o.y + 2, o.x + 15, o.y + 11));
			view->FillRect(BRect(o.x + 6, o.y + 12, o.x + 10, o.y + 13));
			view->FillRect(BRect(o.x + 4, o.y + 14, o.x + 12, o.y + 14));
			break;
		case kIconDisk:
			view->SetHighColor(180, 184, 192);
			view->FillRoundRect(BRect(o.x + 1, o.y + 4, o.x + 15, o.y + 12), 2, 2);
			view->SetHighColor(90, 94, 102);
			view->StrokeRoundRect(BRect(o.x + 1, o.y + 4, o.x + 15, o.y + 12), 2, 2);
			view->SetHighColor(60, 200, 90);
			view->FillRect(BRect(o.x + 11, o.y + 9, o.x + 12, o.y + 10));
			break;
		case kIconBookmark:
			draw_folder(view, o, make_color(122, 162, 220));
			break;
		case kIconUp: {
			view->SetHighColor(64, 68, 76);
			view->FillTriangle(BPoint(o.x + 3, o.y + 8), BPoint(o.x + 8, o.y + 3),
				BPoint(o.x + 13, o.y + 8));
			view->FillRect(BRect(o.x + 7, o.y + 8, o.x + 9, o.y + 13));
			break;
		}
		case kIconNewFolder:
			draw_folder(view, o, make_color(240, 196, 92));
			view->SetHighColor(40, 140, 60);
			view->FillRect(BRect(o.x + 10, o.y + 7, o.x + 11, o.y + 13));
			view->FillRect(BRect(o.x + 8, o.y + 9, o.x + 13, o.y + 10));
			break;
	}
	if (link) {
		// A small curved arrow at the bottom left, as links are marked.
		view->SetHighColor(255, 255, 255);
		view->FillRect(BRect(o.x, o.y + 10, o.x + 5, o.y + 15));
		view->SetHighColor(40, 40, 40);
		view->StrokeRect(BRect(o.x, o.y + 10, o.x + 5, o.y + 15));
		view->StrokeLine(BPoint(o.x + 1, o.y + 14), BPoint(o.x + 4, o.y + 11));
		view->StrokeLine(BPoint(o.x + 2, o.y + 11), BPoint(o.x + 4, o.y + 11));
		view->StrokeLine(BPoint(o.x + 4, o.y + 11), BPoint(o.x + 4, o.y + 13));
	}
	view->PopState();
}

} // namespace BPrivate
