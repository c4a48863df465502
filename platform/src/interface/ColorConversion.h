// Pixel conversion between the colour spaces bitmaps use, through rgb_color.
#ifndef _COLOR_CONVERSION_H
#define _COLOR_CONVERSION_H

#include <GraphicsDefs.h>

namespace BPrivate {

// The system colour map's entry nearest to a colour (GraphicsDefs.cpp).
uint8 nearest_system_color(uint8 red, uint8 green, uint8 blue);

// Whether pixels of the space can be read (and written) by the functions below. Both take
// the space as a number, so that a value read from outside is checked before it is a
// color_space.
bool can_convert(int32 space);
// Pixels [first, first + count) of a row in `space`. Transparent pixels come out with
// alpha 0: RGBA pixels keep their colour, the transparent magic values and CMAP8 index
// 255 become B_TRANSPARENT_COLOR.
void read_row(const uint8* row, color_space space, int32 first, int32 count, rgb_color* out);
// Writes `count` pixels at pixel `first` of a row in `space`; transparent colours
// become the space's transparent value.
void write_row(const rgb_color* in, int32 count, color_space space, uint8* row, int32 first);
// Bits per pixel of a space (1 for B_GRAY1), 0 when the space has no layout.
int32 bits_per_pixel(int32 space);

inline bool
is_transparent(const rgb_color& color)
{
	return color.alpha == 0
		|| (color.red == B_TRANSPARENT_COLOR.red && color.green == B_TRANSPARENT_COLOR.green
			&& color.blue == B_TRANSPARENT_COLOR.blue && color.alpha == 0);
}

} // namespace BPrivate

#endif // _COLOR_CONVERSION_H
