// Find, Replace and Replace All of the text view: where the scan starts, the wrap to the top,
// what is never found, the selection left behind, and the commands that use the remembered
// texts.
#include "kelm/search/SearchFixture.h"

#include <random>

#include "editor/TextSearch.h"

namespace {

struct FindCase
{
	const char* why;
	std::string text;
	Selection before;
	const char* pattern;
	bool found;
	Selection after;
};

class FindReplaceTest : public SearchTest
{
};

TEST_F(FindReplaceTest, FindSelectsTheNextOccurrenceAfterTheSelectionStart)
{
	const FindCase cases[] = {
	    {"forward from the selected occurrence", "abcabc", {0, 3}, "abc", true, {3, 6}},
	    {"wraps to the top after the last one", "abcabc", {3, 6}, "abc", true, {0, 3}},
	    {"the only occurrence is the selected one", "abc", {0, 3}, "abc", false, {0, 3}},
	    {"the only occurrence begins at the caret", "abc", {0, 0}, "abc", false, {0, 0}},
	    {"caret at the end finds the one at 0", "abc", {3, 3}, "abc", true, {0, 3}},
	    {"overlapping prefix", "aaab", {4, 4}, "aab", true, {1, 4}},
	    {"case-sensitive", "foo", {3, 3}, "Foo", false, {3, 3}},
	    {"bytes above 127 match their equals",
	     "gr\xc3\xbc\xc3\x9f"
	     "e gr\xc3\xbc\xc3\x9f"
	     "e",
	     {2, 6},
	     "\xc3\xbc\xc3\x9f",
	     true,
	     {10, 14}},
	    {"no match across the end of the text", "bcab", {3, 3}, "abc", false, {3, 3}},
	    {"an occurrence covering the start is never found", "xabcx", {2, 2}, "abc", false, {2, 2}},
	    {"the wrap leg ends before the start", "abcab", {4, 4}, "abc", true, {0, 3}},
	    {"an empty search text finds nothing", "abc", {1, 2}, "", false, {1, 2}},
	    {"in an empty text", "", {0, 0}, "a", false, {0, 0}},
	    {"a pattern longer than the text", "ab", {0, 0}, "abc", false, {0, 0}},
	};

	KelmWindow* window = Open();
	for (const FindCase& c : cases) {
		SCOPED_TRACE(c.why);
		Load(window, c.text, c.before.start, c.before.end);
		ASSERT_TRUE(window->Lock());
		bool found = window->TextViewOf()->Find(c.pattern);
		window->Unlock();
		EXPECT_EQ(found, c.found);
		EXPECT_EQ(SelectionOf(window), c.after);
		EXPECT_EQ(Text(window), c.text);
		EXPECT_FALSE(Changed(window));
	}
}

struct ReplaceCase
{
	const char* why;
	std::string text;
	Selection before;
	const char* pattern;
	const char* replacement;
	std::string result;
	Selection after;
};

class ReplaceTest : public SearchTest
{
protected:
	void Run(const std::vector<ReplaceCase>& cases, bool all)
	{
		KelmWindow* window = Open();
		for (const ReplaceCase& c : cases) {
			SCOPED_TRACE(c.why);
			Load(window, c.text, c.before.start, c.before.end);
			ASSERT_TRUE(window->Lock());
			if (all)
				window->TextViewOf()->ReplaceAll(c.pattern, c.replacement);
			else
				window->TextViewOf()->Replace(c.pattern, c.replacement);
			window->Unlock();
			EXPECT_EQ(Text(window), c.result);
			EXPECT_EQ(SelectionOf(window), c.after);
			EXPECT_EQ(Changed(window), c.result != c.text) << "every edit marks the document";
		}
	}
};

TEST_F(ReplaceTest, ReplaceReplacesTheNextOccurrenceNotTheSelection)
{
	const std::vector<ReplaceCase> cases = {
	    {"the next one after the selected one",
	     "x foo foo",
	     {2, 5},
	     "foo",
	     "bar",
	     "x foo bar",
	     {6, 9}},
	    {"an empty replacement leaves a caret", "a foo b", {0, 0}, "foo", "", "a  b", {2, 2}},
	    {"a longer replacement is selected whole", "ab", {2, 2}, "a", "xyz", "xyzb", {0, 3}},
	    {"nothing found, nothing changed", "abc", {1, 1}, "zzz", "y", "abc", {1, 1}},
	    {"the selected only occurrence stays", "foo", {0, 3}, "foo", "bar", "foo", {0, 3}},
	    {"an empty search text changes nothing", "abc", {0, 0}, "", "y", "abc", {0, 0}},
	};
	Run(cases, false);
}

TEST_F(ReplaceTest, ReplaceAllReplacesUntilNothingIsFound)
{
	const std::vector<ReplaceCase> cases = {
	    {"after the first deletion no occurrence avoids position 0",
	     "aa",
	     {1, 1},
	     "a",
	     "",
	     "a",
	     {0, 0}},
	    {"forward, then wrapped; the last one made stays selected",
	     "x foo foo",
	     {2, 5},
	     "foo",
	     "bar",
	     "x bar bar",
	     {2, 5}},
	    {"the occurrence at the caret is reached after the wrap",
	     "ab ab",
	     {3, 3},
	     "ab",
	     "X",
	     "X X",
	     {2, 3}},
	    {"a replacement holding the search text ends",
	     "int a; int b;",
	     {0, 0},
	     "int",
	     "int32",
	     "int32 a; int32 b;",
	     {0, 5}},
	    {"doubling a letter ends", "a", {1, 1}, "a", "aa", "aa", {0, 2}},
	    {"doubling every letter of a word", "aaa", {3, 3}, "a", "aa", "aaaaaa", {4, 6}},
	    {"a lone occurrence at the caret is never found", "ab", {0, 0}, "ab", "X", "ab", {0, 0}},
	    {"nothing found, nothing changed", "abc", {1, 2}, "q", "r", "abc", {1, 2}},
	    {"an empty search text changes nothing", "abc", {0, 0}, "", "r", "abc", {0, 0}},
	    {"bytes above 127", "\xc3\xa9t\xc3\xa9", {0, 0}, "\xc3\xa9", "e", "ete", {0, 1}},
	    {"an empty replacement, forward only", "xx ab ab ab", {0, 0}, "ab", "", "xx   ", {5, 5}},
	    {"both legs shrinking: the wrapped leg shifts by its own replacements",
	     "ab x ab x ab",
	     {6, 6},
	     "ab",
	     "Q",
	     "Q x Q x Q",
	     {4, 5}},
	    // Replacements go on round the text until Find finds nothing: deletions that bring
	    // occurrences together are found on the next round.
	    {"doubled blanks, deleted", "a  b  c", {0, 0}, " ", "", "abc", {2, 2}},
	    {"a run before the caret, deleted", "bbba", {4, 4}, "b", "", "a", {0, 0}},
	    {"a swap that makes the next occurrence", "aabb", {0, 0}, "ab", "ba", "bbaa", {1, 3}},
	    {"an occurrence made across the caret stays", "xaabby", {0, 0}, "ab", "", "xaby", {2, 2}},
	};
	Run(cases, true);
}

// The run of Replace All against the loop done literally, one Find and one replacement after the
// other, on every short text over a small alphabet where such a loop is quick to end.
TEST(ReplaceAllRun, GivesWhatReplacingOneByOneGives)
{
	std::mt19937 random(18);
	const char* const patterns[] = {"a", "ab", "aa", "aba", " "};
	const char* const replacements[] = {"", "b", "ba", "bb", "ab c", "x"};
	for (int round = 0; round < 4000; round++) {
		std::string text;
		int32 length = (int32)(random() % 12);
		for (int32 i = 0; i < length; i++)
			text += "ab "[random() % 3];
		const char* pattern = patterns[random() % 5];
		const char* replacement = replacements[random() % 6];
		int32 start = (int32)(random() % (length + 1));
		int32 m = (int32)strlen(pattern), r = (int32)strlen(replacement);
		if (strstr(replacement, pattern) != NULL)
			continue;

		std::string expected = text;
		int32 caret = start, last = -1, steps = 0;
		for (; steps < 1000; steps++) {
			int32 at = FindOccurrence(expected.data(), (int32)expected.size(), caret, pattern, m);
			if (at < 0)
				break;
			expected.replace((size_t)at, (size_t)m, replacement);
			caret = last = at;
		}
		if (steps == 1000)
			continue;

		std::string result;
		int32 got = -1;
		int64 count = RunReplaceAll(text.data(), length, start, pattern, m, replacement, r,
		                            INT32_MAX, 1000, &result, &got);
		SCOPED_TRACE("'" + text + "' from " + std::to_string(start) + ": '" + pattern + "' by '" +
		             replacement + "'");
		EXPECT_EQ(count, steps);
		if (steps > 0) {
			EXPECT_EQ(result, expected);
			EXPECT_EQ(got, last);
		}
	}
}

TEST_F(FindReplaceTest, ReplaceAllOnAThousandLinesMatchesAPlainReplace)
{
	std::string text, expected;
	for (int i = 0; i < 1000; i++) {
		text += "value = old(" + std::to_string(i) + ");\n";
		expected += "value = newer_name(" + std::to_string(i) + ");\n";
	}
	KelmWindow* window = Open();
	Load(window, text, 0, 0);
	ASSERT_TRUE(window->Lock());
	window->TextViewOf()->ReplaceAll("old", "newer_name");
	window->Unlock();
	EXPECT_EQ(Text(window), expected);
	// The first occurrence, at 8, lies beyond the caret and is the first one replaced; the
	// last one made is the last occurrence.
	size_t last = expected.rfind("newer_name");
	EXPECT_EQ(SelectionOf(window), (Selection{(int32)last, (int32)last + 10}));
}

TEST_F(FindReplaceTest, CommandsUseTheTextsTheFindWindowSent)
{
	KelmWindow* window = Open();
	Load(window, "one two one two", 0, 0);

	// Nothing remembered yet: the menu commands do nothing.
	Command(window, SEARCH_FIND_AGAIN);
	Command(window, SEARCH_REPLACE_SAME);
	Command(window, SEARCH_REPLACE_ALL);
	EXPECT_EQ(SelectionOf(window), (Selection{0, 0}));
	EXPECT_FALSE(Changed(window));

	BMessage find(SEARCH_DO_FIND);
	find.AddString(FindText, "two");
	Command(window, find);
	EXPECT_EQ(SelectionOf(window), (Selection{4, 7}));
	Command(window, SEARCH_FIND_AGAIN);
	EXPECT_EQ(SelectionOf(window), (Selection{12, 15}));
	Command(window, SEARCH_FIND_AGAIN);
	EXPECT_EQ(SelectionOf(window), (Selection{4, 7}));

	// Search requests change the search text alone.
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(window->TextViewOf()->LastFindText(), "two");
	EXPECT_STREQ(window->TextViewOf()->LastReplaceText(), "");
	window->Unlock();

	BMessage replace(DIALOG_REVERT_OR_REPLACE);
	replace.AddString(FindText, "one");
	replace.AddString(ReplaceText, "1");
	Command(window, replace);
	EXPECT_EQ(Text(window), "one two 1 two");
	EXPECT_EQ(SelectionOf(window), (Selection{8, 9}));
	EXPECT_TRUE(SaveEnabled(window));

	Command(window, SEARCH_REPLACE_SAME);
	EXPECT_EQ(Text(window), "1 two 1 two");
	EXPECT_EQ(SelectionOf(window), (Selection{0, 1}));

	BMessage all(SEARCH_DO_REPLACE_ALL);
	all.AddString(FindText, "two");
	all.AddString(ReplaceText, "2");
	Command(window, all);
	EXPECT_EQ(Text(window), "1 2 1 2");

	Load(window, "two two", 0, 0);
	Command(window, SEARCH_REPLACE_ALL);
	EXPECT_EQ(Text(window), "2 2") << "Replace All from the menu uses both remembered texts";

	// A request that lacks a text is not taken as an empty one.
	BMessage partial(SEARCH_DO_REPLACE_ALL);
	partial.AddString(FindText, "2");
	Command(window, partial);
	EXPECT_EQ(Text(window), "2 2");
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(window->TextViewOf()->LastFindText(), "two");
	EXPECT_STREQ(window->TextViewOf()->LastReplaceText(), "2");
	window->Unlock();
}

} // namespace
