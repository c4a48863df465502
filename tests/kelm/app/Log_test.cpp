#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/Log.h"
#include "kelm/TempHome.h"

namespace {

class LogTest : public TempHome
{
protected:
	void SetUp() override
	{
		TempHome::SetUp();
		fWasOn = DO_LOG;
	}
	void TearDown() override
	{
		DO_LOG = fWasOn;
		TempHome::TearDown();
	}

	bool fWasOn = false;
};

TEST_F(LogTest, EntriesAreTheTextAndOneLineBreak)
{
	struct Case
	{
		const char* text;
		const char* expected;
	};
	const Case cases[] = {
	    {"KelmApp constructor", "KelmApp constructor\n"},
	    {"", "\n"},
	    {"two\nlines", "two\nlines\n"},
	    {"trailing break\n", "trailing break\n\n"},
	    {"tab\tand \xc3\xa4", "tab\tand \xc3\xa4\n"},
	};

	DO_LOG = true;
	std::string expected;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		Log(c.text);
		expected += c.expected;
		EXPECT_EQ(Read(LogPath()), expected);
	}

	// The overload for composed texts writes the same way.
	char composed[32];
	strcpy(composed, "Command line parameters: -debug");
	Log(composed);
	EXPECT_EQ(Read(LogPath()), expected + "Command line parameters: -debug\n");
}

TEST_F(LogTest, OffWritesNothing)
{
	DO_LOG = false;
	Log("KelmApp constructor");
	char composed[] = "composed";
	Log(composed);
	EXPECT_FALSE(Exists(LogPath()));
}

TEST_F(LogTest, AppendsToWhatEarlierRunsLeft)
{
	Write(LogPath(), "earlier run\n");
	DO_LOG = true;
	Log("this run");
	EXPECT_EQ(Read(LogPath()), "earlier run\nthis run\n");
}

TEST_F(LogTest, MissingFolderDropsTheEntryAndTheNextOneTriesAgain)
{
	DO_LOG = true;
	std::string home = Home() + "/not-yet";
	setenv("HOME", home.c_str(), 1);
	Log("lost");
	EXPECT_FALSE(Exists(home + "/Kelm.log"));

	mkdir(home.c_str(), 0700);
	Log("kept");
	EXPECT_EQ(Read(home + "/Kelm.log"), "kept\n");
}

// Entries that many threads write at once land whole: every line is one thread's text, no line
// is lost, and each thread's own entries keep their order.
TEST_F(LogTest, ConcurrentEntriesNeverMix)
{
	const int kThreads = 8;
	const int kEntries = 2000;
	DO_LOG = true;

	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([t] {
			// Long entries make a torn write likely if the append were not one piece.
			std::string filler(200 + t * 37, 'a' + t);
			for (int i = 0; i < kEntries; i++) {
				std::string text = std::to_string(t) + " " + std::to_string(i) + " " + filler;
				Log(text.c_str());
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();

	std::vector<std::string> lines = Lines(Read(LogPath()));
	ASSERT_EQ(lines.size(), size_t(kThreads * kEntries));
	std::vector<int> next(kThreads, 0);
	for (const std::string& line : lines) {
		int t = -1, i = -1;
		char rest[2048];
		ASSERT_EQ(sscanf(line.c_str(), "%d %d %2047s", &t, &i, rest), 3) << line;
		ASSERT_TRUE(t >= 0 && t < kThreads) << line;
		EXPECT_EQ(std::string(rest), std::string(200 + t * 37, 'a' + t)) << line;
		EXPECT_EQ(i, next[t]) << line;
		next[t] = i + 1;
	}
}

} // namespace
