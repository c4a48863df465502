// BFont: a typeface (family and style) at a size, measured and drawn through Pango at
// 72 dpi, so that a 12-point font is 12 pixels per em.
#ifndef _FONT_H
#define _FONT_H

#include <InterfaceDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <atomic>

#define B_FONT_FAMILY_LENGTH 63
#define B_FONT_STYLE_LENGTH 63
typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
typedef char font_style[B_FONT_STYLE_LENGTH + 1];

// Character spacing.
enum {
	B_CHAR_SPACING = 0,
	B_STRING_SPACING = 1,
	B_BITMAP_SPACING = 2,
	B_FIXED_SPACING = 3
};

typedef enum {
	B_UNICODE_UTF8 = 0,
	B_ISO_8859_1 = 1,
	B_ISO_8859_2 = 2,
	B_ISO_8859_3 = 3,
	B_ISO_8859_4 = 4,
	B_ISO_8859_5 = 5,
	B_ISO_8859_6 = 6,
	B_ISO_8859_7 = 7,
	B_ISO_8859_8 = 8,
	B_ISO_8859_9 = 9,
	B_ISO_8859_10 = 10,
	B_MACINTOSH_ROMAN = 11
} font_encoding;

// Masks of the properties SetFont() and SetFontAndColor() apply.
enum {
	B_FONT_FAMILY_AND_STYLE = 0x00000001,
	B_FONT_SIZE = 0x00000002,
	B_FONT_SHEAR = 0x00000004,
	B_FONT_ROTATION = 0x00000008,
	B_FONT_SPACING = 0x00000010,
	B_FONT_ENCODING = 0x00000020,
	B_FONT_FACE = 0x00000040,
	B_FONT_FLAGS = 0x00000080,
	B_FONT_FALSE_BOLD_WIDTH = 0x00000100,
	B_FONT_ALL = 0x000001ff
};

// Font flags.
enum {
	B_DISABLE_ANTIALIASING = 0x00000001,
	B_FORCE_ANTIALIASING = 0x00000002
};

// Truncation modes.
enum {
	B_TRUNCATE_END = 0,
	B_TRUNCATE_BEGINNING = 1,
	B_TRUNCATE_MIDDLE = 2,
	B_TRUNCATE_SMART = 3
};

// Faces (SetFace); several may be combined.
enum {
	B_ITALIC_FACE = 0x0001,
	B_UNDERSCORE_FACE = 0x0002,
	B_NEGATIVE_FACE = 0x0004,
	B_OUTLINED_FACE = 0x0008,
	B_STRIKEOUT_FACE = 0x0010,
	B_BOLD_FACE = 0x0020,
	B_REGULAR_FACE = 0x0040,
	B_CONDENSED_FACE = 0x0080,
	B_LIGHT_FACE = 0x0100,
	B_HEAVY_FACE = 0x0200
};

// Family and style flags (get_font_family, get_font_style).
enum {
	B_IS_FIXED = 0x0001,
	B_HAS_TUNED_FONT = 0x0002,
	B_PRIVATE_FONT_IS_FULL_AND_HALF_FIXED = 0x0004
};

enum font_direction {
	B_FONT_LEFT_TO_RIGHT = 0,
	B_FONT_RIGHT_TO_LEFT = 1
};

enum font_metric_mode {
	B_SCREEN_METRIC = 0,
	B_PRINTING_METRIC = 1
};

enum font_file_format {
	B_TRUETYPE_WINDOWS = 0,
	B_POSTSCRIPT_TYPE1_WINDOWS = 1
};

struct font_height {
	float ascent;
	float descent;
	float leading;
};

struct escapement_delta {
	float nonspace;
	float space;
};

struct edge_info {
	float left;
	float right;
};

class BString;

namespace BPrivate {
class FontEntry;
}

class BFont {
public:
	// A default font is a copy of be_plain_font.
	BFont();
	BFont(const BFont& font);
	BFont(const BFont* font);
	~BFont();

	BFont& operator=(const BFont& font);
	bool operator==(const BFont& font) const;
	bool operator!=(const BFont& font) const;

	// B_OK, or B_NAME_NOT_FOUND (font unchanged) when the family is not installed. A
	// NULL family keeps the current one; a NULL or unknown style picks the family's
	// regular style.
	status_t SetFamilyAndStyle(const font_family family, const font_style style);
	void SetFamilyAndStyle(uint32 code);
	status_t SetFamilyAndFace(const font_family family, uint16 face);

	void SetSize(float size);
	void SetShear(float shear);
	void SetRotation(float rotation);
	void SetFalseBoldWidth(float width);
	void SetSpacing(uint8 spacing);
	void SetEncoding(uint8 encoding);
	// Picks the family's style that matches the bold and italic bits of `face`.
	void SetFace(uint16 face);
	void SetFlags(uint32 flags);

	void GetFamilyAndStyle(font_family* family, font_style* style) const;
	uint32 FamilyAndStyle() const;
	float Size() const;
	float Shear() const;
	float Rotation() const;
	float FalseBoldWidth() const;
	uint8 Spacing() const;
	uint8 Encoding() const;
	uint16 Face() const;
	uint32 Flags() const;
	font_direction Direction() const;
	bool IsFixed() const;
	bool IsFullAndHalfFixed() const;
	BRect BoundingBox() const;
	font_file_format FileFormat() const;
	int32 CountTuned() const;

	// Width in pixels of the first `length` bytes of UTF-8 `string` (the whole string
	// without a length), as DrawString advances the pen.
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void GetStringWidths(const char* stringArray[], const int32 lengthArray[],
		int32 numStrings, float widthArray[]) const;

	// Shortens a string that is wider than `width` to fit, putting an ellipsis where
	// text was taken out (B_TRUNCATE_END, _BEGINNING, _MIDDLE, _SMART).
	void TruncateString(BString* inOut, uint32 mode, float width) const;
	void GetTruncatedStrings(const char* stringArray[], int32 numStrings, uint32 mode,
		float width, BString resultArray[]) const;
	void GetTruncatedStrings(const char* stringArray[], int32 numStrings, uint32 mode,
		float width, char* resultArray[]) const;

	// Ascent and descent of the typeface design (unhinted), and the extra line gap.
	void GetHeight(font_height* height) const;

	// Escapements of each character in em units.
	void GetEscapements(const char charArray[], int32 numChars, float escapementArray[]) const;
	void GetEscapements(const char charArray[], int32 numChars, escapement_delta* delta,
		float escapementArray[]) const;

	bool IsValid() const;
	void PrintToStream() const;

	// Internal: the shared, cached Pango resources of this font.
	BPrivate::FontEntry* Entry() const;

private:
	// The system fonts, constant-initialised so that they exist before any other
	// static object of the process can copy them.
	constexpr BFont(uint8 systemFont, float size)
		:
		fFamily{},
		fStyle{},
		fSize(size),
		fShear(90.0f),
		fRotation(0.0f),
		fFalseBoldWidth(0.0f),
		fSpacing(B_BITMAP_SPACING),
		fEncoding(B_UNICODE_UTF8),
		fFace(0),
		fFlags(0),
		fSystem(systemFont),
		fEntry(nullptr)
	{
	}

public:
	// Internal: storage of be_plain_font, be_bold_font and be_fixed_font.
	static BFont sSystemFonts[3];

private:
	void _Changed();
	const char* _Family() const;
	const char* _Style() const;

	font_family fFamily;
	font_style fStyle;
	float fSize;
	float fShear;
	float fRotation;
	float fFalseBoldWidth;
	uint8 fSpacing;
	uint8 fEncoding;
	uint16 fFace;
	uint32 fFlags;
	// Which system font this still is (0 none, 1 plain, 2 bold, 3 fixed): the family
	// and style of system fonts are settled on first use, not at load time.
	uint8 fSystem;
	mutable std::atomic<BPrivate::FontEntry*> fEntry;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;

int32 count_font_families();
status_t get_font_family(int32 index, font_family* family, uint32* flags = NULL);
int32 count_font_styles(font_family family);
status_t get_font_style(font_family family, int32 index, font_style* style,
	uint32* flags = NULL);
status_t get_font_style(font_family family, int32 index, font_style* style, uint16* face,
	uint32* flags = NULL);
// The family list is read once; this reads it again (after fonts were installed).
bool update_font_families(bool checkOnly);

#endif // _FONT_H
