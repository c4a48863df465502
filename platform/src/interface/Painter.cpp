// Painter: Be drawing calls on Cairo. Coordinates are turned into device pixels here
// (Cairo's matrix stays the identity but for text), so that rectangles and one-pixel lines
// land on whole Be pixels at any display scale and patterns line up with the target.
#include "Painter.h"

#include <Bitmap.h>

#include <cairo.h>

#include <algorithm>
#include <math.h>
#include <string.h>

#include "ColorConversion.h"
#include "FontEntry.h"

namespace BPrivate {

namespace {

// Far beyond any target, well inside cairo's fixed-point range.
const double kMaxPathCoordinate = 1 << 20;

bool
is_software_mode(drawing_mode mode)
{
	switch (mode) {
		case B_OP_COPY:
		case B_OP_OVER:
		case B_OP_ERASE:
		case B_OP_ALPHA:
		case B_OP_INVERT:
			return false;
		default:
			return true;
	}
}

bool
is_solid(const pattern& p, uint8 value)
{
	for (int i = 0; i < 8; i++) {
		if (p.data[i] != value)
			return false;
	}
	return true;
}

inline uint32
premultiply(const rgb_color& c)
{
	uint32 a = c.alpha;
	uint32 r = (c.red * a + 127) / 255;
	uint32 g = (c.green * a + 127) / 255;
	uint32 b = (c.blue * a + 127) / 255;
	return (a << 24) | (r << 16) | (g << 8) | b;
}

inline rgb_color
with_alpha(rgb_color c, uint8 alpha)
{
	c.alpha = alpha;
	return c;
}

inline uint8
brightness(uint32 r, uint32 g, uint32 b)
{
	return (uint8)((308 * r + 600 * g + 116 * b) / 1024);
}

} // namespace

Painter::Painter()
	:
	fSurface(nullptr),
	fCairo(nullptr),
	fWidth(0),
	fHeight(0),
	fOffsetX(0),
	fOffsetY(0),
	fDeviceScale(1),
	fClipAll(true),
	fClipDirty(true),
	fState(&fDefaultState),
	fDirty{0, 0, 0, 0},
	fStipple(nullptr),
	fStipplePattern(B_SOLID_HIGH),
	fStippleHigh{0, 0, 0, 0},
	fStippleLow{0, 0, 0, 0},
	fStippleScale(1)
{
}

Painter::~Painter()
{
	Detach();
	if (fStipple != nullptr)
		cairo_pattern_destroy(fStipple);
}

status_t
Painter::AttachTo(uint8* bits, int32 width, int32 height, int32 bytesPerRow, int32 scale)
{
	Detach();
	if (bits == nullptr || width <= 0 || height <= 0 || bytesPerRow < width * 4
		|| bytesPerRow % 4 != 0 || scale < 1)
		return B_BAD_VALUE;
	cairo_surface_t* surface
		= cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_ARGB32, width, height, bytesPerRow);
	if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
		cairo_surface_destroy(surface);
		return B_NO_MEMORY;
	}
	status_t status = AttachTo(surface, width, height, scale);
	cairo_surface_destroy(surface);
	return status;
}

status_t
Painter::AttachTo(cairo_surface_t* surface, int32 width, int32 height, int32 scale)
{
	Detach();
	if (surface == nullptr || width <= 0 || height <= 0 || scale < 1)
		return B_BAD_VALUE;
	fSurface = cairo_surface_reference(surface);
	fCairo = cairo_create(fSurface);
	if (cairo_status(fCairo) != CAIRO_STATUS_SUCCESS) {
		Detach();
		return B_NO_MEMORY;
	}
	fWidth = width;
	fHeight = height;
	if (scale != fDeviceScale) {
		fDeviceScale = scale;
		BRegion clipping(fClipping);
		SetClipping(fClipAll ? nullptr : &clipping);
	}
	fClipDirty = true;
	fDirty = DeviceBox{0, 0, 0, 0};
	return B_OK;
}

void
Painter::Detach()
{
	if (fCairo != nullptr) {
		cairo_surface_flush(fSurface);
		cairo_destroy(fCairo);
		fCairo = nullptr;
	}
	if (fSurface != nullptr) {
		cairo_surface_destroy(fSurface);
		fSurface = nullptr;
	}
	fWidth = fHeight = 0;
}

void
Painter::SetClipping(const BRegion* region)
{
	if (region == nullptr) {
		fClipAll = true;
		fClipping.MakeEmpty();
	} else {
		fClipAll = false;
		fClipping = *region;
	}
	if (fDeviceScale == 1 || fClipAll) {
		fDeviceClip = fClipping;
	} else {
		BRegion device;
		int32 count = fClipping.CountRects();
		int32 d = fDeviceScale;
		for (int32 i = 0; i < count; i++) {
			clipping_rect r = fClipping.RectAtInt(i);
			device.Include(clipping_rect{r.left * d, r.top * d, (r.right + 1) * d - 1,
				(r.bottom + 1) * d - 1});
		}
		fDeviceClip = device;
	}
	fClipDirty = true;
}

void
Painter::_ApplyClip()
{
	if (!fClipDirty || fCairo == nullptr)
		return;
	// Shapes build their path before they are clipped: keep it.
	cairo_path_t* path = cairo_copy_path(fCairo);
	cairo_reset_clip(fCairo);
	if (!fClipAll) {
		cairo_new_path(fCairo);
		int32 count = fDeviceClip.CountRects();
		for (int32 i = 0; i < count; i++) {
			clipping_rect r = fDeviceClip.RectAtInt(i);
			cairo_rectangle(fCairo, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
		}
		cairo_clip(fCairo);
	}
	cairo_new_path(fCairo);
	if (path->status == CAIRO_STATUS_SUCCESS)
		cairo_append_path(fCairo, path);
	cairo_path_destroy(path);
	fClipDirty = false;
}

bool
Painter::_Visible(DeviceBox& box) const
{
	if (fCairo == nullptr)
		return false;
	box.left = std::max(box.left, (int32)0);
	box.top = std::max(box.top, (int32)0);
	box.right = std::min(box.right, fWidth);
	box.bottom = std::min(box.bottom, fHeight);
	if (!fClipAll) {
		clipping_rect frame = fDeviceClip.FrameInt();
		box.left = std::max(box.left, frame.left);
		box.top = std::max(box.top, frame.top);
		box.right = std::min(box.right, frame.right + 1);
		box.bottom = std::min(box.bottom, frame.bottom + 1);
	}
	return !box.IsEmpty();
}

void
Painter::_AddDirty(const DeviceBox& box)
{
	if (box.IsEmpty())
		return;
	if (fDirty.IsEmpty()) {
		fDirty = box;
		return;
	}
	fDirty.left = std::min(fDirty.left, box.left);
	fDirty.top = std::min(fDirty.top, box.top);
	fDirty.right = std::max(fDirty.right, box.right);
	fDirty.bottom = std::max(fDirty.bottom, box.bottom);
}

BRect
Painter::TakeDirtyBounds()
{
	BRect bounds;
	if (!fDirty.IsEmpty()) {
		// The Be pixels that hold a touched device pixel.
		int32 d = fDeviceScale;
		auto down = [d](int32 v) { return v >= 0 ? v / d : -((-v + d - 1) / d); };
		bounds.Set(down(fDirty.left), down(fDirty.top), down(fDirty.right - 1),
			down(fDirty.bottom - 1));
	}
	fDirty = DeviceBox{0, 0, 0, 0};
	return bounds;
}

void
Painter::Flush()
{
	if (fSurface != nullptr)
		cairo_surface_flush(fSurface);
}

status_t
Painter::WritePNG(const char* path)
{
	if (fSurface == nullptr || path == nullptr)
		return B_NO_INIT;
	if (cairo_surface_get_type(fSurface) != CAIRO_SURFACE_TYPE_IMAGE)
		return B_BAD_TYPE;
	cairo_surface_flush(fSurface);
	return cairo_surface_write_to_png(fSurface, path) == CAIRO_STATUS_SUCCESS ? B_OK : B_IO_ERROR;
}

double
Painter::_Scale() const
{
	return fState->scale > 0 ? fState->scale : 1.0;
}

double
Painter::_PenWidth() const
{
	double width = fState->penSize * _Scale();
	return width > 1.0 ? width : 1.0;
}

double
Painter::_X(float x) const
{
	return (fOffsetX + fState->origin.x + x * _Scale()) * fDeviceScale;
}

double
Painter::_Y(float y) const
{
	return (fOffsetY + fState->origin.y + y * _Scale()) * fDeviceScale;
}

Painter::DeviceBox
Painter::_DeviceRect(BRect rect) const
{
	// A rectangle covers the pixels from its left top one to its right bottom one.
	DeviceBox box;
	box.left = (int32)floor(_X(rect.left));
	box.top = (int32)floor(_Y(rect.top));
	box.right = (int32)floor(_X(rect.right + 1));
	box.bottom = (int32)floor(_Y(rect.bottom + 1));
	return box;
}

bool
Painter::_Transparent(const pattern& p) const
{
	// What B_OP_OVER, B_OP_ERASE and B_OP_ALPHA leave out entirely.
	switch (fState->drawingMode) {
		case B_OP_OVER:
			return is_solid(p, 0) || fState->highColor == B_TRANSPARENT_COLOR;
		case B_OP_ERASE:
			return is_solid(p, 0) || fState->lowColor == B_TRANSPARENT_COLOR;
		case B_OP_ALPHA:
			if (is_solid(p, 0xff))
				return fState->highColor.alpha == 0;
			if (is_solid(p, 0))
				return fState->lowColor.alpha == 0;
			return fState->highColor.alpha == 0 && fState->lowColor.alpha == 0;
		default:
			return false;
	}
}

void
Painter::_SetSource(cairo_t* cairo, const pattern& p, bool forSoftware)
{
	const ViewState& state = *fState;
	rgb_color high;
	rgb_color low;
	const rgb_color clear = {0, 0, 0, 0};
	switch (forSoftware ? B_OP_COPY : state.drawingMode) {
		case B_OP_OVER:
			high = state.highColor == B_TRANSPARENT_COLOR ? clear : with_alpha(state.highColor, 255);
			low = clear;
			break;
		case B_OP_ERASE:
			high = state.lowColor == B_TRANSPARENT_COLOR ? clear : with_alpha(state.lowColor, 255);
			low = clear;
			break;
		case B_OP_ALPHA:
			// Shapes blend by the colours' own alpha with either alpha source.
			high = state.highColor;
			low = state.lowColor;
			break;
		case B_OP_INVERT:
			// White in DIFFERENCE inverts an opaque target; low pattern bits keep it.
			high = make_color(255, 255, 255);
			low = clear;
			break;
		default:
			high = with_alpha(state.highColor, 255);
			low = with_alpha(state.lowColor, 255);
			break;
	}
	cairo_set_operator(cairo, !forSoftware && state.drawingMode == B_OP_INVERT
			? CAIRO_OPERATOR_DIFFERENCE : CAIRO_OPERATOR_OVER);
	if (is_solid(p, 0xff) || is_solid(p, 0)) {
		const rgb_color& c = is_solid(p, 0xff) ? high : low;
		cairo_set_source_rgba(cairo, c.red / 255.0, c.green / 255.0, c.blue / 255.0,
			c.alpha / 255.0);
		return;
	}

	if (fStipple == nullptr || fStipplePattern != p || fStippleHigh != high
		|| fStippleLow != low || fStippleScale != fDeviceScale) {
		if (fStipple != nullptr)
			cairo_pattern_destroy(fStipple);
		cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
		cairo_surface_flush(tile);
		uint8* data = cairo_image_surface_get_data(tile);
		int stride = cairo_image_surface_get_stride(tile);
		uint32 highPixel = premultiply(high);
		uint32 lowPixel = premultiply(low);
		for (int y = 0; y < 8; y++) {
			uint32* row = (uint32*)(data + y * stride);
			for (int x = 0; x < 8; x++)
				row[x] = (p.data[y] & (0x80 >> x)) != 0 ? highPixel : lowPixel;
		}
		cairo_surface_mark_dirty(tile);
		fStipple = cairo_pattern_create_for_surface(tile);
		cairo_surface_destroy(tile);
		cairo_pattern_set_extend(fStipple, CAIRO_EXTEND_REPEAT);
		cairo_pattern_set_filter(fStipple, CAIRO_FILTER_NEAREST);
		// One pattern bit is one Be pixel.
		cairo_matrix_t matrix;
		cairo_matrix_init_scale(&matrix, 1.0 / fDeviceScale, 1.0 / fDeviceScale);
		cairo_pattern_set_matrix(fStipple, &matrix);
		fStippleScale = fDeviceScale;
		fStipplePattern = p;
		fStippleHigh = high;
		fStippleLow = low;
	}
	cairo_set_source(cairo, fStipple);
}

void
Painter::_SoftwarePaint(const DeviceBox& box, const pattern& p,
	void (*paint)(Painter* self, cairo_t* cairo, void* data), void* data)
{
	// Modes Cairo has no operator for: render the source into a scratch surface, then
	// combine it with the target pixel by pixel, weighted by coverage.
	if (cairo_surface_get_type(fSurface) != CAIRO_SURFACE_TYPE_IMAGE) {
		_SetSource(fCairo, p, true);
		paint(this, fCairo, data);
		return;
	}
	int32 width = box.right - box.left;
	int32 height = box.bottom - box.top;
	cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
	cairo_t* cairo = cairo_create(scratch);
	cairo_translate(cairo, -box.left, -box.top);
	if (!fClipAll) {
		int32 count = fDeviceClip.CountRects();
		for (int32 i = 0; i < count; i++) {
			clipping_rect r = fDeviceClip.RectAtInt(i);
			cairo_rectangle(cairo, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
		}
		cairo_clip(cairo);
	}
	_SetSource(cairo, p, true);
	paint(this, cairo, data);
	cairo_destroy(cairo);
	cairo_surface_flush(scratch);
	cairo_surface_flush(fSurface);

	const uint8* source = cairo_image_surface_get_data(scratch);
	int sourceStride = cairo_image_surface_get_stride(scratch);
	uint8* target = cairo_image_surface_get_data(fSurface);
	int targetStride = cairo_image_surface_get_stride(fSurface);
	drawing_mode mode = fState->drawingMode;
	rgb_color high = fState->highColor;
	rgb_color low = fState->lowColor;
	for (int32 y = 0; y < height; y++) {
		const uint32* s = (const uint32*)(source + y * sourceStride);
		uint32* d = (uint32*)(target + (box.top + y) * targetStride) + box.left;
		for (int32 x = 0; x < width; x++) {
			uint32 sp = s[x];
			uint32 coverage = sp >> 24;
			if (coverage == 0)
				continue;
			uint32 sr = ((sp >> 16) & 255) * 255 / coverage;
			uint32 sg = ((sp >> 8) & 255) * 255 / coverage;
			uint32 sb = (sp & 255) * 255 / coverage;
			uint32 dp = d[x];
			uint32 da = dp >> 24;
			int32 dr = (dp >> 16) & 255;
			int32 dg = (dp >> 8) & 255;
			int32 db = dp & 255;
			int32 rr = dr, rg = dg, rb = db;
			switch (mode) {
				case B_OP_INVERT:
					rr = da - dr;
					rg = da - dg;
					rb = da - db;
					break;
				case B_OP_ADD:
					rr = std::min<int32>(dr + sr, 255);
					rg = std::min<int32>(dg + sg, 255);
					rb = std::min<int32>(db + sb, 255);
					break;
				case B_OP_SUBTRACT:
					rr = std::max<int32>(dr - (int32)sr, 0);
					rg = std::max<int32>(dg - (int32)sg, 0);
					rb = std::max<int32>(db - (int32)sb, 0);
					break;
				case B_OP_BLEND:
					rr = (dr + sr + 1) / 2;
					rg = (dg + sg + 1) / 2;
					rb = (db + sb + 1) / 2;
					break;
				case B_OP_MIN:
				case B_OP_MAX: {
					bool sourceDarker = brightness(sr, sg, sb) < brightness(dr, dg, db);
					if (sourceDarker == (mode == B_OP_MIN)) {
						rr = sr;
						rg = sg;
						rb = sb;
					}
					break;
				}
				case B_OP_SELECT:
					if (dr == high.red && dg == high.green && db == high.blue) {
						rr = low.red;
						rg = low.green;
						rb = low.blue;
					} else if (dr == low.red && dg == low.green && db == low.blue) {
						rr = high.red;
						rg = high.green;
						rb = high.blue;
					}
					break;
				default:
					rr = sr;
					rg = sg;
					rb = sb;
					break;
			}
			if (mode != B_OP_INVERT && da != 255) {
				// Keep premultiplied channels within the target's alpha.
				rr = std::min<int32>(rr, da);
				rg = std::min<int32>(rg, da);
				rb = std::min<int32>(rb, da);
			}
			int32 keep = 255 - (int32)coverage;
			int32 outR = (dr * keep + rr * (int32)coverage + 127) / 255;
			int32 outG = (dg * keep + rg * (int32)coverage + 127) / 255;
			int32 outB = (db * keep + rb * (int32)coverage + 127) / 255;
			d[x] = (da << 24) | ((uint32)outR << 16) | ((uint32)outG << 8) | (uint32)outB;
		}
	}
	cairo_surface_destroy(scratch);
	cairo_surface_mark_dirty_rectangle(fSurface, box.left, box.top, width, height);
}

void
Painter::_FillBox(const DeviceBox& deviceBox, const pattern& p)
{
	DeviceBox box = deviceBox;
	if (!_Visible(box) || _Transparent(p))
		return;
	_ApplyClip();
	_AddDirty(box);
	if (fState->drawingMode == B_OP_INVERT && is_solid(p, 0xff)
		&& cairo_surface_get_type(fSurface) == CAIRO_SURFACE_TYPE_IMAGE) {
		_InvertBox(box);
		return;
	}
	if (is_software_mode(fState->drawingMode)) {
		_SoftwarePaint(box, p,
			[](Painter*, cairo_t* cairo, void* data) {
				const DeviceBox* b = (const DeviceBox*)data;
				cairo_rectangle(cairo, b->left, b->top, b->right - b->left, b->bottom - b->top);
				cairo_fill(cairo);
			},
			&box);
		return;
	}
	_SetSource(fCairo, p, false);
	cairo_rectangle(fCairo, box.left, box.top, box.right - box.left, box.bottom - box.top);
	cairo_fill(fCairo);
}

void
Painter::_InvertBox(const DeviceBox& box)
{
	// Selections invert rectangles all the time: straight over the pixels, clip
	// rectangle by clip rectangle.
	cairo_surface_flush(fSurface);
	uint8* data = cairo_image_surface_get_data(fSurface);
	int stride = cairo_image_surface_get_stride(fSurface);
	auto invert = [&](int32 left, int32 top, int32 right, int32 bottom) {
		for (int32 y = top; y < bottom; y++) {
			uint32* row = (uint32*)(data + y * stride);
			for (int32 x = left; x < right; x++) {
				uint32 pixel = row[x];
				uint32 a = pixel >> 24;
				uint32 r = a - ((pixel >> 16) & 255);
				uint32 g = a - ((pixel >> 8) & 255);
				uint32 b = a - (pixel & 255);
				row[x] = (a << 24) | (r << 16) | (g << 8) | b;
			}
		}
	};
	if (fClipAll) {
		invert(box.left, box.top, box.right, box.bottom);
	} else {
		int32 count = fDeviceClip.CountRects();
		for (int32 i = 0; i < count; i++) {
			clipping_rect r = fDeviceClip.RectAtInt(i);
			int32 left = std::max(box.left, r.left);
			int32 top = std::max(box.top, r.top);
			int32 right = std::min(box.right, r.right + 1);
			int32 bottom = std::min(box.bottom, r.bottom + 1);
			if (left < right && top < bottom)
				invert(left, top, right, bottom);
		}
	}
	cairo_surface_mark_dirty_rectangle(fSurface, box.left, box.top, box.right - box.left,
		box.bottom - box.top);
}

Painter::DeviceBox
Painter::_PathBounds(bool stroke) const
{
	double x1, y1, x2, y2;
	if (stroke)
		cairo_stroke_extents(fCairo, &x1, &y1, &x2, &y2);
	else
		cairo_fill_extents(fCairo, &x1, &y1, &x2, &y2);
	// Antialiasing may touch one more pixel on each side.
	return DeviceBox{(int32)floor(x1) - 1, (int32)floor(y1) - 1, (int32)ceil(x2) + 1,
		(int32)ceil(y2) + 1};
}

void
Painter::_StrokeSetup(cairo_t* cairo) const
{
	const ViewState& state = *fState;
	double width = _PenWidth();
	cairo_set_line_width(cairo, width * fDeviceScale);
	switch (state.lineJoin) {
		case B_ROUND_JOIN:
			cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
			break;
		case B_BEVEL_JOIN:
			cairo_set_line_join(cairo, CAIRO_LINE_JOIN_BEVEL);
			break;
		default:
			cairo_set_line_join(cairo, CAIRO_LINE_JOIN_MITER);
			break;
	}
	cairo_set_miter_limit(cairo, state.miterLimit > 1 ? state.miterLimit : 1);
	// One-pixel lines always reach their end pixels.
	if (width <= 1.0) {
		cairo_set_line_cap(cairo, CAIRO_LINE_CAP_SQUARE);
		return;
	}
	switch (state.lineCap) {
		case B_ROUND_CAP:
			cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
			break;
		case B_SQUARE_CAP:
			cairo_set_line_cap(cairo, CAIRO_LINE_CAP_SQUARE);
			break;
		default:
			cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
			break;
	}
}

void
Painter::_StrokeCurrentPath(const pattern& p)
{
	_StrokeSetup(fCairo);
	DeviceBox box = _PathBounds(true);
	if (!_Visible(box) || _Transparent(p)) {
		cairo_new_path(fCairo);
		return;
	}
	_ApplyClip();
	_AddDirty(box);
	if (is_software_mode(fState->drawingMode)) {
		cairo_path_t* path = cairo_copy_path(fCairo);
		cairo_new_path(fCairo);
		struct Data {
			cairo_path_t* path;
			const Painter* painter;
		} data = {path, this};
		_SoftwarePaint(box, p,
			[](Painter*, cairo_t* cairo, void* d) {
				Data* data = (Data*)d;
				data->painter->_StrokeSetup(cairo);
				cairo_append_path(cairo, data->path);
				cairo_stroke(cairo);
			},
			&data);
		cairo_path_destroy(path);
		return;
	}
	_SetSource(fCairo, p, false);
	cairo_stroke(fCairo);
}

void
Painter::_FillCurrentPath(const pattern& p)
{
	DeviceBox box = _PathBounds(false);
	if (!_Visible(box) || _Transparent(p)) {
		cairo_new_path(fCairo);
		return;
	}
	_ApplyClip();
	_AddDirty(box);
	if (is_software_mode(fState->drawingMode)) {
		cairo_path_t* path = cairo_copy_path(fCairo);
		cairo_new_path(fCairo);
		_SoftwarePaint(box, p,
			[](Painter*, cairo_t* cairo, void* d) {
				cairo_append_path(cairo, (cairo_path_t*)d);
				cairo_fill(cairo);
			},
			path);
		cairo_path_destroy(path);
		return;
	}
	_SetSource(fCairo, p, false);
	cairo_fill(fCairo);
}

void
Painter::FillTargetRect(BRect targetRect, rgb_color color)
{
	if (!targetRect.IsValid())
		return;
	int32 d = fDeviceScale;
	DeviceBox box{(int32)floorf(targetRect.left) * d, (int32)floorf(targetRect.top) * d,
		((int32)floorf(targetRect.right) + 1) * d, ((int32)floorf(targetRect.bottom) + 1) * d};
	if (!_Visible(box))
		return;
	_ApplyClip();
	_AddDirty(box);
	cairo_set_operator(fCairo, CAIRO_OPERATOR_SOURCE);
	cairo_set_source_rgba(fCairo, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
		color.alpha / 255.0);
	cairo_rectangle(fCairo, box.left, box.top, box.right - box.left, box.bottom - box.top);
	cairo_fill(fCairo);
	cairo_set_operator(fCairo, CAIRO_OPERATOR_OVER);
}

void
Painter::FillViewColor(BRect rect)
{
	if (fState->viewColor == B_TRANSPARENT_COLOR || !rect.IsValid())
		return;
	DeviceBox box = _DeviceRect(rect);
	if (!_Visible(box))
		return;
	_ApplyClip();
	_AddDirty(box);
	rgb_color color = fState->viewColor;
	cairo_set_operator(fCairo, CAIRO_OPERATOR_SOURCE);
	cairo_set_source_rgba(fCairo, color.red / 255.0, color.green / 255.0, color.blue / 255.0, 1);
	cairo_rectangle(fCairo, box.left, box.top, box.right - box.left, box.bottom - box.top);
	cairo_fill(fCairo);
	cairo_set_operator(fCairo, CAIRO_OPERATOR_OVER);
}

void
Painter::CopyBits(BRect source, BRect destination)
{
	if (fCairo == nullptr || !source.IsValid() || !destination.IsValid()
		|| cairo_surface_get_type(fSurface) != CAIRO_SURFACE_TYPE_IMAGE)
		return;
	DeviceBox from = _DeviceRect(source);
	DeviceBox to = _DeviceRect(destination);
	// Only pixels of the target can be read.
	DeviceBox readable = from;
	readable.left = std::max(readable.left, (int32)0);
	readable.top = std::max(readable.top, (int32)0);
	readable.right = std::min(readable.right, fWidth);
	readable.bottom = std::min(readable.bottom, fHeight);
	if (readable.IsEmpty() || to.IsEmpty())
		return;
	DeviceBox visible = to;
	if (!_Visible(visible))
		return;
	_ApplyClip();
	_AddDirty(visible);

	// A snapshot of the source, so that overlapping source and destination copy right.
	cairo_surface_t* snapshot = cairo_surface_create_similar_image(fSurface, CAIRO_FORMAT_ARGB32,
		readable.right - readable.left, readable.bottom - readable.top);
	cairo_t* copy = cairo_create(snapshot);
	cairo_set_source_surface(copy, fSurface, -readable.left, -readable.top);
	cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
	cairo_paint(copy);
	cairo_destroy(copy);

	cairo_pattern_t* pattern = cairo_pattern_create_for_surface(snapshot);
	cairo_surface_destroy(snapshot);
	double sx = (from.right - from.left) / (double)(to.right - to.left);
	double sy = (from.bottom - from.top) / (double)(to.bottom - to.top);
	cairo_matrix_t matrix;
	cairo_matrix_init_translate(&matrix, from.left - readable.left, from.top - readable.top);
	cairo_matrix_scale(&matrix, sx, sy);
	cairo_matrix_translate(&matrix, -to.left, -to.top);
	cairo_pattern_set_matrix(pattern, &matrix);
	cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
	cairo_set_operator(fCairo, CAIRO_OPERATOR_SOURCE);
	cairo_set_source(fCairo, pattern);
	// Destination pixels whose source lies outside the target stay as they were.
	double left = std::max((double)to.left, to.left + (readable.left - from.left) / sx);
	double top = std::max((double)to.top, to.top + (readable.top - from.top) / sy);
	double right = std::min((double)to.right, to.left + (readable.right - from.left) / sx);
	double bottom = std::min((double)to.bottom, to.top + (readable.bottom - from.top) / sy);
	cairo_rectangle(fCairo, left, top, right - left, bottom - top);
	cairo_fill(fCairo);
	cairo_set_operator(fCairo, CAIRO_OPERATOR_OVER);
	cairo_pattern_destroy(pattern);
}

void
Painter::MovePenTo(BPoint point)
{
	fState->penLocation = point;
}

void
Painter::MovePenBy(float x, float y)
{
	fState->penLocation.x += x;
	fState->penLocation.y += y;
}

void
Painter::StrokeLine(BPoint to, const pattern& p)
{
	StrokeLine(fState->penLocation, to, p);
}

void
Painter::StrokeLine(BPoint from, BPoint to, const pattern& p)
{
	fState->penLocation = to;
	if (fCairo == nullptr)
		return;
	double width = _PenWidth();
	if (width <= 1.0 && (from.x == to.x || from.y == to.y)) {
		// Straight one-pixel lines are the pixels from one end to the other.
		BRect rect(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
			std::max(from.y, to.y));
		DeviceBox box = _DeviceRect(rect);
		if (_Scale() > 1.0) {
			// A scaled line stays one pixel thin.
			if (from.x == to.x)
				box.right = box.left + fDeviceScale;
			else
				box.bottom = box.top + fDeviceScale;
		}
		_FillBox(box, p);
		return;
	}
	double x1 = floor(_X(from.x)) + _Half();
	double y1 = floor(_Y(from.y)) + _Half();
	double x2 = floor(_X(to.x)) + _Half();
	double y2 = floor(_Y(to.y)) + _Half();
	double length = hypot(x2 - x1, y2 - y1);
	if (width > 1.0 && fState->lineCap == B_BUTT_CAP && length > 0) {
		// Butt ends still cover the end pixels: reach half a pixel past each centre.
		double dx = (x2 - x1) / length * _Half();
		double dy = (y2 - y1) / length * _Half();
		x1 -= dx;
		y1 -= dy;
		x2 += dx;
		y2 += dy;
	}
	cairo_new_path(fCairo);
	cairo_move_to(fCairo, x1, y1);
	cairo_line_to(fCairo, x2, y2);
	_StrokeCurrentPath(p);
}

void
Painter::StrokeRect(BRect rect, const pattern& p)
{
	if (!rect.IsValid() || fCairo == nullptr)
		return;
	DeviceBox box = _DeviceRect(rect);
	if (_PenWidth() <= 1.0) {
		int32 d = fDeviceScale;
		if (box.right - box.left <= 2 * d || box.bottom - box.top <= 2 * d) {
			_FillBox(box, p);
			return;
		}
		_FillBox(DeviceBox{box.left, box.top, box.right, box.top + d}, p);
		_FillBox(DeviceBox{box.left, box.bottom - d, box.right, box.bottom}, p);
		_FillBox(DeviceBox{box.left, box.top + d, box.left + d, box.bottom - d}, p);
		_FillBox(DeviceBox{box.right - d, box.top + d, box.right, box.bottom - d}, p);
		return;
	}
	cairo_new_path(fCairo);
	cairo_rectangle(fCairo, box.left + _Half(), box.top + _Half(),
		box.right - box.left - 2 * _Half(), box.bottom - box.top - 2 * _Half());
	_StrokeCurrentPath(p);
}

void
Painter::FillRect(BRect rect, const pattern& p)
{
	if (!rect.IsValid() || fCairo == nullptr)
		return;
	_FillBox(_DeviceRect(rect), p);
}

void
Painter::InvertRect(BRect rect)
{
	drawing_mode mode = fState->drawingMode;
	fState->drawingMode = B_OP_INVERT;
	FillRect(rect, B_SOLID_HIGH);
	fState->drawingMode = mode;
}

void
Painter::_RoundRectPath(double left, double top, double right, double bottom, double rx,
	double ry) const
{
	rx = std::min(rx, (right - left) / 2);
	ry = std::min(ry, (bottom - top) / 2);
	cairo_new_path(fCairo);
	if (rx <= 0 || ry <= 0) {
		cairo_rectangle(fCairo, left, top, right - left, bottom - top);
		return;
	}
	// Each corner is a quarter ellipse.
	auto corner = [this, rx, ry](double cx, double cy, double from) {
		cairo_save(fCairo);
		cairo_translate(fCairo, cx, cy);
		cairo_scale(fCairo, rx, ry);
		cairo_arc(fCairo, 0, 0, 1, from, from + M_PI / 2);
		cairo_restore(fCairo);
	};
	corner(right - rx, top + ry, -M_PI / 2);
	corner(right - rx, bottom - ry, 0);
	corner(left + rx, bottom - ry, M_PI / 2);
	corner(left + rx, top + ry, M_PI);
	cairo_close_path(fCairo);
}

void
Painter::StrokeRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p)
{
	if (!rect.IsValid() || fCairo == nullptr)
		return;
	DeviceBox box = _DeviceRect(rect);
	double inset = _PenWidth() * _Half();
	_RoundRectPath(box.left + inset, box.top + inset, box.right - inset, box.bottom - inset,
		xRadius * _Scale() * fDeviceScale, yRadius * _Scale() * fDeviceScale);
	_StrokeCurrentPath(p);
}

void
Painter::FillRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p)
{
	if (!rect.IsValid() || fCairo == nullptr)
		return;
	DeviceBox box = _DeviceRect(rect);
	_RoundRectPath(box.left, box.top, box.right, box.bottom, xRadius * _Scale() * fDeviceScale,
		yRadius * _Scale() * fDeviceScale);
	_FillCurrentPath(p);
}

void
Painter::_EllipsePath(double cx, double cy, double rx, double ry) const
{
	cairo_new_path(fCairo);
	if (rx <= 0 || ry <= 0)
		return;
	cairo_save(fCairo);
	cairo_translate(fCairo, cx, cy);
	cairo_scale(fCairo, rx, ry);
	cairo_arc(fCairo, 0, 0, 1, 0, 2 * M_PI);
	cairo_restore(fCairo);
	cairo_close_path(fCairo);
}

void
Painter::_ArcPath(double cx, double cy, double rx, double ry, float start, float span,
	bool pie) const
{
	cairo_new_path(fCairo);
	if (rx <= 0 || ry <= 0 || span == 0)
		return;
	if (span > 360)
		span = 360;
	if (span < -360)
		span = -360;
	// Be angles turn counter-clockwise on screen: flip y and let Cairo turn forward.
	double a1 = start * M_PI / 180;
	double a2 = (start + span) * M_PI / 180;
	cairo_save(fCairo);
	cairo_translate(fCairo, cx, cy);
	cairo_scale(fCairo, rx, -ry);
	if (pie)
		cairo_move_to(fCairo, 0, 0);
	if (span > 0)
		cairo_arc(fCairo, 0, 0, 1, a1, a2);
	else
		cairo_arc_negative(fCairo, 0, 0, 1, a1, a2);
	cairo_restore(fCairo);
	if (pie)
		cairo_close_path(fCairo);
}

void
Painter::StrokeEllipse(BRect rect, const pattern& p)
{
	if (!rect.IsValid() || fCairo == nullptr)
		return;
	DeviceBox box = _DeviceRect(rect);
	double inset = _PenWidth() * _Half();
	_EllipsePath((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0,
		(box.right - box.left) / 2.0 - inset, (box.bottom - box.top) / 2.0 - inset);
	_StrokeCurrentPath(p);
}

void
Painter::StrokeEllipse(BPoint center, float xRadius, float yRadius, const pattern& p)
{
	StrokeEllipse(
		BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), p);
}

void
Painter::FillEllipse(BRect rect, const pattern& p)
{
	if (!rect.IsValid() || fCairo == nullptr)
		return;
	DeviceBox box = _DeviceRect(rect);
	_EllipsePath((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0,
		(box.right - box.left) / 2.0, (box.bottom - box.top) / 2.0);
	_FillCurrentPath(p);
}

void
Painter::FillEllipse(BPoint center, float xRadius, float yRadius, const pattern& p)
{
	FillEllipse(
		BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), p);
}

void
Painter::StrokeArc(BRect rect, float startAngle, float arcAngle, const pattern& p)
{
	if (!rect.IsValid() || fCairo == nullptr)
		return;
	DeviceBox box = _DeviceRect(rect);
	double inset = _PenWidth() * _Half();
	_ArcPath((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0,
		(box.right - box.left) / 2.0 - inset, (box.bottom - box.top) / 2.0 - inset, startAngle,
		arcAngle, false);
	_StrokeCurrentPath(p);
}

void
Painter::StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle,
	float arcAngle, const pattern& p)
{
	StrokeArc(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
				  center.y + yRadius),
		startAngle, arcAngle, p);
}

void
Painter::FillArc(BRect rect, float startAngle, float arcAngle, const pattern& p)
{
	if (!rect.IsValid() || fCairo == nullptr)
		return;
	DeviceBox box = _DeviceRect(rect);
	_ArcPath((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0,
		(box.right - box.left) / 2.0, (box.bottom - box.top) / 2.0, startAngle, arcAngle, true);
	_FillCurrentPath(p);
}

void
Painter::FillArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
	const pattern& p)
{
	FillArc(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
				center.y + yRadius),
		startAngle, arcAngle, p);
}

void
Painter::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, const pattern& p)
{
	BPoint points[3] = {p1, p2, p3};
	StrokePolygon(points, 3, true, p);
}

void
Painter::FillTriangle(BPoint p1, BPoint p2, BPoint p3, const pattern& p)
{
	BPoint points[3] = {p1, p2, p3};
	FillPolygon(points, 3, p);
}

void
Painter::StrokePolygon(const BPoint* points, int32 count, bool closed, const pattern& p)
{
	if (points == nullptr || count <= 0 || fCairo == nullptr)
		return;
	if (count == 1) {
		StrokeLine(points[0], points[0], p);
		return;
	}
	cairo_new_path(fCairo);
	for (int32 i = 0; i < count; i++) {
		double x = floor(_X(points[i].x)) + _Half();
		double y = floor(_Y(points[i].y)) + _Half();
		if (i == 0)
			cairo_move_to(fCairo, x, y);
		else
			cairo_line_to(fCairo, x, y);
	}
	if (closed)
		cairo_close_path(fCairo);
	_StrokeCurrentPath(p);
}

void
Painter::FillPolygon(const BPoint* points, int32 count, const pattern& p)
{
	if (points == nullptr || count < 3 || fCairo == nullptr)
		return;
	// Through the pixel centres, widened by half a pixel so that the outline pixels
	// belong to the polygon as they do to a stroked one.
	cairo_new_path(fCairo);
	for (int32 i = 0; i < count; i++) {
		double x = floor(_X(points[i].x)) + _Half();
		double y = floor(_Y(points[i].y)) + _Half();
		if (i == 0)
			cairo_move_to(fCairo, x, y);
		else
			cairo_line_to(fCairo, x, y);
	}
	cairo_close_path(fCairo);
	_FillCurrentPath(p);
}

void
Painter::FillRegion(const BRegion* region, const pattern& p)
{
	if (region == nullptr || fCairo == nullptr)
		return;
	int32 count = region->CountRects();
	if (count == 0)
		return;
	cairo_new_path(fCairo);
	for (int32 i = 0; i < count; i++) {
		DeviceBox box = _DeviceRect(region->RectAt(i));
		cairo_rectangle(fCairo, box.left, box.top, box.right - box.left, box.bottom - box.top);
	}
	_FillCurrentPath(p);
}

void
Painter::_BezierPath(const BPoint* points) const
{
	cairo_new_path(fCairo);
	cairo_move_to(fCairo, _X(points[0].x) + _Half(), _Y(points[0].y) + _Half());
	cairo_curve_to(fCairo, _X(points[1].x) + _Half(), _Y(points[1].y) + _Half(), _X(points[2].x) + _Half(),
		_Y(points[2].y) + _Half(), _X(points[3].x) + _Half(), _Y(points[3].y) + _Half());
}

void
Painter::StrokeBezier(const BPoint* points, const pattern& p)
{
	if (points == nullptr || fCairo == nullptr)
		return;
	_BezierPath(points);
	_StrokeCurrentPath(p);
}

void
Painter::FillBezier(const BPoint* points, const pattern& p)
{
	if (points == nullptr || fCairo == nullptr)
		return;
	_BezierPath(points);
	cairo_close_path(fCairo);
	_FillCurrentPath(p);
}

bool
Painter::_ShapePath(const PathOp* ops, int32 count) const
{
	cairo_new_path(fCairo);
	// Points beyond what the device can address (or not numbers at all) draw nothing: cairo's
	// fixed-point paths do not survive them.
	for (int32 i = 0; i < count; i++) {
		int32 used = ops[i].op == PathOp::kBezier ? 3 : ops[i].op == PathOp::kClose ? 0 : 1;
		for (int32 k = 0; k < used; k++) {
			double x = _X(ops[i].points[k].x);
			double y = _Y(ops[i].points[k].y);
			if (!(fabs(x) < kMaxPathCoordinate) || !(fabs(y) < kMaxPathCoordinate))
				return false;
		}
	}
	bool any = false;
	for (int32 i = 0; i < count; i++) {
		const PathOp& op = ops[i];
		switch (op.op) {
			case PathOp::kMove:
				cairo_move_to(fCairo, _X(op.points[0].x) + _Half(), _Y(op.points[0].y) + _Half());
				break;
			case PathOp::kLine:
				cairo_line_to(fCairo, _X(op.points[0].x) + _Half(), _Y(op.points[0].y) + _Half());
				any = true;
				break;
			case PathOp::kBezier:
				cairo_curve_to(fCairo, _X(op.points[0].x) + _Half(), _Y(op.points[0].y) + _Half(),
					_X(op.points[1].x) + _Half(), _Y(op.points[1].y) + _Half(),
					_X(op.points[2].x) + _Half(), _Y(op.points[2].y) + _Half());
				any = true;
				break;
			case PathOp::kClose:
				cairo_close_path(fCairo);
				break;
		}
	}
	if (!any)
		cairo_new_path(fCairo);
	return any;
}

void
Painter::StrokePath(const PathOp* ops, int32 count, const pattern& p)
{
	if (ops == nullptr || count <= 0 || fCairo == nullptr)
		return;
	if (_ShapePath(ops, count))
		_StrokeCurrentPath(p);
}

void
Painter::FillPath(const PathOp* ops, int32 count, const pattern& p)
{
	if (ops == nullptr || count <= 0 || fCairo == nullptr)
		return;
	// Every open part is closed for filling.
	if (_ShapePath(ops, count))
		_FillCurrentPath(p);
}

float
Painter::DrawString(const char* string, int32 length, BPoint where)
{
	if (string != nullptr && length < 0)
		length = (int32)strlen(string);
	if (string == nullptr || length == 0) {
		fState->penLocation = where;
		return 0;
	}
	const BFont& font = fState->font;
	FontEntry* entry = font.Entry();
	float width = entry->StringWidth(string, length);
	fState->penLocation.Set(where.x + width, where.y);
	if (fCairo == nullptr)
		return width;

	double scale = _Scale();
	FontEntry* drawEntry = entry;
	if (scale != 1.0) {
		font_family family;
		font_style style;
		font.GetFamilyAndStyle(&family, &style);
		drawEntry = FontEntry::Get(family, style, font.Size() * scale);
	}
	// Glyphs are laid out at the Be size and rasterised at the device size: the display
	// scale goes into Cairo's matrix, so advances stay exactly the Be ones times the scale.
	int32 d = fDeviceScale;
	double x = floor(_X(where.x));
	// The baseline runs under the pixel row `where.y`.
	double baseline = floor(_Y(where.y)) + d;
	font_height height;
	drawEntry->GetHeight(&height);
	DeviceBox box{(int32)x - 2 * d, (int32)floor(baseline - height.ascent * d) - 2 * d,
		(int32)ceil(x + width * scale * d) + 3 * d, (int32)ceil(baseline + height.descent * d) + 2 * d};
	if (!_Visible(box) || _Transparent(B_SOLID_HIGH))
		return width;
	_ApplyClip();
	_AddDirty(box);

	// Underline and strike-out are one-pixel rules across the string's advance
	// (thicker for big sizes): a pixel below the baseline row, and through the lower case.
	uint16 face = font.Face();
	double rule = std::max(1.0, floor(drawEntry->Size() / 14.0)) * d;
	struct Text {
		FontEntry* entry;
		const char* string;
		int32 length;
		double x, baseline, width, rule;
		bool underline, strikeout;
		double strikeoutY;
		int32 scale;
	} text = {drawEntry, string, length, x, baseline, ceil(width * scale * d), rule,
		(face & B_UNDERSCORE_FACE) != 0, (face & B_STRIKEOUT_FACE) != 0,
		floor(baseline - height.ascent * 0.3 * d), d};
	auto paint = [](Painter*, cairo_t* cairo, void* data) {
		Text* t = (Text*)data;
		if (t->scale == 1) {
			t->entry->Draw(cairo, t->string, t->length, t->x, t->baseline);
		} else {
			cairo_save(cairo);
			cairo_translate(cairo, t->x, t->baseline);
			cairo_scale(cairo, t->scale, t->scale);
			t->entry->Draw(cairo, t->string, t->length, 0, 0);
			cairo_restore(cairo);
		}
		if (t->underline)
			cairo_rectangle(cairo, t->x, t->baseline + t->scale, t->width, t->rule);
		if (t->strikeout)
			cairo_rectangle(cairo, t->x, t->strikeoutY, t->width, t->rule);
		if (t->underline || t->strikeout)
			cairo_fill(cairo);
	};
	if (is_software_mode(fState->drawingMode)) {
		_SoftwarePaint(box, B_SOLID_HIGH, paint, &text);
		return width;
	}
	_SetSource(fCairo, B_SOLID_HIGH, false);
	paint(this, fCairo, &text);
	return width;
}

float
Painter::DrawString(const char* string, int32 length)
{
	return DrawString(string, length, fState->penLocation);
}

float
Painter::DrawChar(char c, BPoint where)
{
	return DrawString(&c, 1, where);
}

float
Painter::DrawChar(char c)
{
	return DrawString(&c, 1, fState->penLocation);
}

void
Painter::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination, uint32 options)
{
	if (bitmap == nullptr || !bitmap->IsValid() || fCairo == nullptr || !source.IsValid()
		|| !destination.IsValid())
		return;
	// Source pixels, clipped to the bitmap; the destination shrinks with them.
	BRect bounds = bitmap->Bounds();
	double sx = (destination.Width() + 1) / (source.Width() + 1);
	double sy = (destination.Height() + 1) / (source.Height() + 1);
	BRect clipped = source & bounds;
	if (!clipped.IsValid())
		return;
	destination.left += (clipped.left - source.left) * sx;
	destination.top += (clipped.top - source.top) * sy;
	destination.right -= (source.right - clipped.right) * sx;
	destination.bottom -= (source.bottom - clipped.bottom) * sy;
	int32 left = (int32)floorf(clipped.left);
	int32 top = (int32)floorf(clipped.top);
	int32 width = (int32)floorf(clipped.right) - left + 1;
	int32 height = (int32)floorf(clipped.bottom) - top + 1;
	if (width <= 0 || height <= 0)
		return;

	DeviceBox box = _DeviceRect(destination);
	DeviceBox visible = box;
	if (box.IsEmpty() || !_Visible(visible))
		return;
	_ApplyClip();
	_AddDirty(visible);

	// The visible source pixels as premultiplied ARGB; the drawing mode decides what
	// becomes of transparency.
	drawing_mode mode = fState->drawingMode;
	bool constantAlpha = mode == B_OP_ALPHA && fState->alphaSource == B_CONSTANT_ALPHA;
	uint8 highAlpha = fState->highColor.alpha;
	cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
	cairo_surface_flush(image);
	uint8* data = cairo_image_surface_get_data(image);
	int stride = cairo_image_surface_get_stride(image);
	std::vector<rgb_color> row(width);
	const uint8* bits = (const uint8*)bitmap->Bits();
	color_space space = bitmap->ColorSpace();
	for (int32 y = 0; y < height; y++) {
		read_row(bits + (size_t)(top + y) * bitmap->BytesPerRow(), space, left, width, row.data());
		uint32* out = (uint32*)(data + y * stride);
		for (int32 x = 0; x < width; x++) {
			rgb_color c = row[x];
			switch (mode) {
				case B_OP_COPY:
					c.alpha = 255;
					break;
				case B_OP_ALPHA:
					if (constantAlpha)
						c.alpha = highAlpha;
					break;
				default:
					c.alpha = is_transparent(c) ? 0 : 255;
					break;
			}
			out[x] = premultiply(c);
		}
	}
	cairo_surface_mark_dirty(image);
	cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
	cairo_surface_destroy(image);
	cairo_matrix_t matrix;
	cairo_matrix_init_scale(&matrix, width / (double)(box.right - box.left),
		height / (double)(box.bottom - box.top));
	cairo_matrix_translate(&matrix, -box.left, -box.top);
	cairo_pattern_set_matrix(pattern, &matrix);
	cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
	cairo_pattern_set_filter(pattern,
		(options & kBitmapFilterBilinear) != 0 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);

	struct Image {
		cairo_pattern_t* pattern;
		DeviceBox box;
	} paint = {pattern, box};
	auto fill = [](Painter*, cairo_t* cairo, void* d) {
		Image* image = (Image*)d;
		cairo_set_source(cairo, image->pattern);
		cairo_rectangle(cairo, image->box.left, image->box.top, image->box.right - image->box.left,
			image->box.bottom - image->box.top);
		cairo_fill(cairo);
	};
	if (is_software_mode(mode) || mode == B_OP_INVERT) {
		_SoftwarePaint(visible, B_SOLID_HIGH, fill, &paint);
	} else {
		cairo_set_operator(fCairo, CAIRO_OPERATOR_OVER);
		fill(this, fCairo, &paint);
	}
	cairo_pattern_destroy(pattern);
}

void
Painter::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
	if (bitmap == nullptr)
		return;
	DrawBitmap(bitmap, bitmap->Bounds(), destination);
}

void
Painter::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == nullptr)
		return;
	BRect bounds = bitmap->Bounds();
	DrawBitmap(bitmap, bounds, bounds.OffsetByCopy(where));
}

} // namespace BPrivate
