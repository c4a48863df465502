// Row converters for B_RGB32/B_RGBA32 (B, G, R, A bytes), their big-endian forms,
// 24, 16 and 15 bit RGB, B_CMAP8 against the system colour map, B_GRAY8 and B_GRAY1.
#include "ColorConversion.h"

namespace BPrivate {

namespace {

inline uint8
expand5(uint32 v)
{
	return (uint8)((v << 3) | (v >> 2));
}

inline uint8
expand6(uint32 v)
{
	return (uint8)((v << 2) | (v >> 4));
}

inline bool
is_magic_rgb(uint8 r, uint8 g, uint8 b)
{
	return r == B_TRANSPARENT_COLOR.red && g == B_TRANSPARENT_COLOR.green
		&& b == B_TRANSPARENT_COLOR.blue;
}

inline rgb_color
opaque_or_magic(uint8 r, uint8 g, uint8 b)
{
	if (is_magic_rgb(r, g, b))
		return B_TRANSPARENT_COLOR;
	return make_color(r, g, b, 255);
}

inline uint16
load16(const uint8* p, bool big)
{
	return big ? (uint16)((p[0] << 8) | p[1]) : (uint16)(p[0] | (p[1] << 8));
}

inline void
store16(uint8* p, uint16 v, bool big)
{
	if (big) {
		p[0] = (uint8)(v >> 8);
		p[1] = (uint8)v;
	} else {
		p[0] = (uint8)v;
		p[1] = (uint8)(v >> 8);
	}
}

inline uint8
grey_of(const rgb_color& c)
{
	return (uint8)((c.red * 77 + c.green * 151 + c.blue * 28 + 128) >> 8);
}

} // namespace

int32
bits_per_pixel(int32 space)
{
	switch (space) {
		case B_RGB32:
		case B_RGBA32:
		case B_RGB32_BIG:
		case B_RGBA32_BIG:
			return 32;
		case B_RGB24:
		case B_RGB24_BIG:
			return 24;
		case B_RGB16:
		case B_RGB16_BIG:
		case B_RGB15:
		case B_RGB15_BIG:
		case B_RGBA15:
		case B_RGBA15_BIG:
			return 16;
		case B_CMAP8:
		case B_GRAY8:
			return 8;
		case B_GRAY1:
			return 1;
		default:
			return 0;
	}
}

bool
can_convert(int32 space)
{
	return bits_per_pixel(space) != 0;
}

void
read_row(const uint8* row, color_space space, int32 first, int32 count, rgb_color* out)
{
	const color_map* map = space == B_CMAP8 ? system_colors() : nullptr;
	for (int32 i = 0; i < count; i++) {
		int32 x = first + i;
		rgb_color& c = out[i];
		switch (space) {
			case B_RGBA32: {
				const uint8* p = row + x * 4;
				c = make_color(p[2], p[1], p[0], p[3]);
				break;
			}
			case B_RGB32: {
				const uint8* p = row + x * 4;
				c = opaque_or_magic(p[2], p[1], p[0]);
				break;
			}
			case B_RGBA32_BIG: {
				const uint8* p = row + x * 4;
				c = make_color(p[1], p[2], p[3], p[0]);
				break;
			}
			case B_RGB32_BIG: {
				const uint8* p = row + x * 4;
				c = opaque_or_magic(p[1], p[2], p[3]);
				break;
			}
			case B_RGB24: {
				const uint8* p = row + x * 3;
				c = make_color(p[2], p[1], p[0]);
				break;
			}
			case B_RGB24_BIG: {
				const uint8* p = row + x * 3;
				c = make_color(p[0], p[1], p[2]);
				break;
			}
			case B_RGB16:
			case B_RGB16_BIG: {
				uint16 v = load16(row + x * 2, space == B_RGB16_BIG);
				c = make_color(expand5(v >> 11), expand6((v >> 5) & 63), expand5(v & 31));
				break;
			}
			case B_RGB15:
			case B_RGB15_BIG:
			case B_RGBA15:
			case B_RGBA15_BIG: {
				bool big = space == B_RGB15_BIG || space == B_RGBA15_BIG;
				uint16 v = load16(row + x * 2, big);
				bool alphaBit = space == B_RGBA15 || space == B_RGBA15_BIG;
				if ((v & 0x7fff) == (B_TRANSPARENT_MAGIC_RGBA15 & 0x7fff)
					|| (alphaBit && (v & 0x8000) == 0))
					c = B_TRANSPARENT_COLOR;
				else
					c = make_color(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31));
				break;
			}
			case B_CMAP8:
				c = map->color_list[row[x]];
				break;
			case B_GRAY8:
				c = make_color(row[x], row[x], row[x]);
				break;
			case B_GRAY1: {
				// Set bits are black.
				bool set = (row[x >> 3] & (0x80 >> (x & 7))) != 0;
				c = set ? make_color(0, 0, 0) : make_color(255, 255, 255);
				break;
			}
			default:
				c = make_color(0, 0, 0);
				break;
		}
	}
}

void
write_row(const rgb_color* in, int32 count, color_space space, uint8* row, int32 first)
{
	for (int32 i = 0; i < count; i++) {
		int32 x = first + i;
		rgb_color c = in[i];
		bool transparent = c.alpha == 0;
		if (transparent && space != B_RGBA32 && space != B_RGBA32_BIG)
			c = B_TRANSPARENT_COLOR;
		switch (space) {
			case B_RGBA32:
			case B_RGB32: {
				uint8* p = row + x * 4;
				p[0] = c.blue;
				p[1] = c.green;
				p[2] = c.red;
				p[3] = space == B_RGB32 ? (transparent ? 0 : 255) : c.alpha;
				break;
			}
			case B_RGBA32_BIG:
			case B_RGB32_BIG: {
				uint8* p = row + x * 4;
				p[0] = space == B_RGB32_BIG ? (transparent ? 0 : 255) : c.alpha;
				p[1] = c.red;
				p[2] = c.green;
				p[3] = c.blue;
				break;
			}
			case B_RGB24: {
				uint8* p = row + x * 3;
				p[0] = c.blue;
				p[1] = c.green;
				p[2] = c.red;
				break;
			}
			case B_RGB24_BIG: {
				uint8* p = row + x * 3;
				p[0] = c.red;
				p[1] = c.green;
				p[2] = c.blue;
				break;
			}
			case B_RGB16:
			case B_RGB16_BIG: {
				uint16 v = (uint16)(((c.red >> 3) << 11) | ((c.green >> 2) << 5) | (c.blue >> 3));
				store16(row + x * 2, v, space == B_RGB16_BIG);
				break;
			}
			case B_RGB15:
			case B_RGB15_BIG:
			case B_RGBA15:
			case B_RGBA15_BIG: {
				bool big = space == B_RGB15_BIG || space == B_RGBA15_BIG;
				uint16 v;
				if (transparent)
					v = B_TRANSPARENT_MAGIC_RGBA15;
				else
					v = (uint16)(0x8000 | ((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3));
				store16(row + x * 2, v, big);
				break;
			}
			case B_CMAP8:
				if (transparent) {
					row[x] = B_TRANSPARENT_MAGIC_CMAP8;
				} else {
					row[x] = nearest_system_color(c.red, c.green, c.blue);
				}
				break;
			case B_GRAY8:
				row[x] = grey_of(c);
				break;
			case B_GRAY1: {
				uint8 bit = (uint8)(0x80 >> (x & 7));
				if (grey_of(c) < 128)
					row[x >> 3] |= bit;
				else
					row[x >> 3] &= (uint8)~bit;
				break;
			}
			default:
				break;
		}
	}
}

} // namespace BPrivate
