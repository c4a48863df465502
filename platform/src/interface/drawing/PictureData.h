// What a BPicture holds: each drawing call recorded with the view state it ran in, to be
// called again on the view that draws the picture.
#ifndef _BPRIVATE_PICTURE_DATA_H
#define _BPRIVATE_PICTURE_DATA_H

#include <Picture.h>

#include "interface/Painter.h"

#include <functional>
#include <vector>

class BView;

namespace BPrivate {

struct PictureOp {
	ViewState state;
	std::function<void(BView*)> draw;
};

struct PictureData {
	std::vector<PictureOp> ops;
	BPicture* outer = nullptr; // the recording this one interrupted
};

class PictureAccess {
public:
	static PictureData* Data(const BPicture* picture) { return picture->fData; }
	// While `view` records into a picture: adds the call (with the view's state now) and
	// returns true; false when the view is not recording.
	static bool Record(BView* view, std::function<void(BView*)> draw);
};

} // namespace BPrivate

#endif // _BPRIVATE_PICTURE_DATA_H
