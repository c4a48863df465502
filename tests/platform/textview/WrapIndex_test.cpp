#include "interface/textview/TextEngine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using BPrivate::LineIndex;
using BPrivate::TextBuffer;
using BPrivate::TextEngine;
using BPrivate::WrapIndex;

namespace {

// 10 pixels a character: a UTF-8 sequence counts once, any other byte once.
float FixedWidth(const char* bytes, int32 length, int32)
{
	float width = 0;
	for (int32 i = 0; i < length; i++) {
		if (((uint8)bytes[i] & 0xc0) != 0x80)
			width += 10;
	}
	return width;
}

// Uneven widths, so that breaks inside a long word are not evenly spaced: 'i' 4, 'W' 16.
float UnevenWidth(const char* bytes, int32 length, int32)
{
	float width = 0;
	for (int32 i = 0; i < length; i++) {
		if (((uint8)bytes[i] & 0xc0) != 0x80)
			width += bytes[i] == 'i' ? 4 : bytes[i] == 'W' ? 16 : 10;
	}
	return width;
}

void Configure(WrapIndex& wrap, float width, float tab = 40,
               const WrapIndex::WidthFunction& function = FixedWidth)
{
	wrap.SetWidthFunction(function);
	wrap.SetTabWidth(tab);
	wrap.SetEstimatedAdvance(10);
	wrap.SetWrapWidth(width);
}

std::vector<std::string> VisualLines(TextEngine& engine)
{
	WrapIndex& wrap = engine.Wrap();
	wrap.LayOutAll();
	std::vector<std::string> lines;
	std::string text(engine.Text(), engine.Length());
	for (int32 v = 0; v < wrap.CountVisualLines(); v++) {
		int32 start = wrap.VisualLineStart(v);
		lines.push_back(text.substr(start, wrap.VisualLineEnd(v) - start));
	}
	return lines;
}

} // namespace

TEST(WrapIndexTest, BreaksKnownTexts)
{
	struct Case
	{
		const char* name;
		std::string text;
		float width;
		std::vector<std::string> lines;
	};
	const Case cases[] = {
	    {"break after a space", "hello world", 100, {"hello ", "world"}},
	    {"exactly fits", "hello world", 110, {"hello world"}},
	    {"long word split", "abcdefghijklmno", 50, {"abcde", "fghij", "klmno"}},
	    {"long word after a short one", "ab abcdefghijkl", 50, {"ab ", "abcde", "fghij", "kl"}},
	    {"spaces hang past the edge", "aaaa     bbbb", 50, {"aaaa     ", "bbbb"}},
	    {"tab to its stop still fits", "a\tb", 50, {"a\tb"}},
	    {"word after a tab wraps", "a\tbc", 50, {"a\t", "bc"}},
	    {"tabs hang", "\t\tx", 50, {"\t\t", "x"}},
	    {"empty text", "", 50, {""}},
	    {"empty lines", "\n\n", 50, {"\n", "\n", ""}},
	    {"hard and soft lines", "one two three\nfour", 80, {"one two ", "three\n", "four"}},
	    {"UTF-8 words", "h\xc3\xa9llo w\xc3\xb6rld", 50, {"h\xc3\xa9llo ", "w\xc3\xb6rld"}},
	    {"UTF-8 long word splits between characters",
	     "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
	     20,
	     {"\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
	    {"invalid bytes are characters", "\xff\xfe\xc3", 10, {"\xff", "\xfe", "\xc3"}},
	    {"narrower than a character still progresses", "abc", 5, {"a", "b", "c"}},
	    {"no wrapping", "one two three four", 0, {"one two three four"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TextEngine engine;
		Configure(engine.Wrap(), c.width);
		ASSERT_EQ(B_OK, engine.SetText(c.text.data(), c.text.size()));
		EXPECT_EQ(c.lines, VisualLines(engine));
		EXPECT_TRUE(engine.Wrap().IsExact());
	}
}

TEST(WrapIndexTest, OffsetsPointsAndHeights)
{
	TextEngine engine;
	Configure(engine.Wrap(), 50);
	engine.Wrap().SetDefaultLineHeight(16);
	const char* text = "aaaa bbbb\ncc";
	ASSERT_EQ(B_OK, engine.SetText(text, 12));
	WrapIndex& wrap = engine.Wrap();
	// "aaaa " | "bbbb\n" | "cc"
	EXPECT_EQ(0, wrap.VisualLineAt(4));
	EXPECT_EQ(1, wrap.VisualLineAt(5));
	EXPECT_EQ(1, wrap.VisualLineAt(9));
	EXPECT_EQ(2, wrap.VisualLineAt(12));
	EXPECT_EQ(20, wrap.XAt(7));
	EXPECT_EQ(40, wrap.XAt(9));
	EXPECT_EQ(7, wrap.OffsetAt(1, 24));
	EXPECT_EQ(8, wrap.OffsetAt(1, 26));
	EXPECT_EQ(5, wrap.OffsetAt(1, -3));
	// Past the right end: before the hanging space of a soft line, before the '\n' of a hard one.
	EXPECT_EQ(4, wrap.OffsetAt(0, 999));
	EXPECT_EQ(9, wrap.OffsetAt(1, 999));
	EXPECT_EQ(12, wrap.OffsetAt(2, 999));

	float x;
	double y;
	float height;
	wrap.PointAt(7, &x, &y, &height);
	EXPECT_EQ(20, x);
	EXPECT_EQ(16, y);
	EXPECT_EQ(16, height);
	EXPECT_EQ(7, wrap.OffsetAtPoint(21, 17));
	EXPECT_EQ(12, wrap.OffsetAtPoint(500, 500));

	ASSERT_EQ(B_OK, wrap.SetLineHeight(1, 30));
	EXPECT_EQ(32, wrap.VisualLineTop(2));
	EXPECT_EQ(62, wrap.TextHeight());
	EXPECT_EQ(2, wrap.VisualLineAtY(40));
	EXPECT_EQ(1, wrap.VisualLineAtY(31));
	EXPECT_EQ(30, wrap.VisualLineHeight(2));
	ASSERT_EQ(B_OK, wrap.SetLineHeight(0, 20));
	EXPECT_EQ(20, wrap.VisualLineTop(1));
	EXPECT_EQ(70, wrap.TextHeight());
	EXPECT_EQ(B_BAD_VALUE, wrap.SetLineHeight(2, 20));

	// A new hard line in the tall line takes its height; joining lines keeps the first's.
	ASSERT_EQ(B_OK, engine.Insert(11, "\n", 1));
	EXPECT_EQ(100, wrap.TextHeight());
	EXPECT_EQ(30, wrap.LineHeight(2));
	// "aaaa bbbb\nc\nc" less "\nc": line 0 absorbs the emptied line 1.
	ASSERT_EQ(B_OK, engine.Remove(9, 11));
	EXPECT_EQ(3, wrap.CountVisualLines());
	EXPECT_EQ(20, wrap.LineHeight(0));
	EXPECT_EQ(30, wrap.LineHeight(1));
	EXPECT_EQ(70, wrap.TextHeight());
	// Heights outlive a new wrap width: now every line fits on one visual line.
	wrap.SetWrapWidth(1000);
	EXPECT_EQ(2, wrap.CountVisualLines());
	EXPECT_EQ(50, wrap.TextHeight());
	// Heights outlive a new wrap width: now every line fits on one visual line.
	wrap.SetWrapWidth(1000);
	EXPECT_EQ(2, wrap.CountVisualLines());
	EXPECT_EQ(50, wrap.TextHeight());
}

TEST(WrapIndexTest, LaysOutOnlyWhatIsAsked)
{
	std::string text;
	for (int i = 0; i < 1000; i++)
		text += std::string(49, 'x') + " " + std::string(49, 'y') + "\n";
	TextEngine engine;
	WrapIndex& wrap = engine.Wrap();
	Configure(wrap, 500);
	// A poor guess: one visual line per hard line.
	wrap.SetEstimatedAdvance(1);
	ASSERT_EQ(B_OK, engine.SetText(text.data(), text.size()));
	EXPECT_FALSE(wrap.IsExact());
	EXPECT_EQ(1001, wrap.CountVisualLines());
	ASSERT_EQ(B_OK, wrap.LayOut(0, 39));
	EXPECT_FALSE(wrap.IsExact());
	// The first 20 hard lines are two visual lines each now.
	EXPECT_EQ(engine.Lines().OffsetOf(19) + 50, wrap.VisualLineStart(39));
	EXPECT_EQ(1001 + 20, wrap.CountVisualLines());
	EXPECT_EQ(40, wrap.FirstVisualLine(20));
	// The last line, asked directly.
	EXPECT_EQ((int32)text.size(), wrap.VisualLineStart(wrap.CountVisualLines() - 1));
	wrap.LayOutAll();
	EXPECT_TRUE(wrap.IsExact());
	EXPECT_EQ(2001, wrap.CountVisualLines());
}

// Edits re-wrap laid-out lines incrementally; the result must equal a layout from scratch,
// and y positions must stay the sum of the heights above.
TEST(WrapIndexTest, EditsMatchAFreshLayout)
{
	struct Case
	{
		const char* name;
		const char* alphabet;
		float width;
		int32 length;
	};
	const Case cases[] = {
	    {"words", "aaaabbc  ", 120, 3000},
	    {"long words and tabs", "aaaaaaaaaaab\t", 70, 3000},
	    // Words just wider than the line, split and joined again by edits.
	    {"words just wider than the line", "aaaaab ", 60, 3000},
	    {"a word many lines long", "abcdefgh", 60, 3000},
	    {"lines", "abc \n", 60, 3000},
	    // More wrapped lines than the break cache holds: edits meet evicted layouts.
	    {"many wrapped lines", "abcd efgh\n\n", 40, 40000},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::mt19937 random(5);
		int alphabetLength = strlen(c.alphabet);
		std::string text;
		for (int i = 0; i < c.length; i++)
			text += c.alphabet[random() % alphabetLength];
		TextEngine engine;
		WrapIndex& wrap = engine.Wrap();
		Configure(wrap, c.width);
		ASSERT_EQ(B_OK, engine.SetText(text.data(), text.size()));
		wrap.LayOutAll();
		for (int i = 0; i < 1500; i++) {
			int32 length = engine.Length();
			int kind = random() % 9;
			if (kind < 4 || length == 0) {
				int32 offset = random() % (length + 1);
				std::string bytes(1 + random() % 3, ' ');
				for (char& byte : bytes)
					byte = c.alphabet[random() % alphabetLength];
				ASSERT_EQ(B_OK, engine.Insert(offset, bytes.data(), bytes.size()));
			} else if (kind < 8) {
				int32 from = random() % length;
				int32 to = std::min(length, from + 1 + (int32)(random() % 4));
				ASSERT_EQ(B_OK, engine.Remove(from, to));
			} else {
				int32 line = random() % engine.Lines().CountLines();
				ASSERT_EQ(B_OK, wrap.SetLineHeight(line, 10 + random() % 3 * 7.5f));
			}
			if (i % 50 != 0)
				continue;
			WrapIndex fresh(engine.Buffer(), engine.Lines());
			Configure(fresh, c.width);
			fresh.LayOutAll();
			ASSERT_TRUE(wrap.IsExact());
			ASSERT_EQ(fresh.CountVisualLines(), wrap.CountVisualLines()) << "edit " << i;
			for (int32 v = 0; v < fresh.CountVisualLines(); v++)
				ASSERT_EQ(fresh.VisualLineStart(v), wrap.VisualLineStart(v)) << "line " << v;
			float y = 0;
			for (int32 line = 0; line < engine.Lines().CountLines(); line++) {
				ASSERT_EQ(y, wrap.VisualLineTop(wrap.FirstVisualLine(line))) << "line " << line;
				y += wrap.CountVisualLines(line) * wrap.LineHeight(line);
			}
			ASSERT_EQ(y, wrap.TextHeight());
		}
	}
}

// Edits at and around breaks inside words wider than the line, in lines short enough to lay
// out whole and long enough to be laid out in pieces: the breaks equal a wrap from scratch.
TEST(WrapIndexTest, EditsInLongWordsMatchAFreshLayout)
{
	struct Case
	{
		const char* name;
		const char* prefix; // before the long word
		int32 offset;       // of the edit, from the first break inside the long word
		const char* inserted;
		int32 removed;
	};
	const Case cases[] = {
	    {"insert at a break", "", 0, "a", 0},
	    {"insert just before a break", "", -1, "W", 0},
	    {"insert just after a break", "", 1, "ii", 0},
	    {"insert well after a break", "", 7, "W", 0},
	    {"remove the character at a break", "", 0, "", 1},
	    {"remove across a break", "", -2, "", 5},
	    {"a blank at a break", "", 0, " ", 0},
	    {"a blank just after a break", "", 2, " ", 0},
	    {"a blank before the word's first break", "ab ", -3, " ", 0},
	    {"join a short word to the long one", "ab ", -2 - 3, "", 1},
	    {"a multi-byte character at a break", "", 0, "\xc3\xa9", 0},
	};
	for (int32 length : {2000, 100000}) {
		for (const Case& c : cases) {
			SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length) + " bytes");
			std::mt19937 random(3);
			std::string text = c.prefix;
			for (int32 i = 0; i < length; i++)
				text += "abiW"[random() % 4];
			text += " tail";
			int32 prefix = strlen(c.prefix);
			// Where the view shows: around the first break in the word, or far down.
			for (int32 far : {0, length / 2}) {
				TextEngine engine;
				WrapIndex& wrap = engine.Wrap();
				Configure(wrap, 100, 40, UnevenWidth);
				ASSERT_EQ(B_OK, engine.SetText(text.data(), text.size()));
				int32 visual = wrap.VisualLineAt(prefix + far) + 1;
				int32 offset = wrap.VisualLineStart(visual) + c.offset;
				wrap.LayOut(visual - 2, visual + 40);
				if (c.removed > 0)
					ASSERT_EQ(B_OK, engine.Remove(offset, offset + c.removed));
				else
					ASSERT_EQ(B_OK, engine.Insert(offset, c.inserted, strlen(c.inserted)));
				WrapIndex fresh(engine.Buffer(), engine.Lines());
				Configure(fresh, 100, 40, UnevenWidth);
				fresh.LayOutAll();
				// Only the screen is laid out in a long line; the rest is laid out on demand.
				ASSERT_EQ(length < 100000, wrap.IsExact());
				wrap.LayOutAll();
				ASSERT_EQ(fresh.CountVisualLines(), wrap.CountVisualLines());
				for (int32 v = 0; v < fresh.CountVisualLines(); v++)
					ASSERT_EQ(fresh.VisualLineStart(v), wrap.VisualLineStart(v)) << "line " << v;
			}
		}
	}
}

// A line of megabytes without a blank costs what is shown: opening it and typing in it
// measure a few pieces of it, not the line (nor the line once per visual line).
TEST(WrapIndexTest, LongLinesWithoutBlanksMeasureWhatIsShown)
{
	int64 measured = 0;
	auto counting = [&measured](const char* bytes, int32 length, int32 offset) {
		measured += length;
		return FixedWidth(bytes, length, offset);
	};
	std::string text(4 * 1024 * 1024, 'x');
	TextEngine engine;
	WrapIndex& wrap = engine.Wrap();
	Configure(wrap, 800, 40, counting);
	ASSERT_EQ(B_OK, engine.SetText(text.data(), text.size()));
	wrap.LayOut(0, 50);
	EXPECT_LT(measured, 64 * 1024) << "open";
	EXPECT_NEAR(text.size() / 80, wrap.CountVisualLines(), 2);

	struct Step
	{
		const char* name;
		int32 offset;
	};
	const Step steps[] = {{"type at the start", 0}, {"type in the middle", 2 * 1024 * 1024 + 40}};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.name);
		int32 visual = wrap.VisualLineAt(step.offset);
		wrap.LayOut(visual - 20, visual + 20);
		measured = 0;
		for (int i = 0; i < 10; i++) {
			ASSERT_EQ(B_OK, engine.Insert(step.offset + i, "y", 1));
			wrap.LayOut(visual - 20, visual + 20);
		}
		EXPECT_LT(measured, 10 * 64 * 1024);
		EXPECT_EQ(step.offset + 80 - step.offset % 80, wrap.VisualLineEnd(visual));
	}
	// The end, asked for, lays out the whole line once.
	measured = 0;
	EXPECT_EQ((engine.Length() - 1) / 80 * 80, wrap.VisualLineStart(wrap.CountVisualLines() - 1));
	EXPECT_LT(measured, 3 * (int64)text.size());
	EXPECT_TRUE(wrap.IsExact());
}
