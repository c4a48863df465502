// What a BPicture holds: each drawing call recorded as plain values (what was called, its
// points and numbers, text, a copy of a bitmap or shape) with the view state it ran in, so
// that it can be called again on the view that draws the picture, or written out and read.
#ifndef _BPRIVATE_PICTURE_DATA_H
#define _BPRIVATE_PICTURE_DATA_H

#include <Picture.h>

#include "interface/Painter.h"

#include <memory>
#include <string>
#include <vector>

class BBitmap;
class BShape;
class BView;

namespace BPrivate {

// Stored in flattened pictures: append only, never renumber.
enum PictureOpKind : uint8 {
	kPictureStrokeLine = 1,
	kPictureStrokeRect,
	kPictureFillRect,
	kPictureFillRegion,
	kPictureInvertRect,
	kPictureStrokeRoundRect,
	kPictureFillRoundRect,
	kPictureStrokeEllipse,
	kPictureFillEllipse,
	kPictureStrokeEllipseAt,
	kPictureFillEllipseAt,
	kPictureStrokeArc,
	kPictureFillArc,
	kPictureStrokeArcAt,
	kPictureFillArcAt,
	kPictureStrokeTriangle,
	kPictureFillTriangle,
	kPictureStrokePolygon,
	kPictureFillPolygon,
	kPictureStrokeBezier,
	kPictureFillBezier,
	kPictureStrokeShape,
	kPictureFillShape,
	kPictureDrawString,
	kPictureDrawBitmapAt,
	kPictureDrawBitmapIn,
	kPictureDrawBitmapFromTo,
	kPictureOpKindEnd
};

struct PictureOp {
	PictureOp() = default;
	PictureOp(PictureOpKind kind_, const pattern& pattern_) : kind(kind_), fill(pattern_) {}

	PictureOp& Add(float value)
	{
		values.push_back(value);
		return *this;
	}
	PictureOp& Add(BPoint point) { return Add(point.x).Add(point.y); }
	PictureOp& Add(BRect rect) { return Add(rect.LeftTop()).Add(rect.RightBottom()); }
	BPoint PointAt(size_t index) const { return BPoint(values[index], values[index + 1]); }
	BRect RectAt(size_t index) const
	{
		return BRect(values[index], values[index + 1], values[index + 2], values[index + 3]);
	}

	ViewState state;
	PictureOpKind kind = kPictureStrokeRect;
	pattern fill = B_SOLID_HIGH;
	bool closed = false;
	std::vector<float> values;
	std::string text;
	std::shared_ptr<const BBitmap> bitmap;
	std::shared_ptr<const BShape> shape;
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
	static bool Record(BView* view, PictureOp op);
	// Makes the recorded call on `view`, in the view's current state.
	static void Play(BView* view, const PictureOp& op);
};

// The picture's own byte format; Read gives B_BAD_DATA for anything it does not describe
// and leaves `ops` untouched then.
std::string write_picture(const std::vector<PictureOp>& ops);
status_t read_picture(const void* data, size_t size, std::vector<PictureOp>* ops);

} // namespace BPrivate

#endif // _BPRIVATE_PICTURE_DATA_H
