// BFont through Pango: system fonts, widths, heights, families, and use from threads.
#include <Font.h>
#include <String.h>

#include <gtest/gtest.h>

#include <interface/FontEntry.h>

#include <string.h>
#include <string>
#include <thread>
#include <vector>

TEST(FontMetrics, SystemFontsHaveTheOriginalSizesAndMetrics)
{
	// Fixed layouts are measured in the original platform's system fonts: Helvetica at 10
	// and bold at 12, Courier at 12. Widths from the typefaces' own advance tables, which
	// hinting may round by a pixel or two across the string.
	const char* text = "Hello, World";
	struct Case {
		const BFont* font;
		float size;
		bool bold;
		bool fixed;
		float width; // of text
	} cases[] = {
		{be_plain_font, 10, false, false, 54.45f},
		{be_bold_font, 12, true, false, 70.0f},
		{be_fixed_font, 12, false, true, 86.4f},
	};
	for (const Case& c : cases) {
		font_family family;
		font_style style;
		c.font->GetFamilyAndStyle(&family, &style);
		SCOPED_TRACE(std::string(family) + " " + style);
		EXPECT_EQ(c.font->Size(), c.size);
		EXPECT_EQ(c.font->IsFixed(), c.fixed);
		EXPECT_EQ((c.font->Face() & B_BOLD_FACE) != 0, c.bold);
		EXPECT_NEAR(c.font->StringWidth(text), c.width, 0.04 * c.width);
	}
	EXPECT_EQ(be_plain_font->Face(), B_REGULAR_FACE);
	// A default font is the plain font.
	EXPECT_EQ(BFont(), *be_plain_font);
}

TEST(FontMetrics, HeightIsTheDesignMetrics)
{
	font_height height;
	be_plain_font->GetHeight(&height);
	// A Helvetica-metric face: ascent about 0.905 em, descent 0.212 em, unhinted.
	EXPECT_NEAR(height.ascent, 9.05, 0.3);
	EXPECT_NEAR(height.descent, 2.12, 0.3);
	EXPECT_GE(height.leading, 0);
	EXPECT_LT(height.leading, 3);

	BFont large(be_plain_font);
	large.SetSize(20);
	font_height twice;
	large.GetHeight(&twice);
	EXPECT_NEAR(twice.ascent, 2 * height.ascent, 0.05);
	EXPECT_NEAR(twice.descent, 2 * height.descent, 0.05);
}

TEST(FontMetrics, StringWidthMatchesShapingTheWholeString)
{
	const char* strings[] = {
		"Hello, World",
		"AVAWAYToTa fi fl ffi", // kerning pairs and ligatures of other systems
		"    for (int i = 0; i < count; i++) { total += values[i]; }",
		"~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./",
	};
	const BFont* fonts[] = {be_plain_font, be_bold_font, be_fixed_font};
	for (const BFont* font : fonts) {
		BPrivate::FontEntry* entry = font->Entry();
		for (const char* s : strings) {
			SCOPED_TRACE(s);
			EXPECT_FLOAT_EQ(font->StringWidth(s), entry->MeasureWithLayout(s, strlen(s)));
		}
	}
}

TEST(FontMetrics, StringWidthAddsUpAndHonoursLength)
{
	const BFont& font = *be_plain_font;
	EXPECT_FLOAT_EQ(font.StringWidth("abc") + font.StringWidth("def"), font.StringWidth("abcdef"));
	EXPECT_FLOAT_EQ(font.StringWidth("abcdef", 3), font.StringWidth("abc"));
	EXPECT_FLOAT_EQ(font.StringWidth("ab", 10), font.StringWidth("ab"));
	EXPECT_EQ(font.StringWidth(""), 0);
	EXPECT_EQ(font.StringWidth(nullptr), 0);
	EXPECT_EQ(font.StringWidth("abc", -1), 0);
	// Non-ASCII text is measured by Pango.
	EXPECT_GT(font.StringWidth("Gr\xC3\xB6\xC3\x9F" "e"), font.StringWidth("Gre"));

	const char* strings[] = {"M", "Hello", "x"};
	const int32 lengths[] = {1, 5, 1};
	float widths[3];
	font.GetStringWidths(strings, lengths, 3, widths);
	for (int i = 0; i < 3; i++)
		EXPECT_FLOAT_EQ(widths[i], font.StringWidth(strings[i]));
}

TEST(FontMetrics, WidthScalesWithSize)
{
	const char* text = "The quick brown fox jumps over the lazy dog";
	float previous = 0;
	for (float size : {9.0f, 12.0f, 18.0f, 24.0f, 48.0f}) {
		BFont font(be_plain_font);
		font.SetSize(size);
		float width = font.StringWidth(text);
		EXPECT_GT(width, previous);
		// Proportional up to the rounding of hinted advances (half a pixel a letter).
		float perPoint = be_plain_font->StringWidth(text) / be_plain_font->Size();
		EXPECT_NEAR(width / size, perPoint, 0.06 * perPoint);
		previous = width;
	}
}

TEST(FontMetrics, FixedFontHasOneAdvance)
{
	float m = be_fixed_font->StringWidth("M");
	EXPECT_EQ(m, 7.0f) << "a Courier-metric face at 12 has 7-pixel cells";
	EXPECT_FLOAT_EQ(be_fixed_font->StringWidth("il.W"), 4 * m);
}

TEST(FontMetrics, FamiliesAndStylesComeFromPango)
{
	int32 count = count_font_families();
	ASSERT_GT(count, 0);
	bool sawSans = false, sawMono = false;
	font_family previous = "";
	for (int32 i = 0; i < count; i++) {
		font_family family;
		uint32 flags = 0;
		ASSERT_EQ(get_font_family(i, &family, &flags), B_OK);
		EXPECT_LE(strcasecmp(previous, family), 0) << "sorted by name";
		strcpy(previous, family);
		if (strcmp(family, "DejaVu Sans") == 0) {
			sawSans = true;
			EXPECT_EQ(flags & B_IS_FIXED, 0u);
			int32 styles = count_font_styles(family);
			bool sawBold = false;
			for (int32 j = 0; j < styles; j++) {
				font_style style;
				ASSERT_EQ(get_font_style(family, j, &style), B_OK);
				sawBold |= strcmp(style, "Bold") == 0;
			}
			EXPECT_TRUE(sawBold);
		}
		if (strcmp(family, "DejaVu Sans Mono") == 0) {
			sawMono = true;
			EXPECT_NE(flags & B_IS_FIXED, 0u);
		}
	}
	EXPECT_TRUE(sawSans);
	EXPECT_TRUE(sawMono);
	font_family family;
	EXPECT_EQ(get_font_family(count, &family), B_BAD_INDEX);
	EXPECT_EQ(get_font_family(-1, &family), B_BAD_INDEX);
}

TEST(FontMetrics, SetFamilyAndStyle)
{
	BFont font;
	EXPECT_EQ(font.SetFamilyAndStyle("DejaVu Sans Mono", nullptr), B_OK);
	font_family family;
	font_style style;
	font.GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(family, "DejaVu Sans Mono");
	EXPECT_STREQ(style, "Book");
	EXPECT_TRUE(font.IsFixed());

	EXPECT_EQ(font.SetFamilyAndStyle("No Such Family 42", "Bold"), B_NAME_NOT_FOUND);
	font.GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(family, "DejaVu Sans Mono") << "unchanged after a failure";

	EXPECT_EQ(font.SetFamilyAndStyle(nullptr, "Bold"), B_OK);
	font.GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(style, "Bold");
	EXPECT_GT(font.StringWidth("MMMM"), 0);

	font.SetFace(B_REGULAR_FACE);
	font.GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(style, "Book");
	font.SetFace(B_BOLD_FACE);
	EXPECT_TRUE(font.Face() & B_BOLD_FACE);

	BFont coded;
	coded.SetFamilyAndStyle(font.FamilyAndStyle());
	EXPECT_EQ(coded, font);
}

TEST(FontMetrics, CopiesAreIndependent)
{
	BFont a(be_plain_font);
	BFont b(a);
	b.SetSize(20);
	EXPECT_EQ(a.Size(), be_plain_font->Size());
	EXPECT_NE(a, b);
	EXPECT_GT(b.StringWidth("Hello"), a.StringWidth("Hello"));
	a = b;
	EXPECT_EQ(a, b);
}

TEST(FontMetrics, MeasuringFromManyThreadsAgrees)
{
	const char* texts[] = {"int main(void)", "Gr\xC3\xB6\xC3\x9F" "e", "Kelm", "xyz 123"};
	std::vector<float> expected;
	for (const char* t : texts)
		expected.push_back(be_fixed_font->StringWidth(t) + be_bold_font->StringWidth(t));

	std::vector<std::thread> threads;
	std::vector<int> mismatches(8, 0);
	for (int i = 0; i < 8; i++) {
		threads.emplace_back([&, i] {
			for (int round = 0; round < 200; round++) {
				BFont font(round % 2 ? be_bold_font : be_plain_font);
				font.SetSize(10 + (round + i) % 7);
				font.StringWidth("warming every size");
				for (size_t k = 0; k < expected.size(); k++) {
					float w = be_fixed_font->StringWidth(texts[k]) + be_bold_font->StringWidth(texts[k]);
					mismatches[i] += w != expected[k];
				}
			}
		});
	}
	for (auto& t : threads)
		t.join();
	for (int m : mismatches)
		EXPECT_EQ(m, 0);
}

TEST(FontMetrics, TruncateStringFitsTheWidthWithAnEllipsis)
{
	const BFont& font = *be_plain_font;
	const char* text = "/boot/home/projects/kelm/src/KelmTextView.cpp";
	float full = font.StringWidth(text);
	struct Case {
		uint32 mode;
		const char* mustStart;
		const char* mustEnd;
	} cases[] = {
		{B_TRUNCATE_END, "/boot", B_UTF8_ELLIPSIS},
		{B_TRUNCATE_BEGINNING, B_UTF8_ELLIPSIS, ".cpp"},
		{B_TRUNCATE_MIDDLE, "/boot", ".cpp"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.mode);
		BString s(text);
		font.TruncateString(&s, c.mode, full / 2);
		EXPECT_LE(font.StringWidth(s.String()), full / 2);
		EXPECT_GT(font.StringWidth(s.String()), full / 2 - 12) << "keeps as much as fits";
		EXPECT_EQ(strncmp(s.String(), c.mustStart, strlen(c.mustStart)), 0) << s.String();
		EXPECT_STREQ(s.String() + s.Length() - strlen(c.mustEnd), c.mustEnd) << s.String();
		EXPECT_NE(strstr(s.String(), B_UTF8_ELLIPSIS), nullptr);

		BString roomy(text);
		font.TruncateString(&roomy, c.mode, full);
		EXPECT_STREQ(roomy.String(), text) << "a string that fits stays";
		BString tiny(text);
		font.TruncateString(&tiny, c.mode, 1);
		EXPECT_STREQ(tiny.String(), "");
	}
	// Multi-byte characters are never split.
	BString umlauts("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC");
	font.TruncateString(&umlauts, B_TRUNCATE_END, font.StringWidth(umlauts.String()) / 2);
	EXPECT_EQ((umlauts.Length() - 3) % 2, 0);
}
