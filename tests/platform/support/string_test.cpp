#include <String.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct EditCase {
	const char* label;
	const char* start;
	std::function<void(BString&)> edit;
	const char* expected;
};

// Names the case in test listings instead of dumping its bytes (which hold addresses).
void PrintTo(const EditCase& c, std::ostream* out)
{
	*out << c.label;
}

class StringEdit : public testing::TestWithParam<EditCase> {};

TEST_P(StringEdit, ProducesExpectedText)
{
	const EditCase& c = GetParam();
	BString s(c.start);
	c.edit(s);
	EXPECT_STREQ(s.String(), c.expected);
	EXPECT_EQ(s.Length(), (int32)strlen(c.expected));
}

const EditCase kEdits[] = {
	{"append", "ab", [](BString& s) { s.Append("cd"); }, "abcd"},
	{"append_bounded", "ab", [](BString& s) { s.Append("cdef", 2); }, "abcd"},
	{"append_chars", "ab", [](BString& s) { s.Append('x', 3); }, "abxxx"},
	{"append_self", "ab", [](BString& s) { s.Append(s); }, "abab"},
	{"prepend", "cd", [](BString& s) { s.Prepend("ab"); }, "abcd"},
	{"prepend_bounded", "cd", [](BString& s) { s.Prepend("abXX", 2); }, "abcd"},
	{"insert_middle", "ad", [](BString& s) { s.Insert("bc", 1); }, "abcd"},
	{"insert_end", "ab", [](BString& s) { s.Insert("cd", 2); }, "abcd"},
	{"insert_past_end_ignored", "ab", [](BString& s) { s.Insert("cd", 5); }, "ab"},
	{"insert_range", "ad", [](BString& s) { s.Insert("xbcx", 1, 2, 1); }, "abcd"},
	{"insert_chars", "ad", [](BString& s) { s.Insert('-', 2, 1); }, "a--d"},
	{"remove", "abcdef", [](BString& s) { s.Remove(1, 2); }, "adef"},
	{"remove_clamped", "abcdef", [](BString& s) { s.Remove(4, 100); }, "abcd"},
	{"remove_first", "a.b.c", [](BString& s) { s.RemoveFirst("."); }, "ab.c"},
	{"remove_last", "a.b.c", [](BString& s) { s.RemoveLast("."); }, "a.bc"},
	{"remove_all", "a..b..c", [](BString& s) { s.RemoveAll(".."); }, "abc"},
	{"remove_set", "a-b_c", [](BString& s) { s.RemoveSet("-_"); }, "abc"},
	{"replace_all", "aXbXc", [](BString& s) { s.ReplaceAll("X", "--"); }, "a--b--c"},
	{"replace_all_growing", "aaa", [](BString& s) { s.ReplaceAll("a", "aa"); }, "aaaaaa"},
	{"replace_all_from", "XaXbX", [](BString& s) { s.ReplaceAll("X", "", 1); }, "Xab"},
	{"replace_first", "XaXb", [](BString& s) { s.ReplaceFirst("X", "Y"); }, "YaXb"},
	{"replace_last", "XaXb", [](BString& s) { s.ReplaceLast("X", "Y"); }, "XaYb"},
	{"replace_count", "XXXX", [](BString& s) { s.Replace("X", "Y", 2); }, "YYXX"},
	{"replace_char_all", "a.b.c", [](BString& s) { s.ReplaceAll('.', '/'); }, "a/b/c"},
	{"ireplace_all", "aXbxc", [](BString& s) { s.IReplaceAll("x", "_"); }, "a_b_c"},
	{"replace_set", "a-b_c", [](BString& s) { s.ReplaceSet("-_", ' '); }, "a b c"},
	{"truncate", "abcdef", [](BString& s) { s.Truncate(3); }, "abc"},
	{"truncate_longer_keeps", "abc", [](BString& s) { s.Truncate(10); }, "abc"},
	{"to_lower", "AbC", [](BString& s) { s.ToLower(); }, "abc"},
	{"to_upper", "aBc", [](BString& s) { s.ToUpper(); }, "ABC"},
	{"capitalize_each", "hello big world", [](BString& s) { s.CapitalizeEachWord(); },
		"Hello Big World"},
	{"trim", "  \tabc \n", [](BString& s) { s.Trim(); }, "abc"},
	{"escape", "a\"b\\c", [](BString& s) { s.CharacterEscape("\"\\", '\\'); },
		"a\\\"b\\\\c"},
	{"deescape", "a\\\"b\\\\c", [](BString& s) { s.CharacterDeescape('\\'); }, "a\"b\\c"},
	{"stream", "n=", [](BString& s) { s << 42 << ' ' << (int64)-7 << " " << 1.5f; },
		"n=42 -7 1.50"},
	{"format", "", [](BString& s) { s.SetToFormat("%s-%03d", "id", 7); }, "id-007"},
	{"set_to_bounded", "", [](BString& s) { s.SetTo("abcdef", 3); }, "abc"},
	{"set_to_chars", "", [](BString& s) { s.SetTo('z', 4); }, "zzzz"},
};

INSTANTIATE_TEST_SUITE_P(Edits, StringEdit, testing::ValuesIn(kEdits),
	[](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.label); });

TEST(String, FormatLongerThanStackBuffer)
{
	std::string expected(1000, 'q');
	BString s;
	s.SetToFormat("<%s>", expected.c_str());
	EXPECT_EQ(s.Length(), 1002);
	EXPECT_EQ(std::string(s.String()), "<" + expected + ">");
}

TEST(String, FindReturnsOffsetsOrError)
{
	BString s("one two one TWO");
	EXPECT_EQ(s.FindFirst("one"), 0);
	EXPECT_EQ(s.FindFirst("one", 1), 8);
	EXPECT_EQ(s.FindFirst("three"), B_ERROR);
	EXPECT_EQ(s.FindFirst('t'), 4);
	EXPECT_EQ(s.FindLast("one"), 8);
	EXPECT_EQ(s.FindLast("one", 8), 0);
	EXPECT_EQ(s.FindLast('o'), 8);
	EXPECT_EQ(s.IFindFirst("two"), 4);
	EXPECT_EQ(s.IFindFirst("two", 5), 12);
	EXPECT_EQ(s.IFindLast("two"), 12);
	EXPECT_EQ(s.IFindLast("TWO", 12), 4);
	EXPECT_EQ(s.FindFirst("one", 100), B_ERROR);
}

TEST(String, CompareAndOperators)
{
	BString a("apple"), b("Banana");
	EXPECT_GT(a.Compare(b), 0); // 'a' > 'B' in byte order
	EXPECT_LT(a.ICompare(b), 0);
	EXPECT_EQ(a.Compare("apple"), 0);
	EXPECT_EQ(a.Compare("apricot", 2), 0);
	EXPECT_TRUE(a == "apple");
	EXPECT_TRUE("apple" == a);
	EXPECT_TRUE(a != b);
	EXPECT_TRUE(b < a);
	EXPECT_TRUE("aardvark" < a);
	EXPECT_TRUE(a >= "apple");
	BString c = a;
	c += "s";
	c += '!';
	EXPECT_STREQ(c.String(), "apples!");
	EXPECT_STREQ(a.String(), "apple");
}

TEST(String, CopyIntoAndMoveInto)
{
	BString source("Hello, World"), into("old");
	source.CopyInto(into, 7, 5);
	EXPECT_STREQ(into.String(), "World");
	char buffer[8] = {};
	source.CopyInto(buffer, 0, 5);
	EXPECT_STREQ(buffer, "Hello");
	source.MoveInto(into, 0, 7);
	EXPECT_STREQ(into.String(), "Hello, ");
	EXPECT_STREQ(source.String(), "World");
}

TEST(String, LockBufferWritesInPlace)
{
	BString s("ab");
	char* buffer = s.LockBuffer(10);
	ASSERT_NE(buffer, nullptr);
	strcpy(buffer, "written");
	s.UnlockBuffer();
	EXPECT_STREQ(s.String(), "written");
	EXPECT_EQ(s.Length(), 7);

	buffer = s.LockBuffer(3);
	buffer[0] = 'W';
	s.UnlockBuffer(3);
	EXPECT_STREQ(s.String(), "Wri");
}

TEST(String, NullArgumentsAreHarmless)
{
	BString s((const char*)NULL);
	EXPECT_STREQ(s.String(), "");
	s.Append((const char*)NULL).Prepend((const char*)NULL).Insert((const char*)NULL, 0);
	s.ReplaceAll(NULL, "x").RemoveAll((const char*)NULL);
	EXPECT_EQ(s.Length(), 0);
	EXPECT_EQ(s.Compare((const char*)NULL), 0);
}

} // namespace
