#include "interface/textview/TextEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdlib.h>
#include <string>
#include <unistd.h>

using BPrivate::RunStyle;
using BPrivate::TextEngine;

namespace {

void ExpectLinesOf(const TextEngine& engine, const std::string& text)
{
	int32 line = 0;
	ASSERT_EQ(0, engine.Lines().OffsetOf(0));
	for (size_t i = 0; i < text.size(); i++) {
		if (text[i] == '\n') {
			line++;
			ASSERT_EQ((int32)i + 1, engine.Lines().OffsetOf(line)) << "line " << line;
		}
	}
	ASSERT_EQ(line + 1, engine.Lines().CountLines());
}

struct TempFile
{
	char path[32] = "/tmp/textengine_testXXXXXX";
	int fd;
	explicit TempFile(const std::string& data)
	{
		fd = mkstemp(path);
		if (fd >= 0 && write(fd, data.data(), data.size()) != (ssize_t)data.size()) {
			close(fd);
			fd = -1;
		}
	}
	~TempFile()
	{
		if (fd >= 0)
			close(fd);
		unlink(path);
	}
};

} // namespace

// A file bigger than one read chunk, newlines on the chunk edges, every byte value.
TEST(TextEngineTest, LoadsAFileWithItsLinesIndexed)
{
	std::string data;
	std::mt19937 random(11);
	while (data.size() < 3 * 512 * 1024 + 100) {
		data += (char)(random() % 256);
		if (random() % 40 == 0)
			data += '\n';
	}
	for (size_t edge : {512 * 1024 - 1, 512 * 1024, 1024 * 1024})
		data[edge] = '\n';
	data[10] = '\0';
	TempFile file("junk" + data);
	ASSERT_GE(file.fd, 0);

	TextEngine engine;
	engine.Wrap().SetWrapWidth(300);
	ASSERT_EQ(B_OK, engine.SetTextFromFile(file.fd, 4, data.size()));
	ASSERT_EQ(data, std::string(engine.Text(), engine.Length()));
	ExpectLinesOf(engine, data);
	EXPECT_EQ((int32)data.size(), engine.Styles().TextLength());
	EXPECT_EQ(engine.Lines().CountLines(), engine.Wrap().HardLineOf(1 << 30) + 1);

	// A failed read keeps the text and its lines.
	EXPECT_NE(B_OK, engine.SetTextFromFile(-1, 0, 10));
	EXPECT_EQ((int32)data.size(), engine.Length());
	ExpectLinesOf(engine, data);
}

TEST(TextEngineTest, EditsKeepEveryPartInStep)
{
	TextEngine engine;
	engine.Wrap().SetWrapWidth(200);
	RunStyle plain;
	RunStyle bold;
	bold.font = 1;
	std::string text = "first line\nsecond\n";
	ASSERT_EQ(B_OK, engine.SetText(text.data(), text.size(), &plain));
	std::mt19937 random(12);
	for (int i = 0; i < 5000; i++) {
		int32 length = engine.Length();
		if (random() % 2 == 0 || length == 0) {
			int32 offset = random() % (length + 1);
			std::string bytes = random() % 3 == 0 ? "\n" : random() % 2 ? "ab " : "x\ny\nz";
			const RunStyle* style = random() % 4 == 0 ? &bold : nullptr;
			RunStyle expected = style != nullptr ? bold : engine.Styles().StyleForInsert(offset);
			ASSERT_EQ(B_OK, engine.Insert(offset, bytes.data(), bytes.size(), style));
			text.insert(offset, bytes);
			ASSERT_EQ(expected, engine.Styles().StyleAt(offset));
		} else {
			int32 from = random() % length;
			int32 to = std::min(length, from + (int32)(random() % 7));
			ASSERT_EQ(B_OK, engine.Remove(from, to));
			text.erase(from, to - from);
		}
		ASSERT_EQ((int32)text.size(), engine.Length());
		ASSERT_EQ((int32)text.size(), engine.Styles().TextLength());
		ASSERT_EQ((int32)text.size(), engine.Lines().TextLength());
		if (i % 250 == 0) {
			ExpectLinesOf(engine, text);
			engine.Wrap().LayOut(0, 1000);
		}
	}
	ASSERT_EQ(text, std::string(engine.Text(), engine.Length()));
	EXPECT_EQ(B_BAD_VALUE, engine.Insert(engine.Length() + 1, "x", 1));
	EXPECT_EQ(B_BAD_VALUE, engine.Remove(2, 1));
	EXPECT_EQ((int32)text.size(), engine.Length());
}
