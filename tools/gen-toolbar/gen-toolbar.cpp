// Draws the toolbar pictures, 16 x 16 with alpha, one PNG per picture:
//   gen-toolbar OUTPUT-FOLDER [PREVIEW.png]
// The preview puts all sixteen side by side, enlarged eight times, on the toolbar's grey.
// One style throughout: a dark one-pixel outline, flat fills with a light top edge, and the
// same few colours. Outlines sit on half-pixel coordinates so that they stay crisp.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <cairo.h>

#include <string>

namespace {

struct Color
{
	double r, g, b;
};

const Color kOutline = {0.22, 0.24, 0.27};
const Color kPaper = {1.0, 1.0, 1.0};
const Color kPaperShade = {0.86, 0.88, 0.91};
const Color kBlue = {0.22, 0.48, 0.80};
const Color kBlueLight = {0.55, 0.74, 0.95};
const Color kYellow = {0.96, 0.78, 0.30};
const Color kYellowDark = {0.80, 0.58, 0.16};
const Color kRed = {0.84, 0.22, 0.20};
const Color kGreen = {0.27, 0.66, 0.29};
const Color kGrey = {0.62, 0.64, 0.68};
const Color kGreyLight = {0.84, 0.85, 0.87};
const Color kBrown = {0.62, 0.42, 0.24};
const Color kOrange = {0.95, 0.55, 0.16};
const Color kText = {0.55, 0.60, 0.68};

void Set(cairo_t* cr, const Color& c, double alpha = 1.0)
{
	cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Fills the current path with `fill`, then strokes it with the outline colour.
void FillStroke(cairo_t* cr, const Color& fill, const Color& line = kOutline)
{
	Set(cr, fill);
	cairo_fill_preserve(cr);
	Set(cr, line);
	cairo_set_line_width(cr, 1);
	cairo_stroke(cr);
}

void Rect(cairo_t* cr, double x, double y, double w, double h)
{
	cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
}

void Line(cairo_t* cr, double x1, double y1, double x2, double y2, const Color& c, double width = 1)
{
	Set(cr, c);
	cairo_set_line_width(cr, width);
	cairo_move_to(cr, x1, y1);
	cairo_line_to(cr, x2, y2);
	cairo_stroke(cr);
}

// A sheet with a folded top-right corner covering pixels x..x+w-1, y..y+h-1.
void Sheet(cairo_t* cr, double x, double y, double w, double h, bool lines = true)
{
	double l = x + 0.5, t = y + 0.5, r = x + w - 0.5, b = y + h - 0.5, f = 4;
	cairo_move_to(cr, l, t);
	cairo_line_to(cr, r - f, t);
	cairo_line_to(cr, r, t + f);
	cairo_line_to(cr, r, b);
	cairo_line_to(cr, l, b);
	cairo_close_path(cr);
	FillStroke(cr, kPaper);
	// The fold.
	cairo_move_to(cr, r - f, t);
	cairo_line_to(cr, r - f, t + f);
	cairo_line_to(cr, r, t + f);
	FillStroke(cr, kPaperShade);
	if (lines) {
		for (double ly = y + 6.5; ly < y + h - 2; ly += 2)
			Line(cr, x + 2, ly, x + w - 2 - (ly < y + 7 ? 2 : 0), ly, kText);
	}
}

void Circle(cairo_t* cr, double cx, double cy, double radius, const Color& fill)
{
	cairo_new_sub_path(cr);
	cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
	FillStroke(cr, fill);
}

void Glyph(cairo_t* cr, const char* text, double cx, double baseline, double size)
{
	cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
	cairo_set_font_size(cr, size);
	cairo_text_extents_t extents;
	cairo_text_extents(cr, text, &extents);
	cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, baseline);
	Set(cr, kPaper);
	cairo_show_text(cr, text);
}

void Magnifier(cairo_t* cr, double cx, double cy, double radius)
{
	Line(cr, cx + radius * 0.7, cy + radius * 0.7, cx + radius + 3.5, cy + radius + 3.5, kOutline,
	     2.5);
	cairo_new_sub_path(cr);
	cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
	Set(cr, kBlueLight, 0.85);
	cairo_fill_preserve(cr);
	Set(cr, kOutline);
	cairo_set_line_width(cr, 1.5);
	cairo_stroke(cr);
}

void DrawNew(cairo_t* cr)
{
	Sheet(cr, 2, 1, 11, 14);
	// A green plus over the lower right corner.
	Set(cr, kOutline);
	cairo_rectangle(cr, 10, 8, 6, 8);
	cairo_rectangle(cr, 9, 9, 8, 6);
	cairo_fill(cr);
	Set(cr, kGreen);
	cairo_rectangle(cr, 12, 9, 2, 6);
	cairo_rectangle(cr, 10, 11, 6, 2);
	cairo_fill(cr);
	Set(cr, kPaper);
	cairo_rectangle(cr, 12, 11, 2, 2);
	cairo_fill(cr);
	Set(cr, kGreen);
	cairo_rectangle(cr, 12, 11, 2, 2);
	cairo_fill(cr);
}

void DrawOpen(cairo_t* cr)
{
	// Back of the folder with its tab.
	cairo_move_to(cr, 1.5, 13.5);
	cairo_line_to(cr, 1.5, 3.5);
	cairo_line_to(cr, 5.5, 3.5);
	cairo_line_to(cr, 6.5, 4.5);
	cairo_line_to(cr, 12.5, 4.5);
	cairo_line_to(cr, 12.5, 13.5);
	cairo_close_path(cr);
	FillStroke(cr, kYellowDark);
	// A sheet peeking out.
	Rect(cr, 3, 6, 8, 5);
	FillStroke(cr, kPaper);
	// The front flap, tilted open.
	cairo_move_to(cr, 1.5, 13.5);
	cairo_line_to(cr, 4.5, 8.5);
	cairo_line_to(cr, 15.5, 8.5);
	cairo_line_to(cr, 12.5, 13.5);
	cairo_close_path(cr);
	FillStroke(cr, kYellow);
}

void DrawSave(cairo_t* cr)
{
	// A disk: blue body with a cut corner, white label, grey shutter.
	cairo_move_to(cr, 1.5, 1.5);
	cairo_line_to(cr, 12.5, 1.5);
	cairo_line_to(cr, 14.5, 3.5);
	cairo_line_to(cr, 14.5, 14.5);
	cairo_line_to(cr, 1.5, 14.5);
	cairo_close_path(cr);
	FillStroke(cr, kBlue);
	Rect(cr, 4, 1, 8, 6);
	FillStroke(cr, kPaper);
	Line(cr, 5, 3.5, 11, 3.5, kText);
	Rect(cr, 4, 9, 8, 6);
	FillStroke(cr, kGreyLight);
	Set(cr, kOutline);
	cairo_rectangle(cr, 9, 10, 2, 3);
	cairo_fill(cr);
}

void DrawClose(cairo_t* cr)
{
	Circle(cr, 8, 8, 6.5, kRed);
	Line(cr, 5, 5, 11, 11, kPaper, 2);
	Line(cr, 11, 5, 5, 11, kPaper, 2);
}

void DrawPrint(cairo_t* cr)
{
	// Paper going in at the top, the printer body, and the printed sheet coming out.
	Rect(cr, 4, 1, 8, 6);
	FillStroke(cr, kPaper);
	Rect(cr, 1, 6, 14, 6);
	FillStroke(cr, kGrey);
	Line(cr, 2, 7.5, 14, 7.5, kGreyLight);
	Set(cr, kGreen);
	cairo_rectangle(cr, 12, 8, 2, 1);
	cairo_fill(cr);
	Rect(cr, 4, 10, 8, 6);
	FillStroke(cr, kPaper);
	Line(cr, 5, 12.5, 11, 12.5, kText);
	Line(cr, 5, 14.5, 9, 14.5, kText);
}

void DrawPrintPreview(cairo_t* cr)
{
	Sheet(cr, 1, 1, 11, 14);
	Magnifier(cr, 9.5, 9.5, 3.5);
}

void DrawCut(cairo_t* cr)
{
	// Two blades crossing over the pivot, and the two handle rings below.
	Line(cr, 4.5, 0.5, 10.5, 10.5, kOutline, 2.5);
	Line(cr, 11.5, 0.5, 5.5, 10.5, kOutline, 2.5);
	Line(cr, 4.9, 1.6, 10, 10, kGreyLight, 0.9);
	Line(cr, 11.1, 1.6, 6, 10, kGreyLight, 0.9);
	cairo_new_sub_path(cr);
	cairo_arc(cr, 4.5, 12.5, 2.5, 0, 2 * M_PI);
	Set(cr, kRed);
	cairo_set_line_width(cr, 2);
	cairo_stroke(cr);
	cairo_new_sub_path(cr);
	cairo_arc(cr, 11.5, 12.5, 2.5, 0, 2 * M_PI);
	cairo_stroke(cr);
	Set(cr, kOutline);
	cairo_rectangle(cr, 7.5, 6.5, 1, 1);
	cairo_fill(cr);
}

void DrawCopy(cairo_t* cr)
{
	Sheet(cr, 1, 1, 9, 11, false);
	Line(cr, 3, 6.5, 8, 6.5, kText);
	Line(cr, 3, 8.5, 8, 8.5, kText);
	Sheet(cr, 6, 4, 9, 11, false);
	Line(cr, 8, 9.5, 13, 9.5, kText);
	Line(cr, 8, 11.5, 13, 11.5, kText);
	Line(cr, 8, 13.5, 11, 13.5, kText);
}

void DrawPaste(cairo_t* cr)
{
	// Clipboard with its clip, and a sheet on it.
	Rect(cr, 1, 2, 12, 14);
	FillStroke(cr, kBrown);
	Rect(cr, 4, 1, 6, 3);
	FillStroke(cr, kGreyLight);
	Sheet(cr, 6, 5, 9, 11, false);
	Line(cr, 8, 10.5, 13, 10.5, kText);
	Line(cr, 8, 12.5, 13, 12.5, kText);
}

void DrawUndo(cairo_t* cr)
{
	// A thick blue band from the arrow head at the top left, round the right and back to
	// the bottom left: outline first, then the band inside it.
	for (int pass = 0; pass < 2; pass++) {
		cairo_new_path(cr);
		cairo_move_to(cr, 6, 5);
		cairo_line_to(cr, 9, 5);
		cairo_arc(cr, 9, 9.5, 4.5, -M_PI / 2, M_PI / 2);
		cairo_line_to(cr, 4, 14);
		cairo_set_line_width(cr, pass == 0 ? 4 : 2);
		cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
		Set(cr, pass == 0 ? kOutline : kBlue);
		cairo_stroke(cr);
	}
	cairo_move_to(cr, 0.5, 5);
	cairo_line_to(cr, 6.5, 0.5);
	cairo_line_to(cr, 6.5, 9.5);
	cairo_close_path(cr);
	FillStroke(cr, kBlue);
}

void Gear(cairo_t* cr, double cx, double cy, double outer, double inner, const Color& fill)
{
	const int teeth = 8;
	for (int i = 0; i < teeth * 2; i++) {
		double a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
		double radius = i % 2 == 0 ? outer : inner;
		if (i == 0)
			cairo_move_to(cr, cx + radius * cos(a0), cy + radius * sin(a0));
		else
			cairo_line_to(cr, cx + radius * cos(a0), cy + radius * sin(a0));
		cairo_line_to(cr, cx + radius * cos(a1), cy + radius * sin(a1));
	}
	cairo_close_path(cr);
	FillStroke(cr, fill);
	Circle(cr, cx, cy, inner * 0.42, kPaper);
}

void DrawMake(cairo_t* cr)
{
	// A hammer striking down to the right: wooden handle, steel head.
	cairo_save(cr);
	cairo_translate(cr, 8, 8);
	cairo_rotate(cr, -M_PI / 4);
	Rect(cr, -1.5, -3, 3, 11);
	FillStroke(cr, kBrown);
	Rect(cr, -6, -7, 12, 5);
	FillStroke(cr, kGrey);
	Line(cr, -5, -5.5, 5, -5.5, kGreyLight);
	cairo_restore(cr);
	// Sparks where it strikes.
	Line(cr, 13, 12, 15, 11, kOrange, 1.5);
	Line(cr, 12, 14, 14.5, 15, kOrange, 1.5);
}

void DrawHelp(cairo_t* cr)
{
	Circle(cr, 8, 8, 6.5, kBlue);
	Glyph(cr, "?", 8, 12.5, 11);
}

void DrawAbout(cairo_t* cr)
{
	Circle(cr, 8, 8, 6.5, kBlue);
	Set(cr, kPaper);
	cairo_rectangle(cr, 7, 4, 2, 2);
	cairo_rectangle(cr, 7, 7, 2, 5);
	cairo_fill(cr);
}

void DrawOptions(cairo_t* cr)
{
	// Three sliders, each with its knob at another place.
	const double knobs[3] = {10, 5, 8};
	for (int i = 0; i < 3; i++) {
		double y = 3 + i * 5;
		Line(cr, 1, y + 0.5, 15, y + 0.5, kOutline, 1);
		Rect(cr, knobs[i] - 2, y - 2, 4, 5);
		FillStroke(cr, i == 1 ? kOrange : kBlueLight);
	}
}

void DrawSettings(cairo_t* cr)
{
	Gear(cr, 8, 8, 7.5, 5.5, kGrey);
}

void DrawSearch(cairo_t* cr)
{
	Magnifier(cr, 6.5, 6.5, 4.5);
}

struct Picture
{
	const char* name;
	void (*draw)(cairo_t*);
};

const Picture kPictures[] = {
    {"New", DrawNew},           {"Open", DrawOpen},
    {"SaveButton", DrawSave},   {"Close", DrawClose},
    {"Print", DrawPrint},       {"Print_Preview", DrawPrintPreview},
    {"Cut", DrawCut},           {"Copy", DrawCopy},
    {"Paste", DrawPaste},       {"Undo", DrawUndo},
    {"Make", DrawMake},         {"HelpButton", DrawHelp},
    {"AboutButton", DrawAbout}, {"OptionsButton", DrawOptions},
    {"Settings", DrawSettings}, {"Search", DrawSearch},
};
const int kPictureCount = sizeof(kPictures) / sizeof(kPictures[0]);

} // namespace

int main(int argc, char** argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: %s OUTPUT-FOLDER [PREVIEW.png]\n", argv[0]);
		return 2;
	}
	const int scale = 8, cell = 16 * scale + 16;
	cairo_surface_t* preview = NULL;
	cairo_t* sheet = NULL;
	if (argc > 2) {
		preview = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell * 8, cell * 2);
		sheet = cairo_create(preview);
		cairo_set_source_rgb(sheet, 216 / 255.0, 216 / 255.0, 216 / 255.0);
		cairo_paint(sheet);
	}

	for (int i = 0; i < kPictureCount; i++) {
		cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
		cairo_t* cr = cairo_create(surface);
		cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
		kPictures[i].draw(cr);
		cairo_destroy(cr);
		cairo_surface_flush(surface);

		std::string path = std::string(argv[1]) + "/" + kPictures[i].name + ".png";
		if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
			fprintf(stderr, "cannot write %s\n", path.c_str());
			return 1;
		}
		if (sheet != NULL) {
			cairo_save(sheet);
			cairo_translate(sheet, (i % 8) * cell + 8, (i / 8) * cell + 8);
			cairo_scale(sheet, scale, scale);
			cairo_set_source_surface(sheet, surface, 0, 0);
			cairo_pattern_set_filter(cairo_get_source(sheet), CAIRO_FILTER_NEAREST);
			cairo_paint(sheet);
			cairo_restore(sheet);
		}
		cairo_surface_destroy(surface);
	}
	if (sheet != NULL) {
		cairo_destroy(sheet);
		if (cairo_surface_write_to_png(preview, argv[2]) != CAIRO_STATUS_SUCCESS) {
			fprintf(stderr, "cannot write %s\n", argv[2]);
			return 1;
		}
		cairo_surface_destroy(preview);
	}
	return 0;
}
