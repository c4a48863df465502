// Small pictures of the file panel (16 x 16), drawn with the view's shapes so that they scale
// with nothing and need no image files.
#ifndef _BPRIVATE_FILE_PANEL_ICONS_H
#define _BPRIVATE_FILE_PANEL_ICONS_H

#include <Rect.h>

class BView;

namespace BPrivate {

enum file_panel_icon {
	kIconFile,
	kIconFolder,
	kIconLinkBroken,
	kIconHome,
	kIconDesktop,
	kIconDisk,
	kIconBookmark,
	kIconUp,
	kIconNewFolder
};

// Draws `icon` in the 16 x 16 square whose left top is `where`; `link` adds the link arrow.
void draw_file_panel_icon(BView* view, BPoint where, file_panel_icon icon, bool link = false);

} // namespace BPrivate

#endif
