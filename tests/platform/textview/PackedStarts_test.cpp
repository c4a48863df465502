// Packed starts against a plain vector under random inserts, removes, runs of additions and
// gap moves: ascending values from short lines (every block packed) to lines long enough that
// blocks must keep whole values, and back; a failed or refused step never shows.
#include "interface/textview/PackedStarts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using BPrivate::PackedStarts;

TEST(PackedStartsTest, MatchesAVector)
{
	struct Case
	{
		const char* name;
		int32 maxLine; // longest gap between neighbouring values
	};
	const Case cases[] = {{"short lines", 80}, {"some long lines", 3000}, {"long lines", 200000}};
	for (const Case& c : cases) {
		std::mt19937 random(23);
		PackedStarts starts;
		std::vector<int32> model;
		int32 value = 0;
		for (int32 i = 0; i < 3000; i++) {
			model.push_back(value);
			ASSERT_TRUE(starts.Append(value));
			value += random() % c.maxLine;
		}
		for (int32 step = 0; step < 4000; step++) {
			int kind = random() % 10;
			if (kind < 3) {
				// New values between two neighbours, as a paste brings lines.
				int32 index = 1 + random() % (model.size() - 1);
				int32 low = model[index - 1];
				int32 high = model[index];
				int32 n = 1 + random() % 300;
				std::vector<int32> values;
				for (int32 k = 0; k < n; k++)
					values.push_back(low + (int32)((int64)(high - low) * (k + 1) / (n + 1)));
				ASSERT_TRUE(starts.Insert(index, values.data(), n));
				model.insert(model.begin() + index, values.begin(), values.end());
			} else if (kind < 5 && model.size() > 400) {
				int32 index = random() % model.size();
				int32 n = random() % std::min<int32>(300, model.size() - index);
				starts.Remove(index, n);
				model.erase(model.begin() + index, model.begin() + index + n);
			} else if (kind < 8) {
				// A line grows or shrinks: every later value moves.
				int32 first = random() % model.size();
				int32 delta = (int32)(random() % (2 * c.maxLine)) - c.maxLine / 2;
				if (first > 0 && model[first] + delta < model[first - 1])
					delta = model[first - 1] - model[first];
				starts.AddRange(first, model.size() - 1, delta);
				for (size_t i = first; i < model.size(); i++)
					model[i] += delta;
			} else if (kind < 9) {
				int32 first = random() % model.size();
				int32 last = first + random() % (model.size() - first);
				int32 delta = random() % 5;
				starts.AddRange(first, last, delta);
				for (int32 i = first; i <= last; i++)
					model[i] += delta;
				// Keep the values ascending after the run.
				for (size_t i = last + 1; i < model.size(); i++)
					model[i] += delta;
				starts.AddRange(last + 1, model.size() - 1, delta);
			} else {
				ASSERT_TRUE(starts.ShrinkToFit(random() % 100));
				ASSERT_TRUE(starts.Reserve(model.size() + random() % 1000));
			}
			ASSERT_EQ((int32)model.size(), starts.Count()) << c.name << " step " << step;
			if (step % 37 == 0) {
				for (size_t i = 0; i < model.size(); i++) {
					ASSERT_EQ(model[i], starts[i]) << c.name << " step " << step << " item " << i;
				}
				// A run read at once, across blocks and the gap.
				int32 first = random() % model.size();
				std::vector<int32> copied(random() % (model.size() - first + 1));
				starts.Copy(first, copied.size(), copied.data());
				ASSERT_TRUE(std::equal(copied.begin(), copied.end(), model.begin() + first))
				    << c.name << " step " << step;
			}
		}
		for (size_t i = 0; i < model.size(); i++) {
			ASSERT_EQ(model[i], starts[i]) << c.name << " item " << i;
		}
		if (c.maxLine <= 80) {
			EXPECT_LT(starts.MemoryUsage(), model.size() * 3);
		}
		starts.Clear();
		EXPECT_EQ(0, starts.Count());
	}
}

// A step walking through the values as a replace-all does: each run of additions starts where
// the last one ended, with a step that grows past what 16 bits hold, and the values the step
// has not reached yet stay as they were.
TEST(PackedStartsTest, AWalkingStepPastSixteenBits)
{
	PackedStarts starts;
	std::vector<int32> model;
	for (int32 i = 0; i < 20000; i++) {
		model.push_back(i * 37);
		ASSERT_TRUE(starts.Append(i * 37));
	}
	std::mt19937 random(3);
	int32 step = 0;
	int32 point = 0; // values after point owe step
	while (point < (int32)model.size() - 1) {
		step += 71;
		int32 upTo = std::min<int32>(model.size() - 1, point + 1 + random() % 40);
		starts.AddRange(point + 1, upTo, step);
		for (int32 i = point + 1; i <= upTo; i++)
			model[i] += step;
		point = upTo;
		if (random() % 50 == 0) {
			// An edit elsewhere moves the gap through the blocks being walked.
			int32 index = random() % model.size();
			starts.Remove(index, 0);
			int32 value = model[index];
			starts.Insert(index, &value, 1);
			starts.Remove(index, 1);
		}
		if (random() % 200 == 0) {
			for (size_t i = 0; i < model.size(); i++) {
				ASSERT_EQ(model[i], starts[i]) << "step " << step << " item " << i;
			}
		}
	}
	EXPECT_GT(step, 0xffff);
	for (size_t i = 0; i < model.size(); i++) {
		ASSERT_EQ(model[i], starts[i]) << "item " << i;
	}
	EXPECT_LT(starts.MemoryUsage(), model.size() * 3);
}
