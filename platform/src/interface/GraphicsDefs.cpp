// Patterns, transparent magic values and the platform's colour map.
#include <GraphicsDefs.h>

#include <mutex>

const pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
const pattern B_MIXED_COLORS = {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};
const pattern B_SOLID_LOW = {{0, 0, 0, 0, 0, 0, 0, 0}};

const screen_id B_MAIN_SCREEN_ID = {0};

const rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};
const uint8 B_TRANSPARENT_MAGIC_CMAP8 = 0xff;
const uint16 B_TRANSPARENT_MAGIC_RGBA15 = 0x39ce;
const uint16 B_TRANSPARENT_MAGIC_RGBA15_BIG = 0xce39;
const uint32 B_TRANSPARENT_MAGIC_RGBA32 = 0x00777477;
const uint32 B_TRANSPARENT_MAGIC_RGBA32_BIG = 0x77747700;
const uint8 B_TRANSPARENT_8_BIT = 0xff;
const rgb_color B_TRANSPARENT_32_BIT = {0x77, 0x74, 0x77, 0x00};

namespace {

// Layout of the map: 0..31 a grey ramp in steps of 8 (it holds the interface greys
// 152, 184, 216, 232), 32..247 a 6x6x6 colour cube, 248..254 interface colours the
// cube lacks, 255 the transparent entry.
const uint8 kCubeLevels[6] = {0, 51, 102, 153, 204, 255};
const int kGreyBase = 0;
const int kGreyCount = 32;
const int kCubeBase = 32;
const int kExtraBase = 248;
const rgb_color kExtras[7] = {
	{255, 203, 0, 255},   // window tab
	{0, 0, 229, 255},     // keyboard navigation
	{255, 255, 216, 255}, // tool tip
	{51, 102, 187, 255},  // link
	{0, 160, 0, 255},     // success
	{244, 244, 244, 255},
	{250, 250, 250, 255},
};

int
distance(const rgb_color& a, int r, int g, int b)
{
	int dr = a.red - r;
	int dg = a.green - g;
	int db = a.blue - b;
	return dr * dr + dg * dg + db * db;
}

int
nearest_level(int value)
{
	return (value + 25) / 51;
}

// Exact nearest entry: the nearest cube point is found channel by channel, the nearest
// grey from the mean; the few extras are compared directly.
uint8
nearest_index(const color_map& map, int r, int g, int b)
{
	int best = kCubeBase + nearest_level(r) * 36 + nearest_level(g) * 6 + nearest_level(b);
	int bestDistance = distance(map.color_list[best], r, g, b);

	int grey = ((r + g + b) * 2 + 3) / 6 / 8;
	for (int i = grey - 1; i <= grey + 1; i++) {
		if (i < 0 || i >= kGreyCount)
			continue;
		int d = distance(map.color_list[kGreyBase + i], r, g, b);
		if (d < bestDistance) {
			bestDistance = d;
			best = kGreyBase + i;
		}
	}
	for (int i = 0; i < 7; i++) {
		int d = distance(map.color_list[kExtraBase + i], r, g, b);
		if (d < bestDistance) {
			bestDistance = d;
			best = kExtraBase + i;
		}
	}
	return (uint8)best;
}

color_map*
build_map()
{
	color_map* map = new color_map;
	map->id = 1;
	for (int i = 0; i < kGreyCount; i++) {
		uint8 v = (uint8)(i * 8);
		map->color_list[kGreyBase + i] = make_color(v, v, v);
	}
	for (int r = 0; r < 6; r++) {
		for (int g = 0; g < 6; g++) {
			for (int b = 0; b < 6; b++) {
				map->color_list[kCubeBase + r * 36 + g * 6 + b]
					= make_color(kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
			}
		}
	}
	for (int i = 0; i < 7; i++)
		map->color_list[kExtraBase + i] = kExtras[i];
	map->color_list[B_TRANSPARENT_MAGIC_CMAP8] = B_TRANSPARENT_COLOR;

	// An RGB15 value stands for the colours whose top five bits it holds (c >> 3); the
	// middle of that range finds the entry most of them are nearest to.
	auto middle = [](int v5) { return v5 == 31 ? 255 : (v5 << 3) + 3; };
	for (int i = 0; i < 32768; i++) {
		map->index_map[i] = nearest_index(*map, middle((i >> 10) & 31), middle((i >> 5) & 31),
			middle(i & 31));
	}
	for (int i = 0; i < 255; i++) {
		const rgb_color& c = map->color_list[i];
		map->inversion_map[i] = nearest_index(*map, 255 - c.red, 255 - c.green, 255 - c.blue);
	}
	map->inversion_map[B_TRANSPARENT_MAGIC_CMAP8] = B_TRANSPARENT_MAGIC_CMAP8;
	return map;
}

} // namespace

namespace BPrivate {

// The exact nearest entry of the system map, without the 15-bit rounding of index_map.
uint8
nearest_system_color(uint8 red, uint8 green, uint8 blue)
{
	return nearest_index(*system_colors(), red, green, blue);
}

} // namespace BPrivate

const color_map*
system_colors()
{
	static std::once_flag once;
	static color_map* map = nullptr;
	std::call_once(once, [] { map = build_map(); });
	return map;
}

status_t
get_pixel_size_for(color_space space, size_t* pixelChunk, size_t* rowAlignment,
	size_t* pixelsPerChunk)
{
	size_t chunk = 0;
	size_t perChunk = 1;
	switch (space) {
		case B_RGB32:
		case B_RGBA32:
		case B_RGB32_BIG:
		case B_RGBA32_BIG:
			chunk = 4;
			break;
		case B_RGB24:
		case B_RGB24_BIG:
			chunk = 3;
			break;
		case B_RGB16:
		case B_RGB15:
		case B_RGBA15:
		case B_RGB16_BIG:
		case B_RGB15_BIG:
		case B_RGBA15_BIG:
			chunk = 2;
			break;
		case B_CMAP8:
		case B_GRAY8:
			chunk = 1;
			break;
		case B_GRAY1:
			chunk = 1;
			perChunk = 8;
			break;
		default:
			return B_BAD_VALUE;
	}
	if (pixelChunk != nullptr)
		*pixelChunk = chunk;
	if (rowAlignment != nullptr)
		*rowAlignment = 4;
	if (pixelsPerChunk != nullptr)
		*pixelsPerChunk = perChunk;
	return B_OK;
}

bool
bitmaps_support_space(color_space space, uint32* supportFlags)
{
	uint32 flags = 0;
	switch (space) {
		case B_RGB32:
		case B_RGBA32:
		case B_RGB32_BIG:
		case B_RGBA32_BIG:
			flags = B_VIEWS_SUPPORT_DRAW_BITMAP | B_BITMAPS_SUPPORT_ATTACHED_VIEWS;
			break;
		case B_RGB24:
		case B_RGB24_BIG:
		case B_RGB16:
		case B_RGB16_BIG:
		case B_RGB15:
		case B_RGB15_BIG:
		case B_RGBA15:
		case B_RGBA15_BIG:
		case B_CMAP8:
		case B_GRAY8:
		case B_GRAY1:
			flags = B_VIEWS_SUPPORT_DRAW_BITMAP;
			break;
		default:
			break;
	}
	if (supportFlags != nullptr)
		*supportFlags = flags;
	return flags != 0;
}
