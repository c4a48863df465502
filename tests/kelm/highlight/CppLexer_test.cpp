// The C and C++ lexer line by line: fragments and the kinds it gives their stretches, the
// cases that fool simple lexers among them, and which file names count as source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/CppLexer.h"

namespace {

// One letter per kind: plain, Comment, String, cHar, Escape, Number, Preprocessor,
// Keyword, Type, Be constant.
const char kLetters[] = "_CSHENPKTB";

// Each line's tokens as kind[text], lines joined by '\n', lexed from the start state on.
std::string Lex(const std::string& source)
{
	CppLexer lexer;
	uint32 state = CppLexer::kStartState;
	std::string result;
	size_t from = 0;
	while (true) {
		size_t newline = source.find('\n', from);
		std::string line = source.substr(from, newline == std::string::npos ? std::string::npos
		                                                                    : newline - from);
		std::vector<CppToken> tokens;
		state = lexer.LexLine(line.data(), (int32)line.size(), state, &tokens);
		for (size_t i = 0; i < tokens.size(); i++) {
			size_t end = i + 1 < tokens.size() ? tokens[i + 1].offset : line.size();
			result += kLetters[tokens[i].kind];
			result += "[" + line.substr(tokens[i].offset, end - tokens[i].offset) + "]";
		}
		if (newline == std::string::npos)
			break;
		result += "\n";
		from = newline + 1;
	}
	return result;
}

struct Fragment
{
	const char* source;
	const char* expected;
};

class LexerFragments : public ::testing::TestWithParam<Fragment>
{
};

TEST_P(LexerFragments, GiveTheirKinds)
{
	EXPECT_EQ(Lex(GetParam().source), GetParam().expected) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LexerFragments,
    ::testing::Values(
        Fragment{"int x = 0;", "K[int]_[ x = ]N[0]_[;]"},
        Fragment{"return nullptr; integer int_ in", "K[return]_[ ]K[nullptr]_[; integer int_ in]"},
        // Comment openers inside literals, and literals inside comments.
        Fragment{"s = \"/* no */\"; t", "_[s = ]S[\"/* no */\"]_[; t]"},
        Fragment{"c = '//'; d", "_[c = ]H['//']_[; d]"},
        Fragment{"/* \"x\" 'y */ int", "C[/* \"x\" 'y */]_[ ]K[int]"},
        Fragment{"/**/int /*/ x */", "C[/**/]K[int]_[ ]C[/*/ x */]"},
        // A division and a space is no comment.
        Fragment{"a/ /b/", "_[a/ /b/]"},
        Fragment{"x = a / b; // ratio", "_[x = a / b; ]C[// ratio]"},
        // Block comments over lines; a backslash at a line's end changes nothing in them.
        Fragment{"/* one \\\ntwo */ int", "C[/* one \\]\nC[two */]_[ ]K[int]"},
        // ... but splices a line comment onto the next line.
        Fragment{"// one \\\nint b;\nint", "C[// one \\]\nC[int b;]\nK[int]"},
        Fragment{"// ends \\\\ \nint", "C[// ends \\\\ ]\nK[int]"},
        // Escapes, including ones that look like the closing quote.
        Fragment{"\"a\\n\\x41\\\"b\" c", "S[\"a]E[\\n\\x41\\\"]S[b\"]_[ c]"},
        Fragment{"'\\'' '\\0' x", "H[']E[\\']H[']_[ ]H[']E[\\0]H[']_[ x]"},
        // A string left open ends with its line, unless the line is spliced.
        Fragment{"\"abc\nint", "S[\"abc]\nK[int]"},
        Fragment{"\"ab\\\nc\" int", "S[\"ab\\]\nS[c\"]_[ ]K[int]"},
        // Raw strings, their delimiters, and over lines.
        Fragment{"R\"x(a )\" b)x\" int", "S[R\"x(a )\" b)x\"]_[ ]K[int]"},
        Fragment{"auto s = R\"(\n*/ \" // \\\n)\";", "K[auto]_[ s = ]S[R\"(]\nS[*/ \" // \\]\nS[)\"]_[;]"},
        Fragment{"R\"a(\n)b\" )a\" int", "S[R\"a(]\nS[)b\" )a\"]_[ ]K[int]"},
        // Encoding prefixes belong to their literal; other words before a quote do not.
        Fragment{"L\"w\" u8'c' u8R\"(r)\" my\"s\"",
                 "S[L\"w\"]_[ ]H[u8'c']_[ ]S[u8R\"(r)\"]_[ my]S[\"s\"]"},
        // Numbers: digit separators, exponents with signs, suffixes.
        Fragment{"n = 1'000'000;", "_[n = ]N[1'000'000]_[;]"},
        Fragment{"1.5e-3f + .5 - 0x1Fu", "N[1.5e-3f]_[ + ]N[.5]_[ - ]N[0x1Fu]"},
        Fragment{"a-1", "_[a-]N[1]"},
        // Preprocessor lines, with the comments and strings in them, continued or not.
        Fragment{"#include \"x.h\" // c", "P[#include ]S[\"x.h\"]P[ ]C[// c]"},
        Fragment{"  # include <stdio.h>", "P[  # include <stdio.h>]"},
        Fragment{"#define A(x) \\\n  ((x) + 1)\nint", "P[#define A(x) \\]\nP[  ((x) + 1)]\nK[int]"},
        Fragment{"#define B /* long\n comment */ 2\nint", "P[#define B ]C[/* long]\nC[ comment */]P[ 2]\nK[int]"},
        Fragment{"x = a # b", "_[x = a # b]"},
        // Be API names: classes and types, constants.
        Fragment{"BWindow* w; status_t s = B_OK; Bad b; BRect r(B_FOLLOW_ALL);",
                 "T[BWindow]_[* w; status_t s = ]B[B_OK]_[; Bad b; ]T[BRect]_[ r(]B[B_FOLLOW_ALL]_[);]"},
        Fragment{"B B_ B2", "_[B B_ B2]"},
        // Bytes that are not text stay where they are.
        Fragment{"x\x01y \"\xff\"", "_[x\x01y ]S[\"\xff\"]"}));

TEST(CppLexer, StateCarriesOnlyWhatTheNextLineNeeds)
{
	CppLexer lexer;
	struct Case
	{
		const char* line;
		bool plainAfter; // the next line starts as a file does
	};
	const Case cases[] = {
	    {"int x; // c", true},     {"/* open", false},       {"/* closed */", true},
	    {"#define X 1", true},     {"#define X \\", false},  {"\"s\" \\", true},
	    {"R\"d(open", false},      {"'\\'' x", true},        {"// c \\", false},
	    {"x \\", true},            {"\"open", true},         {"\"open\\", false},
	};
	for (const Case& c : cases) {
		uint32 state = lexer.LexLine(c.line, (int32)strlen(c.line), CppLexer::kStartState, NULL);
		EXPECT_EQ(state == CppLexer::kStartState, c.plainAfter) << c.line;
	}
	// Raw strings of different delimiters are different states, one delimiter one state.
	uint32 a = lexer.LexLine("R\"a(", 4, CppLexer::kStartState, NULL);
	uint32 b = lexer.LexLine("R\"b(", 4, CppLexer::kStartState, NULL);
	EXPECT_NE(a, b);
	EXPECT_EQ(lexer.LexLine("R\"a(", 4, CppLexer::kStartState, NULL), a);
}

TEST(CppLexer, SourceFilesAreKnownByTheirSuffix)
{
	for (const char* name : {"a.c", "a.cc", "a.cpp", "a.cxx", "a.h", "a.hh", "a.hpp", "x.y.cpp"})
		EXPECT_TRUE(CppLexer::IsSourceName(name)) << name;
	for (const char* name : {"Makefile", "a.txt", "a.cpp.bak", "a.", ".c", "c", "a.C", "a.hxx", ""})
		EXPECT_FALSE(CppLexer::IsSourceName(name)) << name;
	EXPECT_FALSE(CppLexer::IsSourceName(NULL));
}

} // namespace
