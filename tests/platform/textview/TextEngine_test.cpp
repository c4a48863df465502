#include "interface/textview/TextEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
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

// A file read on a thread of its own shows whole lines of its first part at once and ends up
// byte for byte and line for line as a file read in one go, whatever its line ends and bytes.
TEST(TextEngineTest, LoadInTheBackgroundEndsAsALoadInOneGo)
{
	std::mt19937 random(5);
	auto noise = [&](size_t size, const std::string& alphabet) {
		std::string text;
		while (text.size() < size)
			text += alphabet[random() % alphabet.size()];
		return text;
	};
	std::string utf8Long;
	while (utf8Long.size() < 600 * 1024)
		utf8Long += "\xE2\x82\xAC"; // a cut inside a sequence for most first-part sizes
	struct Case
	{
		const char* name;
		std::string data;
	};
	const Case cases[] = {
	    {"LF", noise(700 * 1024, "abc \n")},
	    {"CR only", noise(700 * 1024, "abc \r")},
	    {"CRLF", [&] {
		     std::string t;
		     while (t.size() < 700 * 1024)
			     t += "line\r\n";
		     return t;
	     }()},
	    {"no final newline", noise(600 * 1024, "ab\n") + "tail"},
	    {"invalid UTF-8 and NULs", noise(600 * 1024, std::string("\xFF\xC3(\x80\0\n\xE2\x82", 8))},
	    {"one long line", noise(1200 * 1024, "xyz")},
	    {"long UTF-8 line", utf8Long},
	    {"newline last in first part", std::string(4095, 'a') + "\n" + std::string(5000, 'b')},
	    {"newline first after first part", std::string(4096, 'a') + "\n" + std::string(9, 'b')},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TempFile file("head" + c.data);
		ASSERT_GE(file.fd, 0);
		auto configure = [](TextEngine& engine) {
			engine.Wrap().SetWidthFunction(
			    [](const char*, int32 length, int32) { return length * 7.0f; });
			engine.Wrap().SetWrapWidth(300);
		};
		TextEngine whole;
		configure(whole);
		ASSERT_EQ(B_OK, whole.SetTextFromFile(file.fd, 4, c.data.size()));
		ASSERT_EQ(c.data, std::string(whole.Text(), whole.Length()));
		for (int32 firstBytes : {1, 7, 4096, 512 * 1024}) {
			SCOPED_TRACE(firstBytes);
			for (int32 extra : {0, 1000}) {
				// extra: the file ends before the length asked for.
				TextEngine engine;
				configure(engine);
				ASSERT_EQ(B_OK, engine.BeginLoad(file.fd, 4, c.data.size() + extra, firstBytes));
				std::string first(engine.Buffer().Text(), engine.Length());
				if (engine.Loading()) {
					ASSERT_LE(first.size(), (size_t)firstBytes);
					EXPECT_EQ(c.data.substr(0, first.size()), first);
					ExpectLinesOf(engine, first);
					size_t newline = c.data.rfind('\n', firstBytes - 1);
					if (newline != std::string::npos) {
						EXPECT_EQ(newline + 1, first.size());
					}
				}
				ASSERT_EQ(B_OK, engine.FinishLoad());
				EXPECT_FALSE(engine.Loading());
				ASSERT_EQ(c.data.size(), (size_t)engine.Length());
				ASSERT_TRUE(c.data == std::string(engine.Text(), engine.Length()));
				ExpectLinesOf(engine, c.data);
				EXPECT_EQ(engine.Length(), engine.Styles().TextLength());
				EXPECT_EQ(engine.Lines().CountLines(), engine.Wrap().HardLineOf(1 << 30) + 1);
				EXPECT_EQ(whole.Wrap().CountVisualLines(), engine.Wrap().CountVisualLines());
			}
		}
	}
}

// Edits, a new text or the engine's end while a load goes on: none loses or misplaces a byte,
// and the thread is stopped and joined (which the sanitizer builds check).
TEST(TextEngineTest, LoadInTheBackgroundMeetsEditsAndTheEnd)
{
	std::string data;
	while (data.size() < 3 * 1024 * 1024)
		data += "int value = compute(state);\n";
	TempFile file(data);
	ASSERT_GE(file.fd, 0);

	{
		TextEngine engine;
		ASSERT_EQ(B_OK, engine.BeginLoad(file.fd, 0, data.size(), 1000));
		ASSERT_TRUE(engine.Loading());
		// Offsets are the whole file's: the insertion waits for it.
		int32 end = (int32)data.size();
		ASSERT_EQ(B_OK, engine.Insert(end, "!", 1));
		EXPECT_FALSE(engine.Loading());
		EXPECT_TRUE(data + "!" == std::string(engine.Text(), engine.Length()));
		ExpectLinesOf(engine, data + "!");
	}
	{
		TextEngine engine;
		ASSERT_EQ(B_OK, engine.BeginLoad(file.fd, 0, data.size(), 1000));
		ASSERT_EQ(B_OK, engine.Remove(0, 4));
		EXPECT_TRUE(data.substr(4) == std::string(engine.Text(), engine.Length()));
	}
	{
		TextEngine engine;
		ASSERT_EQ(B_OK, engine.BeginLoad(file.fd, 0, data.size(), 1000));
		ASSERT_EQ(B_OK, engine.SetText("new\ntext", 8));
		EXPECT_EQ("new\ntext", std::string(engine.Text(), engine.Length()));
		ExpectLinesOf(engine, "new\ntext");
	}
	{
		// Told once the file is read, on the reading thread, or at once when it already is.
		std::mutex lock;
		std::condition_variable changed;
		int told = 0;
		auto tell = [&] {
			std::lock_guard<std::mutex> guard(lock);
			told++;
			changed.notify_all();
		};
		TextEngine engine;
		ASSERT_EQ(B_OK, engine.BeginLoad(file.fd, 0, data.size(), 1000));
		engine.WhenLoaded(tell);
		{
			std::unique_lock<std::mutex> guard(lock);
			ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(30), [&] { return told == 1; }));
		}
		EXPECT_TRUE(engine.Loading());
		engine.WhenLoaded(tell);
		EXPECT_EQ(2, told);
		ASSERT_EQ(B_OK, engine.FinishLoad());
		EXPECT_TRUE(data == std::string(engine.Text(), engine.Length()));
		engine.WhenLoaded(tell); // nothing loading: never told
		EXPECT_EQ(2, told);
	}
	for (int i = 0; i < 20; i++) {
		// Gone at once, or a little later.
		TextEngine engine;
		ASSERT_EQ(B_OK, engine.BeginLoad(file.fd, 0, data.size(), 1000));
		if (i % 2 == 1)
			engine.Wrap().LayOut(0, 20 * i);
	}
	// A file that cannot be read keeps the old text.
	TextEngine engine;
	ASSERT_EQ(B_OK, engine.SetText("old", 3));
	EXPECT_NE(B_OK, engine.BeginLoad(-1, 0, 100000, 1000));
	EXPECT_EQ("old", std::string(engine.Text(), engine.Length()));
}
