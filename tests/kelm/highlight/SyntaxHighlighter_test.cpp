// Colouring as the editor's text view does it: the states kept per line agree with lexing
// the whole text afresh after any edits, an edit lexes on only until a line starts as it did
// before, no call lexes more than its budget, and the colours read well on the view.
#include <gtest/gtest.h>

#include <Message.h>

#include <random>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "editor/CppLexer.h"
#include "editor/KelmTextView.h"
#include "editor/SyntaxHighlighter.h"
#include "settings/SettingsStore.h"
#include "settings/SyntaxHighlightingSetting.h"

namespace {

typedef std::vector<std::pair<int32, uint32>> Spans; // offset, colour as 0xRRGGBBAA

uint32 Pack(rgb_color c)
{
	return (uint32)c.red << 24 | c.green << 16 | c.blue << 8 | c.alpha;
}

// What a fresh lexer makes of every line of text.
std::vector<Spans> FreshColors(const std::string& text)
{
	CppLexer lexer;
	std::vector<Spans> lines;
	uint32 state = CppLexer::kStartState;
	size_t from = 0;
	while (true) {
		size_t newline = text.find('\n', from);
		size_t end = newline == std::string::npos ? text.size() : newline;
		std::vector<CppToken> tokens;
		state = lexer.LexLine(text.data() + from, (int32)(end - from), state, &tokens);
		Spans spans;
		for (const CppToken& token : tokens)
			spans.push_back({(int32)from + token.offset, Pack(SyntaxHighlighter::ColorOf(token.kind))});
		lines.push_back(spans);
		if (newline == std::string::npos)
			break;
		from = newline + 1;
	}
	return lines;
}

class HighlighterTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		BMessage settings(SETTINGS_CHANGED);
		DefaultSettings(&settings);
		fView = new KelmTextView(BRect(0, 0, 600, 400), &settings, NULL, NULL);
		fView->SetDocumentName("test.cpp");
		ASSERT_TRUE(fView->IsColored());
		fHighlighter = fView->Highlighter();
	}
	void TearDown() override { delete fView; }

	// As drawing asks for the line.
	Spans Colors(int32 line)
	{
		int32 start = fView->ParagraphStart(line);
		int32 end = line + 1 < fView->CountParagraphs() ? fView->ParagraphStart(line + 1) - 1
		                                                 : fView->TextLength();
		int32 count = 0;
		const text_color_span* spans = fHighlighter->ColorParagraph(line, start, end, &count);
		Spans result;
		for (int32 i = 0; i < count; i++)
			result.push_back({spans[i].offset, Pack(spans[i].color)});
		return result;
	}

	void Show(int32 first, int32 last)
	{
		for (int32 line = first; line <= last && line < fView->CountParagraphs(); line++)
			Colors(line);
	}

	KelmTextView* fView = NULL;
	SyntaxHighlighter* fHighlighter = NULL;
};

// Lines of C; with blockComments, some comments over two lines among them.
std::string MakeSource(int32 lines, bool blockComments)
{
	const char* const kinds[] = {"\tint value = compute(s, 42); // answer\n",
	                             "\tputs(\"a string with /* in it\");\n",
	                             "#include <stdio.h>\n",
	                             "\tBRect frame(0, 0, 10, 10); status_t s = B_OK;\n",
	                             "\n",
	                             "/* a comment\n   over lines */\n"};
	std::string text;
	for (int32 i = 0; i < lines; i++)
		text += kinds[i % (blockComments ? 6 : 5)];
	return text;
}

TEST_F(HighlighterTest, RandomEditsColourAsAFreshLexDoes)
{
	const char* const pieces[] = {"/*", "*/", "\"", "'", "\n", "R\"x(", ")x\"", "//", "\\\n",
	                              "#define X \\\n", "int ", "x\n\n/* a\nb */\n", "\\"};
	for (uint32 seed : {19, 20, 21}) {
		SCOPED_TRACE(seed);
		std::mt19937 random(seed);
		std::string text = MakeSource(300, true);
		fView->SetText(text.c_str());
		Show(0, 60);
		for (int step = 0; step < 400; step++) {
			int32 length = fView->TextLength();
			int32 at = length > 0 ? random() % (length + 1) : 0;
			if (random() % 3 == 0 && length > 0) {
				int32 to = std::min(length, at + 1 + (int32)(random() % 30));
				fView->Delete(at, to);
			} else {
				const char* piece = pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
				fView->Insert(at, piece, (int32)strlen(piece));
			}
			// Now and then a screen somewhere, as scrolling shows it.
			if (step % 7 == 0) {
				int32 first = random() % fView->CountParagraphs();
				Show(first, first + 40);
			}
			if (step % 50 == 49 || step == 399) {
				std::vector<Spans> fresh = FreshColors(fView->Text());
				ASSERT_EQ((int32)fresh.size(), fView->CountParagraphs());
				for (int32 line = 0; line < (int32)fresh.size(); line++)
					ASSERT_EQ(Colors(line), fresh[line]) << "line " << line << " after step " << step;
			}
		}
	}
}

TEST_F(HighlighterTest, OpeningAndClosingACommentAtTheTopLexesWhatIsShown)
{
	std::string text = MakeSource(200000, false);
	fView->SetText(text.c_str());
	// The first screen, then a screen further down, then back.
	Show(0, 59);
	Show(5000, 5059);
	int32 known = fHighlighter->KnownLines();
	EXPECT_EQ(known, 5060);
	std::vector<Spans> before = FreshColors(fView->Text());

	int64 lexed = fHighlighter->LexedBytes();
	fView->Insert(0, "/*", 2);
	Show(0, 59);
	std::vector<Spans> open = FreshColors(fView->Text());
	for (int32 line = 0; line < 60; line++)
		ASSERT_EQ(Colors(line), open[line]) << line;
	// The screen, not the text: some 60 lines of about 35 bytes, each lexed a few times.
	EXPECT_LT(fHighlighter->LexedBytes() - lexed, 60 * 45 * 4);
	EXPECT_EQ(Pack(SyntaxHighlighter::ColorOf(CPP_COMMENT)), Colors(30).front().second);

	// Closed again: lexing stops where the lines start as they did, short of line 5000,
	// whose old colours stand.
	lexed = fHighlighter->LexedBytes();
	fView->Delete(0, 2);
	Show(0, 59);
	for (int32 line = 0; line < 60; line++)
		ASSERT_EQ(Colors(line), before[line]) << line;
	Show(5000, 5059);
	for (int32 line = 5000; line < 5060; line++)
		ASSERT_EQ(Colors(line), before[line]) << line;
	EXPECT_EQ(fHighlighter->SureLines(), known);
	EXPECT_LT(fHighlighter->LexedBytes() - lexed, 60 * 45 * 4 + 60 * 45 * 2);
}

TEST_F(HighlighterTest, FarLinesAreLexedInBoundedSteps)
{
	std::string text = MakeSource(200000, false);
	fView->SetText(text.c_str());
	Show(0, 59);
	fView->Insert(0, "/*", 2);
	// Far down: drawn at once with what is known, the lines above lexed a budget at a time.
	int32 far = 190000;
	int64 lexed = fHighlighter->LexedBytes();
	Colors(far);
	EXPECT_LE(fHighlighter->LexedBytes() - lexed, SyntaxHighlighter::kDrawBudget + 1024);
	int steps = 0;
	while (true) {
		lexed = fHighlighter->LexedBytes();
		bool done = fHighlighter->Settle(far, SyntaxHighlighter::kChunkBudget);
		EXPECT_LE(fHighlighter->LexedBytes() - lexed, SyntaxHighlighter::kChunkBudget + 1024);
		steps++;
		if (done)
			break;
		ASSERT_LT(steps, 100);
	}
	EXPECT_GT(steps, 1);
	EXPECT_EQ(Colors(far), FreshColors(fView->Text())[far]);
}

// A jump far below anything lexed (Ctrl+End in a big file) draws at once: the draw lexes the
// lines it shows, not a budget's worth from the top that could never reach them.
TEST_F(HighlighterTest, AJumpFarDownLexesOnlyTheLinesShown)
{
	std::string text = MakeSource(200000, true);
	fView->SetText(text.c_str());
	Show(0, 59);
	int32 last = fView->CountParagraphs() - 1;
	int32 shownBytes = fView->TextLength() - fView->ParagraphStart(last - 59);
	int64 lexed = fHighlighter->LexedBytes();
	Show(last - 59, last);
	EXPECT_LE(fHighlighter->LexedBytes() - lexed, shownBytes + 60);
	while (!fHighlighter->Settle(last, SyntaxHighlighter::kChunkBudget)) {
	}
	std::vector<Spans> fresh = FreshColors(text);
	for (int32 line = last - 59; line <= last; line++)
		EXPECT_EQ(Colors(line), fresh[line]) << line;
}

// The lines above the screen are read ahead in pieces: lines across a piece's end, lines longer
// than the first piece or than any, and the text's last line carry their state on as a
// line-by-line lex does.
TEST_F(HighlighterTest, LinesReadAheadCarryTheirState)
{
	std::string text = MakeSource(3000, true) + std::string(100000, 'x') + " /* open\n" +
	                   MakeSource(3000, true) + std::string(70000, 'y') + "\"s\" */ x\n" +
	                   MakeSource(1000, true) + std::string(20000, 'z') + " \"open\\\n" +
	                   MakeSource(1000, true) + "R\"d(raw";
	fView->SetText(text.c_str(), (int32)text.size());
	Show(0, 59);
	int32 last = fView->CountParagraphs() - 1;
	while (!fHighlighter->Settle(last, SyntaxHighlighter::kChunkBudget)) {
	}
	std::vector<Spans> fresh = FreshColors(text);
	ASSERT_EQ((int32)fresh.size(), last + 1);
	for (int32 line = 0; line <= last; line++) {
		// The long lines themselves are drawn plain.
		int32 end = line < last ? fView->ParagraphStart(line + 1) : fView->TextLength();
		if (end - fView->ParagraphStart(line) > SyntaxHighlighter::kLongestColoredLine)
			continue;
		ASSERT_EQ(Colors(line), fresh[line]) << line;
	}
}

TEST_F(HighlighterTest, ALineTooLongToLexInOneCallIsPassedOver)
{
	std::string text(3 * 1024 * 1024, 'x');
	text += "\nint a;\n";
	fView->SetText(text.c_str(), (int32)text.size());
	int64 lexed = fHighlighter->LexedBytes();
	Spans after = Colors(1);
	EXPECT_LT(fHighlighter->LexedBytes() - lexed, 1024);
	EXPECT_EQ(after, FreshColors(text)[1]);
	int32 count = 0;
	EXPECT_EQ(fHighlighter->ColorParagraph(0, 0, 3 * 1024 * 1024, &count), nullptr);
}

TEST_F(HighlighterTest, TypingLexesTheTypedLine)
{
	std::string text = MakeSource(20000, true);
	fView->SetText(text.c_str());
	Show(0, fView->CountParagraphs() - 1);
	int32 line = 10000;
	int32 at = fView->ParagraphStart(line) + 3;
	for (const char* typed : {"x", "\"", "\n", "/", "*"}) {
		int64 lexed = fHighlighter->LexedBytes();
		fView->Insert(at, typed, 1);
		Show(line, line + 1);
		EXPECT_LE(fHighlighter->LexedBytes() - lexed, 4 * 60) << typed;
		fView->Delete(at, at + 1);
	}
	// Each edit taken back: the lines below stand as they were.
	EXPECT_EQ(fHighlighter->SureLines(), fView->CountParagraphs());
}

// WCAG 2 contrast of two colours.
double Contrast(rgb_color a, rgb_color b)
{
	auto luminance = [](rgb_color c) {
		auto channel = [](uint8 v) {
			double s = v / 255.0;
			return s <= 0.03928 ? s / 12.92 : pow((s + 0.055) / 1.055, 2.4);
		};
		return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
	};
	double la = luminance(a), lb = luminance(b);
	return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(SyntaxColors, ReadWellOnTheViewAndItsSelection)
{
	const rgb_color white = {255, 255, 255, 255};
	// The text view's selection behind focused text.
	const rgb_color selection = {170, 204, 255, 255};
	EXPECT_EQ(SyntaxHighlighter::ColorOf(CPP_PLAIN).alpha, 0) << "plain keeps the text's colour";
	for (int kind = CPP_PLAIN + 1; kind < CPP_TOKEN_KINDS; kind++) {
		rgb_color color = SyntaxHighlighter::ColorOf((cpp_token_kind)kind);
		EXPECT_GE(Contrast(color, white), 4.5) << "kind " << kind;
		EXPECT_GE(Contrast(color, selection), 3.0) << "kind " << kind;
	}
}

} // namespace
