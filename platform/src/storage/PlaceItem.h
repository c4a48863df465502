// One place in the file panel's side bar (Home, a bookmark, the file system): an icon, a label
// and the folder it opens.
#ifndef _BPRIVATE_PLACE_ITEM_H
#define _BPRIVATE_PLACE_ITEM_H

#include <ListItem.h>
#include <String.h>

#include "storage/FilePanelIcons.h"

namespace BPrivate {

class PlaceItem : public BListItem {
public:
	PlaceItem(const char* label, const char* path, file_panel_icon icon);
	virtual void DrawItem(BView* owner, BRect frame, bool complete = false);
	virtual void Update(BView* owner, const BFont* font);

	const char* Label() const { return fLabel.String(); }
	const char* Path() const { return fPath.String(); }

private:
	BString fLabel;
	BString fPath;
	file_panel_icon fIcon;
};

} // namespace BPrivate

#endif
