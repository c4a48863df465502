// Draws Kelm's 242 x 300 splash picture and writes it as a JPEG:
//   gen-splash OUTPUT.jpg [PREVIEW.png]
// The picture is ours: a dark field, a few translucent arcs and bands, the product name and
// version. Run it again after changing the design and commit the JPEG it writes.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cairo.h>
#include <pango/pangocairo.h>
#include <turbojpeg.h>

static const int kWidth = 242;
static const int kHeight = 300;

static void Text(cairo_t* cr, const char* font, const char* text, double y, double r, double g,
                 double b, double a, double spacing = 0)
{
	PangoLayout* layout = pango_cairo_create_layout(cr);
	PangoFontDescription* desc = pango_font_description_from_string(font);
	pango_layout_set_font_description(layout, desc);
	pango_font_description_free(desc);
	if (spacing != 0) {
		PangoAttrList* attrs = pango_attr_list_new();
		pango_attr_list_insert(attrs, pango_attr_letter_spacing_new((int)(spacing * PANGO_SCALE)));
		pango_layout_set_attributes(layout, attrs);
		pango_attr_list_unref(attrs);
	}
	pango_layout_set_text(layout, text, -1);
	int w, h;
	pango_layout_get_pixel_size(layout, &w, &h);
	cairo_set_source_rgba(cr, r, g, b, a);
	cairo_move_to(cr, (kWidth - w) / 2.0, y);
	pango_cairo_show_layout(cr, layout);
	g_object_unref(layout);
}

static void Draw(cairo_t* cr)
{
	// Night-blue field, a little lighter towards the top.
	cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, kHeight);
	cairo_pattern_add_color_stop_rgb(bg, 0, 0.10, 0.16, 0.30);
	cairo_pattern_add_color_stop_rgb(bg, 0.55, 0.05, 0.08, 0.17);
	cairo_pattern_add_color_stop_rgb(bg, 1, 0.03, 0.04, 0.09);
	cairo_set_source(cr, bg);
	cairo_paint(cr);
	cairo_pattern_destroy(bg);

	// Concentric arcs around a point above the picture, like ripples or the rings of a keel's
	// wake; each a little more transparent.
	for (int i = 0; i < 9; i++) {
		double radius = 60 + i * 17;
		cairo_set_line_width(cr, 1.0 + (i % 3));
		cairo_set_source_rgba(cr, 0.45, 0.75, 1.0, 0.28 - i * 0.025);
		cairo_arc(cr, 200, 40, radius, M_PI * 0.45, M_PI * 1.15);
		cairo_stroke(cr);
	}

	// Three slanted bands in warm colours between the version and the copyright lines.
	const double bands[3][4] = {
	    {0.98, 0.62, 0.18, 0.55}, {0.93, 0.33, 0.25, 0.45}, {0.99, 0.82, 0.30, 0.40}};
	for (int i = 0; i < 3; i++) {
		cairo_save(cr);
		cairo_translate(cr, -20 + i * 18, 246 + i * 8);
		cairo_rotate(cr, -0.2);
		cairo_rectangle(cr, 0, 0, 300, 6 - i * 1.5);
		cairo_set_source_rgba(cr, bands[i][0], bands[i][1], bands[i][2], bands[i][3]);
		cairo_fill(cr);
		cairo_restore(cr);
	}

	// The mark: a rounded square holding angle brackets, the sign of source code.
	double x = kWidth / 2.0 - 30, y = 38, s = 60, rad = 12;
	cairo_new_sub_path(cr);
	cairo_arc(cr, x + s - rad, y + rad, rad, -M_PI / 2, 0);
	cairo_arc(cr, x + s - rad, y + s - rad, rad, 0, M_PI / 2);
	cairo_arc(cr, x + rad, y + s - rad, rad, M_PI / 2, M_PI);
	cairo_arc(cr, x + rad, y + rad, rad, M_PI, 3 * M_PI / 2);
	cairo_close_path(cr);
	cairo_pattern_t* mark = cairo_pattern_create_linear(x, y, x + s, y + s);
	cairo_pattern_add_color_stop_rgb(mark, 0, 1.0, 0.72, 0.25);
	cairo_pattern_add_color_stop_rgb(mark, 1, 0.91, 0.36, 0.18);
	cairo_set_source(cr, mark);
	cairo_fill(cr);
	cairo_pattern_destroy(mark);

	cairo_set_line_width(cr, 5);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
	cairo_set_source_rgb(cr, 0.07, 0.10, 0.20);
	cairo_move_to(cr, x + 22, y + 18);
	cairo_line_to(cr, x + 11, y + 30);
	cairo_line_to(cr, x + 22, y + 42);
	cairo_move_to(cr, x + 38, y + 18);
	cairo_line_to(cr, x + 49, y + 30);
	cairo_line_to(cr, x + 38, y + 42);
	cairo_stroke(cr);
	cairo_set_line_width(cr, 4);
	cairo_move_to(cr, x + 33, y + 15);
	cairo_line_to(cr, x + 27, y + 45);
	cairo_stroke(cr);

	Text(cr, "DejaVu Sans Bold 34", "Kelm", 112, 1, 1, 1, 1, 1.5);
	Text(cr, "DejaVu Sans 13", "Development Studio", 156, 0.80, 0.88, 1.0, 1, 0.6);

	// A thin rule under the name.
	cairo_set_line_width(cr, 1);
	cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
	cairo_move_to(cr, 56, 184.5);
	cairo_line_to(cr, kWidth - 56, 184.5);
	cairo_stroke(cr);

	Text(cr, "DejaVu Sans 9", "V.0.0.2 Pre RC2", 192, 1.0, 0.78, 0.42, 1, 0.4);
	Text(cr, "DejaVu Sans 7", "Copyright \u00a9 2026", 266, 0.70, 0.76, 0.88, 0.8);
	Text(cr, "DejaVu Sans 7", "The Kelm Development Studio authors", 277, 0.70, 0.76, 0.88, 0.8);
}

int main(int argc, char** argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: gen-splash OUTPUT.jpg [PREVIEW.png]\n");
		return 2;
	}

	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
	cairo_t* cr = cairo_create(surface);
	Draw(cr);
	cairo_destroy(cr);
	cairo_surface_flush(surface);

	if (argc > 2 && cairo_surface_write_to_png(surface, argv[2]) != CAIRO_STATUS_SUCCESS) {
		fprintf(stderr, "gen-splash: cannot write %s\n", argv[2]);
		return 1;
	}

	// Cairo's RGB24 is a native-endian 32-bit word per pixel: B, G, R, X in memory here.
	tjhandle jpeg = tjInitCompress();
	unsigned char* out = NULL;
	unsigned long outSize = 0;
	int status = tjCompress2(jpeg, cairo_image_surface_get_data(surface), kWidth,
	                         cairo_image_surface_get_stride(surface), kHeight, TJPF_BGRX, &out,
	                         &outSize, TJSAMP_444, 92, TJFLAG_ACCURATEDCT);
	if (status != 0) {
		fprintf(stderr, "gen-splash: %s\n", tjGetErrorStr2(jpeg));
		return 1;
	}

	FILE* file = fopen(argv[1], "wb");
	if (file == NULL || fwrite(out, 1, outSize, file) != outSize || fclose(file) != 0) {
		fprintf(stderr, "gen-splash: cannot write %s\n", argv[1]);
		return 1;
	}
	tjFree(out);
	tjDestroy(jpeg);
	cairo_surface_destroy(surface);
	return 0;
}
