// The Pango side of BFont: one immutable FontEntry per (family, style, size), shared by
// every BFont and every thread, and the per-thread Pango context that shapes text.
#ifndef _FONT_ENTRY_H
#define _FONT_ENTRY_H

#include <Font.h>

#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace BPrivate {

struct FontFaceInfo {
	std::string name;
	uint16 face;
	PangoFontDescription* description;
};

struct FontFamilyInfo {
	std::string name;
	bool fixed;
	std::vector<FontFaceInfo> faces;
	int32 RegularFace() const;
	int32 FindFace(const char* style) const;
	int32 FindFace(uint16 face) const;
};

// The installed families, sorted by name (read once; Reload reads them again).
class FontFamilies {
public:
	static const std::vector<FontFamilyInfo>& List();
	static const FontFamilyInfo* Find(const char* family, int32* index = nullptr);
	static void Reload();
};

struct PlainGlyphs;

// Makes the font map, which reads the font configuration on a thread of its own.
void start_fonts();

// Family and style of the three system fonts (1 plain, 2 bold, 3 fixed).
void system_font(int which, const char** family, const char** style);

class FontEntry {
public:
	static FontEntry* Get(const char* family, const char* style, float size);

	const PangoFontDescription* Description() const { return fDescription; }
	float Size() const { return fSize; }
	bool IsFixed() const { return fFixed; }
	uint16 Face() const { return fFace; }
	void GetHeight(font_height* height) const;
	// How far the ink of printable ASCII, as drawn, reaches above and below the baseline.
	void GetInkExtent(float* above, float* below) const;

	float StringWidth(const char* string, int32 length) const;
	// The width from shaping the whole run (what StringWidth falls back to).
	float MeasureWithLayout(const char* string, int32 length) const;

	// The run shaped on the calling thread (cached per thread); the layout belongs to
	// the thread and stays valid until its next call. Callers must not change it.
	PangoLayout* Layout(const char* string, int32 length) const;
	// Draws with the baseline's left end at (x, baseline), cairo device units, in the
	// cairo context's current source.
	void Draw(cairo_t* cairo, const char* string, int32 length, double x,
		double baseline) const;
	// The two ways Draw takes: printable ASCII in a font whose glyphs and advances this
	// thread knows is drawn from that table (false: not such a string, font or surface),
	// anything else shaped by Pango. Both put every glyph in the same place.
	bool DrawPlain(cairo_t* cairo, const char* string, int32 length, double x,
		double baseline) const;
	void DrawShaped(cairo_t* cairo, const char* string, int32 length, double x,
		double baseline) const;

private:
	FontEntry() = default;
	void _Init(const char* family, const char* style, float size);
	const PlainGlyphs& _PlainGlyphs() const;

	PangoFontDescription* fDescription = nullptr;
	float fSize = 0;
	bool fFixed = false;
	uint16 fFace = 0;
	font_height fHeight = {0, 0, 0};
	float fInkAbove = 0;
	float fInkBelow = 0;
	// Advances of printable ASCII; negative when a character must go through Pango.
	float fAdvance[128];
};

} // namespace BPrivate

#endif // _FONT_ENTRY_H
