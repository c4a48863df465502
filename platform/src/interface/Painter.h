// The drawing engine behind BView: renders one view's drawing calls with Cairo into a
// window's backbuffer, following the Be pixel model (integer coordinates are pixel
// centres, a BRect covers its right and bottom edges). The backbuffer may hold several
// device pixels per Be pixel (the display scale): everything is drawn at device resolution,
// and one Be pixel is a square of scale x scale device pixels.
#ifndef _PAINTER_H
#define _PAINTER_H

#include <Font.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Point.h>
#include <Rect.h>
#include <Region.h>

#include <vector>

class BBitmap;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace BPrivate {

// What a BView draws with. The painter reads it on every call and moves the pen.
struct ViewState {
	rgb_color highColor = {0, 0, 0, 255};
	rgb_color lowColor = {255, 255, 255, 255};
	rgb_color viewColor = {255, 255, 255, 255};
	drawing_mode drawingMode = B_OP_COPY;
	source_alpha alphaSource = B_PIXEL_ALPHA;
	alpha_function alphaFunction = B_ALPHA_OVERLAY;
	BPoint penLocation = BPoint(0, 0);
	float penSize = 1.0f;
	cap_mode lineCap = B_BUTT_CAP;
	join_mode lineJoin = B_MITER_JOIN;
	float miterLimit = B_DEFAULT_MITER_LIMIT;
	BFont font;
	// Drawing coordinates map to the view as origin + point * scale.
	BPoint origin = BPoint(0, 0);
	float scale = 1.0f;
	// The view's own clipping (ConstrainClippingRegion), in view coordinates. The
	// painter does not read it: the owner of the painter folds it into SetClipping.
	bool hasClipping = false;
	BRegion clipping;
};

// PushState/PopState: the bottom state always exists.
class ViewStateStack {
public:
	ViewStateStack() : fStates(1) {}

	ViewState& Current() { return fStates.back(); }
	const ViewState& Current() const { return fStates.back(); }
	// Saves the current state; the new current state starts as a copy of it.
	void Push() { fStates.push_back(fStates.back()); }
	// Back to the state saved by the matching Push(); false when there is none.
	bool Pop()
	{
		if (fStates.size() <= 1)
			return false;
		fStates.pop_back();
		return true;
	}
	int32 Depth() const { return (int32)fStates.size() - 1; }

private:
	std::vector<ViewState> fStates;
};

// Option of DrawBitmap: smooth scaling instead of nearest pixels.
enum {
	kBitmapFilterBilinear = 0x100
};

class Painter {
public:
	Painter();
	~Painter();

	// The target: premultiplied ARGB32 pixels in native byte order (Cairo's ARGB32:
	// B, G, R, A bytes on little-endian), `bytesPerRow` apart. Not owned. The sizes are
	// in device pixels; `scale` device pixels make one Be pixel each way.
	status_t AttachTo(uint8* bits, int32 width, int32 height, int32 bytesPerRow,
		int32 scale = 1);
	// The same over an existing Cairo image or PDF surface (referenced while attached).
	status_t AttachTo(cairo_surface_t* surface, int32 width, int32 height, int32 scale = 1);
	int32 DeviceScale() const { return fDeviceScale; }
	void Detach();
	bool IsAttached() const { return fCairo != nullptr; }
	// The target's size in device pixels.
	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }
	cairo_t* Cairo() const { return fCairo; }

	// Where the view's coordinate (0, 0) lands on the target (its frame's left top in
	// the window minus its scrolling offset).
	void SetOffset(BPoint offset) { SetOffset(offset.x, offset.y); }
	// Exact where a float would not be: a view scrolled far down a long text.
	void SetOffset(double x, double y)
	{
		fOffsetX = x;
		fOffsetY = y;
	}
	BPoint Offset() const { return BPoint((float)fOffsetX, (float)fOffsetY); }
	// Target pixels that may be touched (the update region and the view's visible
	// part, in target coordinates: the target's Be pixels); NULL allows the whole target.
	void SetClipping(const BRegion* region);
	const BRegion& Clipping() const { return fClipping; }
	// The state drawing reads (not owned; the pen moves in it).
	void SetState(ViewState* state) { fState = state; }
	ViewState* State() const { return fState; }

	// Bounds of what was drawn since the last call, in target coordinates (Be pixels).
	BRect TakeDirtyBounds();
	// Makes the pixels visible to someone reading the target memory.
	void Flush();
	// Saves the target as a PNG file (image targets only), at device size.
	status_t WritePNG(const char* path);

	// Fills target pixels with a colour, ignoring state and drawing mode (the view
	// colour before Draw, the window background); clipped like everything else.
	void FillTargetRect(BRect targetRect, rgb_color color);
	// The view colour over `rect` (view coordinates), as the update does before Draw;
	// nothing for B_TRANSPARENT_COLOR.
	void FillViewColor(BRect rect);

	// Moves pixels already drawn: `source` (view coordinates) is copied onto
	// `destination`, scaled when the sizes differ; only clipped destination pixels
	// change. Scrolling uses it to keep what is still visible.
	void CopyBits(BRect source, BRect destination);

	void MovePenTo(BPoint point);
	void MovePenBy(float x, float y);

	void StrokeLine(BPoint to, const pattern& p = B_SOLID_HIGH);
	void StrokeLine(BPoint from, BPoint to, const pattern& p = B_SOLID_HIGH);
	void StrokeRect(BRect rect, const pattern& p = B_SOLID_HIGH);
	void FillRect(BRect rect, const pattern& p = B_SOLID_HIGH);
	void InvertRect(BRect rect);
	void StrokeRoundRect(BRect rect, float xRadius, float yRadius,
		const pattern& p = B_SOLID_HIGH);
	void FillRoundRect(BRect rect, float xRadius, float yRadius,
		const pattern& p = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, const pattern& p = B_SOLID_HIGH);
	void StrokeEllipse(BPoint center, float xRadius, float yRadius,
		const pattern& p = B_SOLID_HIGH);
	void FillEllipse(BRect rect, const pattern& p = B_SOLID_HIGH);
	void FillEllipse(BPoint center, float xRadius, float yRadius,
		const pattern& p = B_SOLID_HIGH);
	// Angles in degrees, counter-clockwise from the positive x axis.
	void StrokeArc(BRect rect, float startAngle, float arcAngle,
		const pattern& p = B_SOLID_HIGH);
	void StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle,
		float arcAngle, const pattern& p = B_SOLID_HIGH);
	void FillArc(BRect rect, float startAngle, float arcAngle, const pattern& p = B_SOLID_HIGH);
	void FillArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
		const pattern& p = B_SOLID_HIGH);
	void StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, const pattern& p = B_SOLID_HIGH);
	void FillTriangle(BPoint p1, BPoint p2, BPoint p3, const pattern& p = B_SOLID_HIGH);
	void StrokePolygon(const BPoint* points, int32 count, bool closed = true,
		const pattern& p = B_SOLID_HIGH);
	void FillPolygon(const BPoint* points, int32 count, const pattern& p = B_SOLID_HIGH);
	void FillRegion(const BRegion* region, const pattern& p = B_SOLID_HIGH);
	// A cubic curve from points[0] to points[3] with points[1] and points[2] as controls.
	void StrokeBezier(const BPoint* points, const pattern& p = B_SOLID_HIGH);
	void FillBezier(const BPoint* points, const pattern& p = B_SOLID_HIGH);
	// A path of moves, lines, cubic curves and closes (a BShape's).
	struct PathOp {
		enum { kMove, kLine, kBezier, kClose } op;
		BPoint points[3]; // kMove and kLine use the first, kBezier all three
	};
	void StrokePath(const PathOp* ops, int32 count, const pattern& p = B_SOLID_HIGH);
	void FillPath(const PathOp* ops, int32 count, const pattern& p = B_SOLID_HIGH);

	// Text in the state's font and high colour; `where` is the left end of the
	// baseline (the pixel row the baseline is on holds the bottom of the letters). The
	// pen ends up after the string. A negative length means up to the NUL. Returns
	// the string's width.
	float DrawString(const char* string, int32 length, BPoint where);
	float DrawString(const char* string, int32 length);
	float DrawChar(char c, BPoint where);
	float DrawChar(char c);

	// Bitmap pixels `source` (bitmap coordinates) onto `destination` (view
	// coordinates), scaled when their sizes differ.
	void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination,
		uint32 options = 0);
	void DrawBitmap(const BBitmap* bitmap, BRect destination);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);

private:
	struct DeviceBox {
		int32 left, top, right, bottom; // half-open
		bool IsEmpty() const { return left >= right || top >= bottom; }
	};

	double _X(float x) const;
	double _Y(float y) const;
	double _Scale() const;
	// The pen's width in Be pixels: at least one.
	double _PenWidth() const;
	// Half a Be pixel in device pixels: from a pixel's left top to its centre.
	double _Half() const { return fDeviceScale * 0.5; }
	DeviceBox _DeviceRect(BRect rect) const;
	void _ApplyClip();
	bool _Visible(DeviceBox& box) const;
	void _AddDirty(const DeviceBox& box);

	void _FillBox(const DeviceBox& box, const pattern& p);
	void _InvertBox(const DeviceBox& box);
	void _PaintPath(const DeviceBox& bounds, const pattern& p, bool antialias);
	void _SetSource(cairo_t* cairo, const pattern& p, bool forSoftware);
	void _SoftwarePaint(const DeviceBox& box, const pattern& p,
		void (*paint)(Painter* self, cairo_t* cairo, void* data), void* data);
	void _StrokeSetup(cairo_t* cairo) const;
	DeviceBox _PathBounds(bool stroke) const;
	void _StrokeCurrentPath(const pattern& p);
	void _FillCurrentPath(const pattern& p);
	void _EllipsePath(double cx, double cy, double rx, double ry) const;
	void _ArcPath(double cx, double cy, double rx, double ry, float start, float span,
		bool pie) const;
	void _BezierPath(const BPoint* points) const;
	bool _ShapePath(const PathOp* ops, int32 count) const;
	void _RoundRectPath(double left, double top, double right, double bottom, double rx,
		double ry) const;
	bool _Transparent(const pattern& p) const;

	cairo_surface_t* fSurface;
	cairo_t* fCairo;
	int32 fWidth;
	int32 fHeight;
	double fOffsetX;
	double fOffsetY;
	BRegion fClipping;
	BRegion fDeviceClip; // fClipping in device pixels
	int32 fDeviceScale;
	bool fClipAll;
	bool fClipDirty;
	ViewState* fState;
	ViewState fDefaultState;
	DeviceBox fDirty;

	// Cache of the last stipple pattern surface.
	cairo_pattern_t* fStipple;
	pattern fStipplePattern;
	rgb_color fStippleHigh;
	rgb_color fStippleLow;
	int32 fStippleScale;
};

} // namespace BPrivate

#endif // _PAINTER_H
