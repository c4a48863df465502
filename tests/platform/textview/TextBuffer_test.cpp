#include "interface/textview/TextBuffer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using BPrivate::TextBuffer;

namespace {

std::string Contents(const TextBuffer& buffer)
{
	std::string out(buffer.Length(), '?');
	EXPECT_EQ(buffer.Length(), buffer.GetText(0, buffer.Length(), out.data()));
	return out;
}

const std::string kOdd("a\0b\xff\xfe\n\xc3(\0", 9);

} // namespace

TEST(TextBufferTest, EditsAtEndsMiddleAndAroundTheGap)
{
	struct Case
	{
		const char* name;
		int32 offset;   // insert position, or remove start
		int32 removeTo; // -1 for an insert
	};
	// Each case starts from "0123456789" with the gap parked after "01234".
	const Case cases[] = {
	    {"insert at start", 0, -1},     {"insert at end", 10, -1},
	    {"insert at gap", 5, -1},       {"insert before gap", 2, -1},
	    {"insert after gap", 8, -1},    {"remove across gap", 3, 7},
	    {"remove before gap", 0, 3},    {"remove after gap", 6, 10},
	    {"remove ending at gap", 2, 5}, {"remove starting at gap", 5, 9},
	    {"remove all", 0, 10},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TextBuffer buffer;
		ASSERT_EQ(B_OK, buffer.SetText("01234", 5));
		ASSERT_EQ(B_OK, buffer.Insert(5, "56789", 5));
		ASSERT_EQ(B_OK, buffer.Insert(5, "x", 1));
		ASSERT_EQ(B_OK, buffer.Remove(5, 6));
		std::string model = "0123456789";
		if (c.removeTo < 0) {
			ASSERT_EQ(B_OK, buffer.Insert(c.offset, kOdd.data(), kOdd.size()));
			model.insert(c.offset, kOdd);
		} else {
			ASSERT_EQ(B_OK, buffer.Remove(c.offset, c.removeTo));
			model.erase(c.offset, c.removeTo - c.offset);
		}
		EXPECT_EQ(model, Contents(buffer));
		EXPECT_EQ(model, std::string(buffer.Text(), buffer.Length()));
		EXPECT_EQ('\0', buffer.Text()[buffer.Length()]);
	}
}

TEST(TextBufferTest, RejectsBadRangesAndKeepsText)
{
	TextBuffer buffer;
	ASSERT_EQ(B_OK, buffer.SetText("abc", 3));
	EXPECT_EQ(B_BAD_VALUE, buffer.Insert(4, "x", 1));
	EXPECT_EQ(B_BAD_VALUE, buffer.Insert(-1, "x", 1));
	EXPECT_EQ(B_BAD_VALUE, buffer.Remove(2, 1));
	EXPECT_EQ(B_BAD_VALUE, buffer.Remove(0, 4));
	EXPECT_EQ(B_BAD_VALUE, buffer.SetText(nullptr, 3));
	EXPECT_EQ("abc", Contents(buffer));
	EXPECT_EQ(0, buffer.ByteAt(3));
	EXPECT_EQ(0, buffer.ByteAt(-1));
	char out[8];
	EXPECT_EQ(2, buffer.GetText(1, 8, out));
	EXPECT_EQ(0, buffer.GetText(3, 1, out));
}

TEST(TextBufferTest, InsertOfItsOwnBytes)
{
	TextBuffer buffer;
	ASSERT_EQ(B_OK, buffer.SetText("hello", 5));
	const char* text = buffer.Text();
	ASSERT_EQ(B_OK, buffer.Insert(0, text, 5));
	EXPECT_EQ("hellohello", Contents(buffer));
}

TEST(TextBufferTest, RandomEditsMatchAStringModel)
{
	std::mt19937 random(20261222);
	TextBuffer buffer;
	std::string model;
	ASSERT_EQ(B_OK, buffer.SetText("", 0));
	std::string scratch;
	for (int i = 0; i < 100000; i++) {
		int kind = random() % 10;
		if (kind < 6 || model.empty()) {
			int32 offset = random() % (model.size() + 1);
			std::string bytes(1 + random() % (kind == 0 ? 300 : 4), '\0');
			for (char& c : bytes)
				c = (char)(random() % 256);
			ASSERT_EQ(B_OK, buffer.Insert(offset, bytes.data(), bytes.size()));
			model.insert(offset, bytes);
		} else if (kind < 9) {
			int32 from = random() % model.size();
			int32 to = from + random() % (model.size() - from + 1) % 16;
			ASSERT_EQ(B_OK, buffer.Remove(from, to));
			model.erase(from, to - from);
		} else {
			int32 offset = random() % (model.size() + 1);
			int32 length = random() % (model.size() - offset + 1);
			ASSERT_EQ(std::string(buffer.Span(offset, length, scratch), length),
			          model.substr(offset, length));
			if (offset < (int32)model.size()) {
				ASSERT_EQ(model[offset], buffer.ByteAt(offset));
			}
		}
		ASSERT_EQ((int32)model.size(), buffer.Length());
		if (i % 10000 == 0) {
			ASSERT_EQ(model, std::string(buffer.Text(), buffer.Length()));
		}
	}
	EXPECT_EQ(model, Contents(buffer));
	EXPECT_EQ(model, std::string(buffer.Text(), buffer.Length()));
}

TEST(TextBufferTest, LoadsARegionOfAFile)
{
	char path[] = "/tmp/textbuffer_testXXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	std::string data = "header" + kOdd + "trailer";
	ASSERT_EQ((ssize_t)data.size(), write(fd, data.data(), data.size()));

	TextBuffer buffer;
	ASSERT_EQ(B_OK, buffer.SetText("old", 3));
	ASSERT_EQ(B_OK, buffer.SetTextFromFile(fd, 6, kOdd.size()));
	EXPECT_EQ(kOdd, Contents(buffer));
	// Asking past the end gives what the file has.
	ASSERT_EQ(B_OK, buffer.SetTextFromFile(fd, 6 + kOdd.size(), 100));
	EXPECT_EQ("trailer", Contents(buffer));
	ASSERT_EQ(B_OK, buffer.Insert(7, "!", 1));
	EXPECT_EQ("trailer!", std::string(buffer.Text()));

	close(fd);
	unlink(path);
	// A read error leaves the text alone.
	EXPECT_NE(B_OK, buffer.SetTextFromFile(fd, 0, 10));
	EXPECT_EQ("trailer!", Contents(buffer));
}

// A text big enough to have its pages made on a second thread while it is read: it arrives
// byte for byte and in order, and a chunk refused half-way keeps the old text.
TEST(TextBufferTest, BigFileLoadsWholeOrNotAtAll)
{
	char path[] = "/tmp/textbuffer_testXXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	unlink(path);
	std::mt19937 random(3);
	std::string data(12 * 1024 * 1024 + 333, '\0');
	for (char& c : data)
		c = (char)random();
	ASSERT_EQ((ssize_t)data.size(), pwrite(fd, data.data(), data.size(), 0));

	TextBuffer buffer;
	int32 expected = 0;
	ASSERT_EQ(B_OK, buffer.SetTextFromFile(fd, 0, (int32)data.size(),
	                                       [&](const char* bytes, int32 length, int32 offset) {
		                                       EXPECT_EQ(expected, offset);
		                                       EXPECT_EQ(0, memcmp(bytes, data.data() + offset,
		                                                           length));
		                                       expected += length;
		                                       return B_OK;
	                                       }));
	EXPECT_EQ((int32)data.size(), expected);
	EXPECT_TRUE(Contents(buffer) == data);

	ASSERT_EQ(B_OK, buffer.SetText("old", 3));
	EXPECT_EQ(B_NO_MEMORY, buffer.SetTextFromFile(fd, 0, (int32)data.size(),
	                                              [](const char*, int32, int32 offset) {
		                                              return offset > 5 * 1024 * 1024
		                                                         ? B_NO_MEMORY
		                                                         : B_OK;
	                                              }));
	EXPECT_EQ("old", Contents(buffer));
	close(fd);
}

// A big text's gap gives its pages back when it moves far, at once or in steps as idle time
// moves it: typing into those pages, filling the gap past its length, and moving it back over
// them keep every byte.
TEST(TextBufferTest, FarGapMovesKeepTheText)
{
	std::mt19937 random(17);
	std::string model(12 * 1024 * 1024 + 77, '\0');
	for (char& c : model)
		c = (char)random();
	TextBuffer buffer;
	ASSERT_EQ(B_OK, buffer.SetText(model.data(), (int32)model.size()));
	const int32 length = (int32)model.size();
	const int32 places[] = {0, length, 5000, length / 2, length - 3, 1, length / 3};
	for (size_t i = 0; i < sizeof(places) / sizeof(places[0]); i++) {
		int32 place = places[i];
		if (i % 2 == 0) {
			buffer.MoveGapToward(place, INT32_MAX);
		} else {
			for (int step = 0; step < 100 && !buffer.MoveGapToward(place, 1024 * 1024); step++) {
			}
		}
		ASSERT_EQ(place, buffer.GapStart());
		std::string typed(1 + random() % 9000, 'x');
		for (char& c : typed)
			c = (char)random();
		ASSERT_EQ(B_OK, buffer.Insert(place, typed.data(), (int32)typed.size()));
		model.insert(place, typed);
		ASSERT_EQ(B_OK, buffer.Remove(place / 2, place / 2 + 100));
		model.erase(place / 2, 100);
		ASSERT_TRUE(Contents(buffer) == model) << "gap moved to " << place;
	}
	// More than the whole gap typed at once into a released one.
	buffer.MoveGapToward(100, INT32_MAX);
	std::string big(1024 * 1024, 'y');
	ASSERT_EQ(B_OK, buffer.Insert(100, big.data(), (int32)big.size()));
	model.insert(100, big);
	EXPECT_TRUE(std::string(buffer.Text(), buffer.Length()) == model);
}

// Idle time moves a big text's gap in steps shorter than the gap: the stale pages it then lies on
// go back once, where the steps end (given back after every step, each next one faulted them in
// again), and none of the text goes with them.
TEST(TextBufferTest, SteppedGapGivesItsPagesBackWhereTheStepsEnd)
{
	std::string model(12 * 1024 * 1024, '\0');
	for (size_t i = 0; i < model.size(); i++)
		model[i] = (char)('a' + i % 26);
	TextBuffer buffer;
	ASSERT_EQ(B_OK, buffer.SetText(model.data(), (int32)model.size()));
	int32 gap = (int32)buffer.MemoryUsage() - buffer.Length();
	ASSERT_GE(gap, 128 * 1024);
	int steps = 1;
	while (!buffer.MoveGapToward(1000, gap / 3))
		steps++;
	ASSERT_GT(steps, 3);
	ASSERT_EQ(1000, buffer.GapStart());

	const char* gapStart = buffer.RangePointer(999, 1) + 1;
	const uintptr_t kPage = 4096;
	uintptr_t from = ((uintptr_t)gapStart + kPage - 1) & ~(kPage - 1);
	uintptr_t to = ((uintptr_t)gapStart + gap) & ~(kPage - 1);
	ASSERT_GT(to, from);
	std::vector<unsigned char> resident((to - from) / kPage);
	ASSERT_EQ(0, mincore((void*)from, to - from, resident.data()));
	size_t kept = 0;
	for (unsigned char page : resident)
		kept += page & 1;
	EXPECT_EQ(0u, kept) << "of " << resident.size() << " pages";
	EXPECT_TRUE(Contents(buffer) == model);
}
