// An in-memory target for painter tests: white premultiplied ARGB pixels. `width`, `height`
// and the pixels read back are device pixels: `scale` times the Be size asked for.
#ifndef PAINT_CANVAS_H
#define PAINT_CANVAS_H

#include <GraphicsDefs.h>

#include <interface/Painter.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

struct PaintCanvas {
	int32 scale;
	int32 width;
	int32 height;
	std::vector<uint32> pixels;
	BPrivate::ViewState state;
	BPrivate::Painter painter;

	PaintCanvas(int32 w, int32 h, rgb_color background = make_color(255, 255, 255),
		int32 deviceScale = 1)
		:
		scale(deviceScale),
		width(w * deviceScale),
		height(h * deviceScale),
		pixels(width * height, 0)
	{
		painter.AttachTo((uint8*)pixels.data(), width, height, width * 4, scale);
		painter.SetState(&state);
		painter.FillTargetRect(BRect(0, 0, w - 1, h - 1), background);
		painter.TakeDirtyBounds();
	}

	rgb_color At(int32 x, int32 y) const
	{
		uint32 p = pixels[y * width + x];
		uint8 a = p >> 24;
		auto un = [a](uint32 v) -> uint8 { return a == 0 ? 0 : (uint8)((v * 255 + a / 2) / a); };
		return make_color(un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255), a);
	}

	bool Is(int32 x, int32 y, rgb_color c) const { return At(x, y) == c; }

	// Bounds of the pixels that differ from `background`; invalid when there are none.
	BRect InkBounds(rgb_color background = make_color(255, 255, 255)) const
	{
		BRect bounds;
		bool any = false;
		for (int32 y = 0; y < height; y++) {
			for (int32 x = 0; x < width; x++) {
				if (At(x, y) == background)
					continue;
				if (!any) {
					bounds.Set(x, y, x, y);
					any = true;
				} else {
					bounds.left = std::min(bounds.left, (float)x);
					bounds.right = std::max(bounds.right, (float)x);
					bounds.top = std::min(bounds.top, (float)y);
					bounds.bottom = std::max(bounds.bottom, (float)y);
				}
			}
		}
		return bounds;
	}

	int32 CountNot(rgb_color background = make_color(255, 255, 255)) const
	{
		int32 count = 0;
		for (int32 y = 0; y < height; y++) {
			for (int32 x = 0; x < width; x++)
				count += At(x, y) != background;
		}
		return count;
	}

	bool SavePNG(const std::string& path)
	{
		return painter.WritePNG(path.c_str()) == B_OK;
	}
};

inline std::ostream&
operator<<(std::ostream& out, const rgb_color& c)
{
	return out << "rgb(" << (int)c.red << "," << (int)c.green << "," << (int)c.blue << ","
			   << (int)c.alpha << ")";
}

#endif
