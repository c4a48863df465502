// icon-png ICON.cmap8 SIDE ZOOM OUT.png
// Reads a SIDE x SIDE icon of colour-map indices (rows top to bottom) and writes it as an RGBA
// PNG, each pixel repeated ZOOM times across and down so that larger theme sizes stay crisp.
// B_TRANSPARENT_MAGIC_CMAP8 becomes a transparent pixel.
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include <cairo.h>

#include <GraphicsDefs.h>

int main(int argc, char** argv)
{
	if (argc != 5) {
		fprintf(stderr, "usage: icon-png ICON.cmap8 SIDE ZOOM OUT.png\n");
		return 2;
	}
	int side = atoi(argv[2]);
	int zoom = atoi(argv[3]);
	if (side <= 0 || side > 256 || zoom <= 0 || zoom > 16) {
		fprintf(stderr, "icon-png: side 1..256 and zoom 1..16\n");
		return 2;
	}
	std::vector<unsigned char> indices(side * side);
	FILE* in = fopen(argv[1], "rb");
	size_t got = in != NULL ? fread(indices.data(), 1, indices.size() + 1, in) : 0;
	if (in != NULL)
		fclose(in);
	if (got != indices.size()) {
		fprintf(stderr, "icon-png: %s is not a %dx%d icon\n", argv[1], side, side);
		return 1;
	}

	const color_map* colors = system_colors();
	int size = side * zoom;
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
	unsigned char* data = cairo_image_surface_get_data(surface);
	int stride = cairo_image_surface_get_stride(surface);
	for (int y = 0; y < size; y++) {
		uint32_t* row = (uint32_t*)(data + y * stride);
		for (int x = 0; x < size; x++) {
			unsigned char index = indices[(y / zoom) * side + x / zoom];
			if (index == B_TRANSPARENT_MAGIC_CMAP8) {
				row[x] = 0;
				continue;
			}
			rgb_color c = colors->color_list[index];
			row[x] = 0xff000000u | (c.red << 16) | (c.green << 8) | c.blue;
		}
	}
	cairo_surface_mark_dirty(surface);
	bool ok = cairo_surface_write_to_png(surface, argv[4]) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy(surface);
	if (!ok) {
		fprintf(stderr, "icon-png: cannot write %s\n", argv[4]);
		return 1;
	}
	return 0;
}
