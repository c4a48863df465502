// Colours, colour spaces, patterns and drawing modes of the interface kit.
#ifndef _GRAPHICS_DEFS_H
#define _GRAPHICS_DEFS_H

#include <SupportDefs.h>

typedef struct pattern {
	uint8 data[8];
} pattern;

#ifdef __cplusplus
inline bool
operator==(const pattern& a, const pattern& b)
{
	for (int i = 0; i < 8; i++) {
		if (a.data[i] != b.data[i])
			return false;
	}
	return true;
}

inline bool
operator!=(const pattern& a, const pattern& b)
{
	return !(a == b);
}
#endif

extern const pattern B_SOLID_HIGH;
extern const pattern B_MIXED_COLORS;
extern const pattern B_SOLID_LOW;

typedef struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

#ifdef __cplusplus
	rgb_color& set_to(uint8 r, uint8 g, uint8 b, uint8 a = 255)
	{
		red = r;
		green = g;
		blue = b;
		alpha = a;
		return *this;
	}

	bool operator==(const rgb_color& other) const
	{
		return red == other.red && green == other.green && blue == other.blue
			&& alpha == other.alpha;
	}

	bool operator!=(const rgb_color& other) const { return !(*this == other); }

	// Perceived brightness 0..255, used by B_OP_MIN/B_OP_MAX and tinting.
	uint8 Brightness() const
	{
		return (uint8)((308 * red + 600 * green + 116 * blue) / 1024);
	}

	bool IsLight() const { return Brightness() >= 127; }
	bool IsDark() const { return Brightness() < 127; }
#endif
} rgb_color;

#ifdef __cplusplus
inline rgb_color
make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	rgb_color color = {red, green, blue, alpha};
	return color;
}
#endif

extern const rgb_color B_TRANSPARENT_COLOR;
extern const uint8 B_TRANSPARENT_MAGIC_CMAP8;
extern const uint16 B_TRANSPARENT_MAGIC_RGBA15;
extern const uint16 B_TRANSPARENT_MAGIC_RGBA15_BIG;
extern const uint32 B_TRANSPARENT_MAGIC_RGBA32;
extern const uint32 B_TRANSPARENT_MAGIC_RGBA32_BIG;
extern const uint8 B_TRANSPARENT_8_BIT;
extern const rgb_color B_TRANSPARENT_32_BIT;

// The platform's 256-entry colour map for B_CMAP8. index_map turns an RGB15 value
// (5 bits each, red highest) into the nearest entry; inversion_map maps an entry to
// the entry nearest its inverse colour.
typedef struct color_map {
	int32 id;
	rgb_color color_list[256];
	uint8 inversion_map[256];
	uint8 index_map[32768];
} color_map;

typedef struct screen_id {
	int32 id;
} screen_id;

extern const screen_id B_MAIN_SCREEN_ID;

typedef struct overlay_rect_limits {
	uint16 horizontal_alignment;
	uint16 vertical_alignment;
	uint16 width_alignment;
	uint16 height_alignment;
	uint16 min_width;
	uint16 max_width;
	uint16 min_height;
	uint16 max_height;
	uint32 reserved[8];
} overlay_rect_limits;

typedef enum {
	B_NO_COLOR_SPACE = 0x0000,

	B_RGB32 = 0x0008,
	B_RGBA32 = 0x2008,
	B_RGB24 = 0x0003,
	B_RGB16 = 0x0005,
	B_RGB15 = 0x0010,
	B_RGBA15 = 0x2010,
	B_CMAP8 = 0x0004,
	B_GRAY8 = 0x0002,
	B_GRAY1 = 0x0001,

	B_RGB32_BIG = 0x1008,
	B_RGBA32_BIG = 0x3008,
	B_RGB24_BIG = 0x1003,
	B_RGB16_BIG = 0x1005,
	B_RGB15_BIG = 0x1010,
	B_RGBA15_BIG = 0x3010,

	B_RGB32_LITTLE = B_RGB32,
	B_RGBA32_LITTLE = B_RGBA32,
	B_RGB24_LITTLE = B_RGB24,
	B_RGB16_LITTLE = B_RGB16,
	B_RGB15_LITTLE = B_RGB15,
	B_RGBA15_LITTLE = B_RGBA15,

	B_YCbCr422 = 0x4000,
	B_YCbCr411 = 0x4001,
	B_YCbCr444 = 0x4003,
	B_YCbCr420 = 0x4004,
	B_YUV422 = 0x5000,
	B_YUV411 = 0x5001,
	B_YUV444 = 0x5003,
	B_YUV420 = 0x5004,
	B_YUV9 = 0x5005,
	B_YUV12 = 0x5006,

	B_UVL24 = 0x4005,
	B_UVL32 = 0x4006,
	B_UVLA32 = 0x6006,
	B_LAB24 = 0x4007,
	B_LAB32 = 0x4008,
	B_LABA32 = 0x6008,
	B_HSI24 = 0x4009,
	B_HSI32 = 0x400a,
	B_HSIA32 = 0x600a,
	B_HSV24 = 0x400b,
	B_HSV32 = 0x400c,
	B_HSVA32 = 0x600c,
	B_HLS24 = 0x400d,
	B_HLS32 = 0x400e,
	B_HLSA32 = 0x600e,
	B_CMY24 = 0xc001,
	B_CMY32 = 0xc002,
	B_CMYA32 = 0xe002,
	B_CMYK32 = 0xc003
} color_space;

// bitmaps_support_space() flags.
enum {
	B_VIEWS_SUPPORT_DRAW_BITMAP = 0x1,
	B_BITMAPS_SUPPORT_ATTACHED_VIEWS = 0x2,
	B_BITMAPS_SUPPORT_OVERLAY = 0x4
};

bool bitmaps_support_space(color_space space, uint32* supportFlags);

// Bytes per pixel (pixelChunk), bytes per row alignment (rowAlignment) and pixels
// per chunk; B_BAD_VALUE for spaces the platform does not lay out.
status_t get_pixel_size_for(color_space space, size_t* pixelChunk, size_t* rowAlignment,
	size_t* pixelsPerChunk);

typedef enum {
	B_OP_COPY,
	B_OP_OVER,
	B_OP_ERASE,
	B_OP_INVERT,
	B_OP_ADD,
	B_OP_SUBTRACT,
	B_OP_BLEND,
	B_OP_MIN,
	B_OP_MAX,
	B_OP_SELECT,
	B_OP_ALPHA
} drawing_mode;

typedef enum {
	B_PIXEL_ALPHA = 0,
	B_CONSTANT_ALPHA
} source_alpha;

typedef enum {
	B_ALPHA_OVERLAY = 0,
	B_ALPHA_COMPOSITE,
	B_ALPHA_COMPOSITE_SOURCE_IN,
	B_ALPHA_COMPOSITE_SOURCE_OUT,
	B_ALPHA_COMPOSITE_SOURCE_ATOP,
	B_ALPHA_COMPOSITE_DESTINATION_OVER,
	B_ALPHA_COMPOSITE_DESTINATION_IN,
	B_ALPHA_COMPOSITE_DESTINATION_OUT,
	B_ALPHA_COMPOSITE_DESTINATION_ATOP,
	B_ALPHA_COMPOSITE_XOR,
	B_ALPHA_COMPOSITE_CLEAR,
	B_ALPHA_COMPOSITE_DIFFERENCE,
	B_ALPHA_COMPOSITE_LIGHTEN,
	B_ALPHA_COMPOSITE_DARKEN
} alpha_function;

// The platform's colour map (one per process, never changes).
const color_map* system_colors();

#endif // _GRAPHICS_DEFS_H
