// Draws Kelm's application icons and writes them as 8-bit indices of the platform's colour map:
//   gen-icons LARGE.cmap8 MINI.cmap8 [PREVIEW-PREFIX]
// LARGE is 32 x 32 bytes, MINI 16 x 16, rows top to bottom; pixels the drawing leaves mostly
// transparent become B_TRANSPARENT_MAGIC_CMAP8. With a preview prefix it also writes
// PREFIX-large.png and PREFIX-mini.png, the indices turned back into colours and enlarged.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <cairo.h>

#include <GraphicsDefs.h>

static void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
	cairo_new_sub_path(cr);
	cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
	cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
	cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
	cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
	cairo_close_path(cr);
}

// A sheet of source code with a folded corner and, over its lower right, the orange badge with
// a chevron that the splash picture shows too. Pixel-aligned so that small sizes stay crisp.
static void Draw(cairo_t* cr, int size)
{
	bool mini = size < 24;
	cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);

	// Sheet and fold, in pixel coordinates of each size.
	double left = mini ? 1.5 : 3.5, top = mini ? 0.5 : 0.5;
	double right = mini ? 12.5 : 24.5, bottom = mini ? 15.5 : 30.5;
	double fold = mini ? 4 : 7;
	cairo_set_line_width(cr, 1);
	cairo_move_to(cr, left, top);
	cairo_line_to(cr, right - fold, top);
	cairo_line_to(cr, right, top + fold);
	cairo_line_to(cr, right, bottom);
	cairo_line_to(cr, left, bottom);
	cairo_close_path(cr);
	cairo_set_source_rgb(cr, 0.98, 0.98, 0.96);
	cairo_fill_preserve(cr);
	cairo_set_source_rgb(cr, 0.18, 0.20, 0.28);
	cairo_stroke(cr);

	cairo_move_to(cr, right - fold, top);
	cairo_line_to(cr, right - fold, top + fold);
	cairo_line_to(cr, right, top + fold);
	cairo_close_path(cr);
	cairo_set_source_rgb(cr, 0.75, 0.78, 0.85);
	cairo_fill_preserve(cr);
	cairo_set_source_rgb(cr, 0.18, 0.20, 0.28);
	cairo_stroke(cr);

	// Lines of code: indentation and colours as an editor shows them.
	struct Line
	{
		int indent, length;
		double r, g, b;
	};
	const Line large[] = {{0, 10, 0.10, 0.30, 0.85}, {3, 12, 0.45, 0.47, 0.52},
	                      {3, 8, 0.85, 0.30, 0.10},  {6, 9, 0.45, 0.47, 0.52},
	                      {3, 6, 0.15, 0.55, 0.20},  {0, 3, 0.10, 0.30, 0.85}};
	const Line small[] = {
	    {0, 7, 0.10, 0.30, 0.85}, {2, 6, 0.85, 0.30, 0.10}, {2, 5, 0.45, 0.47, 0.52}};
	const Line* lines = mini ? small : large;
	int count = mini ? 3 : 6;
	for (int i = 0; i < count; i++) {
		int x = (mini ? 3 : 6) + lines[i].indent;
		int y = mini ? 4 + i * 3 : 6 + i * 4;
		cairo_rectangle(cr, x, y, lines[i].length, mini ? 1 : 2);
		cairo_set_source_rgb(cr, lines[i].r, lines[i].g, lines[i].b);
		cairo_fill(cr);
	}

	// The badge with its chevron.
	cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
	double bx = mini ? 7.5 : 16.5, bs = mini ? 8 : 15, br = mini ? 1.5 : 3.5;
	RoundedRect(cr, bx, bx, bs, bs, br);
	cairo_set_source_rgb(cr, 0.97, 0.55, 0.15);
	cairo_fill_preserve(cr);
	cairo_set_line_width(cr, 1);
	cairo_set_source_rgb(cr, 0.55, 0.22, 0.05);
	cairo_stroke(cr);

	cairo_set_antialias(cr, mini ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
	cairo_set_line_width(cr, mini ? 1 : 2);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
	cairo_set_source_rgb(cr, 1, 1, 1);
	if (mini) {
		cairo_move_to(cr, 10.5, 9.5);
		cairo_line_to(cr, 12.5, 11.5);
		cairo_line_to(cr, 10.5, 13.5);
	} else {
		cairo_move_to(cr, 21, 20);
		cairo_line_to(cr, 26, 24);
		cairo_line_to(cr, 21, 28);
	}
	cairo_stroke(cr);
}

// Renders one icon and maps it onto the colour map.
static bool Make(int size, const color_map* colors, unsigned char* indices, const char* preview)
{
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
	cairo_t* cr = cairo_create(surface);
	Draw(cr, size);
	cairo_destroy(cr);
	cairo_surface_flush(surface);

	const unsigned char* data = cairo_image_surface_get_data(surface);
	int stride = cairo_image_surface_get_stride(surface);
	for (int y = 0; y < size; y++) {
		const uint32_t* row = (const uint32_t*)(data + y * stride);
		for (int x = 0; x < size; x++) {
			uint32_t pixel = row[x];
			int a = pixel >> 24;
			unsigned char index = B_TRANSPARENT_MAGIC_CMAP8;
			if (a >= 128) {
				// Cairo keeps premultiplied colour; undo it before looking the colour up.
				int r = ((pixel >> 16) & 0xff) * 255 / a;
				int g = ((pixel >> 8) & 0xff) * 255 / a;
				int b = (pixel & 0xff) * 255 / a;
				index = colors->index_map[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
				// Never let a drawn pixel alias the transparent entry.
				if (index == B_TRANSPARENT_MAGIC_CMAP8)
					index = colors->index_map[(((r >> 3) ^ 1) << 10) | ((g >> 3) << 5) | (b >> 3)];
			}
			indices[y * size + x] = index;
		}
	}
	cairo_surface_destroy(surface);

	if (preview == NULL)
		return true;

	// The preview shows exactly what the indices say, eight times enlarged on a checkerboard.
	const int zoom = 8;
	cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size * zoom, size * zoom);
	unsigned char* out = cairo_image_surface_get_data(big);
	int outStride = cairo_image_surface_get_stride(big);
	for (int y = 0; y < size * zoom; y++) {
		uint32_t* row = (uint32_t*)(out + y * outStride);
		for (int x = 0; x < size * zoom; x++) {
			unsigned char index = indices[(y / zoom) * size + x / zoom];
			uint32_t color;
			if (index == B_TRANSPARENT_MAGIC_CMAP8) {
				color = ((x / 8 + y / 8) % 2) ? 0xd0d0d0 : 0xf0f0f0;
			} else {
				rgb_color c = colors->color_list[index];
				color = (c.red << 16) | (c.green << 8) | c.blue;
			}
			row[x] = color;
		}
	}
	cairo_surface_mark_dirty(big);
	bool ok = cairo_surface_write_to_png(big, preview) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy(big);
	return ok;
}

static bool Write(const char* path, const unsigned char* bytes, size_t size)
{
	FILE* file = fopen(path, "wb");
	bool ok = file != NULL && fwrite(bytes, 1, size, file) == size;
	if (file != NULL && fclose(file) != 0)
		ok = false;
	if (!ok)
		fprintf(stderr, "gen-icons: cannot write %s\n", path);
	return ok;
}

int main(int argc, char** argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: gen-icons LARGE.cmap8 MINI.cmap8 [PREVIEW-PREFIX]\n");
		return 2;
	}
	const color_map* colors = system_colors();

	char largePreview[4096], miniPreview[4096];
	if (argc > 3) {
		snprintf(largePreview, sizeof(largePreview), "%s-large.png", argv[3]);
		snprintf(miniPreview, sizeof(miniPreview), "%s-mini.png", argv[3]);
	}

	unsigned char large[32 * 32], mini[16 * 16];
	if (!Make(32, colors, large, argc > 3 ? largePreview : NULL) ||
	    !Make(16, colors, mini, argc > 3 ? miniPreview : NULL)) {
		fprintf(stderr, "gen-icons: cannot write the previews\n");
		return 1;
	}
	return Write(argv[1], large, sizeof(large)) && Write(argv[2], mini, sizeof(mini)) ? 0 : 1;
}
