#include "interface/textview/LineIndex.h"
#include "interface/textview/TextBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using BPrivate::LineIndex;
using BPrivate::TextBuffer;

namespace {

std::vector<int32> BruteStarts(const std::string& text)
{
	std::vector<int32> starts{0};
	for (size_t i = 0; i < text.size(); i++) {
		if (text[i] == '\n')
			starts.push_back(i + 1);
	}
	return starts;
}

void ExpectMatches(const LineIndex& index, const std::string& text)
{
	std::vector<int32> starts = BruteStarts(text);
	ASSERT_EQ((int32)starts.size(), index.CountLines());
	for (size_t line = 0; line < starts.size(); line++)
		ASSERT_EQ(starts[line], index.OffsetOf(line)) << "line " << line;
	ASSERT_EQ((int32)text.size(), index.OffsetOf(starts.size()));
	int32 line = 0;
	for (int32 offset = 0; offset <= (int32)text.size(); offset++) {
		while (line + 1 < (int32)starts.size() && starts[line + 1] <= offset)
			line++;
		ASSERT_EQ(line, index.LineAt(offset)) << "offset " << offset;
	}
}

} // namespace

TEST(LineIndexTest, KnownTexts)
{
	struct Case
	{
		std::string text;
		int32 lines;
	};
	const Case cases[] = {
	    {"", 1},
	    {"abc", 1},
	    {"\n", 2},
	    {"a\nb", 2},
	    {"a\nb\n", 3},
	    {"\n\n\n", 4},
	    {std::string("x\0y\n\xff\n", 6), 3},
	    {"no\rline\rends\r\n", 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		LineIndex index;
		ASSERT_EQ(B_OK, index.Build(c.text.data(), c.text.size()));
		EXPECT_EQ(c.lines, index.CountLines());
		ExpectMatches(index, c.text);
	}
}

TEST(LineIndexTest, BuildsAcrossTheBufferGap)
{
	TextBuffer buffer;
	ASSERT_EQ(B_OK, buffer.SetText("one\ntwo\nthree\n", 14));
	ASSERT_EQ(B_OK, buffer.Insert(6, "\nX\n", 3));
	ASSERT_EQ(9, buffer.GapStart());
	LineIndex index;
	ASSERT_EQ(B_OK, index.Build(buffer));
	ExpectMatches(index, "one\ntw\nX\no\nthree\n");
}

// The scan reads 64 bytes at a time and hands starts over in batches: newlines at every
// place in a block, denser than a batch, and in chunks that cut blocks anywhere.
TEST(LineIndexTest, BuildsFromChunksOfAnySize)
{
	std::mt19937 random(11);
	std::string sparse(10000, 'x');
	for (char& c : sparse) {
		if (random() % 5 == 0)
			c = '\n';
	}
	std::string everyOther;
	for (int i = 0; i < 3000; i++)
		everyOther += i % 63 == 0 ? '\n' : 'y';
	const std::string texts[] = {std::string(3000, '\n'), sparse, everyOther,
	                             std::string(200, 'z') + "\n"};
	for (const std::string& text : texts) {
		for (int32 chunk : {1, 7, 64, 1000, 100000}) {
			SCOPED_TRACE(chunk);
			LineIndex index;
			index.BeginBuild(text.size());
			for (int32 offset = 0; offset < (int32)text.size(); offset += chunk) {
				int32 length = std::min<int32>(chunk, text.size() - offset);
				ASSERT_EQ(B_OK, index.AddChunk(text.data() + offset, length, offset));
			}
			ASSERT_EQ(B_OK, index.EndBuild(text.size()));
			ExpectMatches(index, text);
		}
	}
}

TEST(LineIndexTest, RandomEditsMatchABruteForceCount)
{
	std::mt19937 random(7);
	std::string text = "int main()\n{\n\treturn 0;\n}\n";
	LineIndex index;
	ASSERT_EQ(B_OK, index.Build(text.data(), text.size()));
	const char alphabet[] = "ab \n\n\t";
	for (int i = 0; i < 20000; i++) {
		if (random() % 2 == 0 || text.empty()) {
			int32 offset = random() % (text.size() + 1);
			std::string bytes(1 + random() % (i % 100 == 0 ? 200 : 5), ' ');
			for (char& c : bytes)
				c = alphabet[random() % 6];
			int32 added = -1;
			ASSERT_EQ(B_OK, index.Inserted(offset, bytes.data(), bytes.size(), &added));
			text.insert(offset, bytes);
			EXPECT_EQ((int32)std::count(bytes.begin(), bytes.end(), '\n'), added);
		} else {
			int32 from = random() % text.size();
			int32 to = from + random() % (text.size() - from + 1) % 12;
			int32 removed = -1;
			int32 expected = std::count(text.begin() + from, text.begin() + to, '\n');
			index.Removed(from, to, &removed);
			text.erase(from, to - from);
			EXPECT_EQ(expected, removed);
		}
		if (i % 500 == 0)
			ExpectMatches(index, text);
		ASSERT_EQ((int32)text.size(), index.TextLength());
	}
	ExpectMatches(index, text);
}
