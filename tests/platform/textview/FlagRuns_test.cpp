// Flags kept as runs against a plain vector under random sets, inserts and removes: same
// flags, same counts, and runs always as few as the flags allow (none empty, none beside
// another of its flag), from small texts where every edit meets an end to long ones.
#include "interface/textview/FlagRuns.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using BPrivate::FlagRuns;

namespace {

int32 RunsOf(const std::vector<bool>& flags)
{
	int32 runs = 0;
	for (size_t i = 0; i < flags.size(); i++)
		runs += i == 0 || flags[i] != flags[i - 1];
	return runs;
}

} // namespace

TEST(FlagRunsTest, MatchesAVectorOfFlags)
{
	struct Case
	{
		const char* name;
		int32 start;   // items at first
		int32 maxEdit; // longest insert or remove
		int32 maxRuns; // runs kept before a byte per item
	};
	const Case cases[] = {{"tiny", 0, 3, 4096},
	                      {"short", 20, 6, 4096},
	                      {"long", 5000, 400, 1 << 20},
	                      {"bytes past a few runs", 500, 40, 30}};
	for (const Case& c : cases) {
		std::mt19937 random(5);
		FlagRuns runs(c.maxRuns);
		std::vector<bool> model(c.start, true);
		runs.Assign(true, c.start);
		for (int32 step = 0; step < 20000; step++) {
			if (step == 15000) {
				// Back to one run, whatever the flags were kept as.
				runs.Assign(false, 300);
				model.assign(300, false);
				ASSERT_EQ(1, runs.CountRuns());
			}
			int kind = random() % 10;
			bool flag = random() % 2;
			if (kind < 3 || model.empty()) {
				int32 index = random() % (model.size() + 1);
				int32 count = 1 + random() % c.maxEdit;
				ASSERT_TRUE(runs.InsertFill(index, flag, count));
				model.insert(model.begin() + index, count, flag);
			} else if (kind < 6) {
				int32 index = random() % model.size();
				int32 count = 1 + random() % std::min<int32>(c.maxEdit, model.size() - index);
				runs.Remove(index, count);
				model.erase(model.begin() + index, model.begin() + index + count);
			} else if (kind < 9) {
				int32 index = random() % model.size();
				ASSERT_TRUE(runs.Set(index, flag));
				model[index] = flag;
			} else {
				int32 index = random() % model.size();
				int32 count = random() % (model.size() - index + 1);
				int32 expected = 0;
				for (int32 i = index; i < index + count; i++)
					expected += model[i] == flag;
				ASSERT_EQ(expected, runs.CountFlag(flag, index, count)) << c.name;
			}
			ASSERT_EQ((int32)model.size(), runs.Count()) << c.name << " step " << step;
			if (step % 101 == 0 || model.size() < 200) {
				if (!runs.IsDense()) {
					ASSERT_EQ(RunsOf(model), runs.CountRuns()) << c.name << " step " << step;
				}
				for (int32 i = 0; i < (int32)model.size(); i++)
					ASSERT_EQ(model[i], runs[i]) << c.name << " step " << step << " item " << i;
			}
		}
		EXPECT_EQ(c.maxRuns < 100, runs.IsDense()) << c.name;
	}
}

// A million flags set alike, then a few screens laid out: a handful of runs, little memory.
TEST(FlagRunsTest, ScreensOfAMillionCostRunsNotItems)
{
	FlagRuns runs;
	runs.Assign(false, 1000000);
	for (int32 screen : {0, 400000, 999960}) {
		for (int32 i = screen; i < screen + 40; i++)
			ASSERT_TRUE(runs.Set(i, true));
	}
	EXPECT_EQ(5, runs.CountRuns());
	EXPECT_EQ(120, runs.CountFlag(true, 0, 1000000));
	EXPECT_LT(runs.MemoryUsage(), 1024u);
	EXPECT_TRUE(runs[999999]);
	EXPECT_FALSE(runs[999959]);
}
