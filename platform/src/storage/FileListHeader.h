// The column titles above the file panel's list.
#ifndef _BPRIVATE_FILE_LIST_HEADER_H
#define _BPRIVATE_FILE_LIST_HEADER_H

#include <View.h>

namespace BPrivate {

class FileListView;

class FileListHeader : public BView {
public:
	FileListHeader(BRect frame, FileListView* list);
	virtual void Draw(BRect updateRect);
	virtual void FrameResized(float width, float height);
	// A click on a column title sorts by it; a second click reverses the order.
	virtual void MouseDown(BPoint where);

private:
	FileListView* fList;
};

} // namespace BPrivate

#endif
