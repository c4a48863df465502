// The per-line states against a plain vector under random inserts, removes and sets, with
// states that fit a byte, the unknown state, and later ones that do not fit (raw strings).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "editor/LineStates.h"

TEST(LineStatesTest, MatchesAVectorAcrossWidening)
{
	struct Case
	{
		const char* name;
		int32 widenAt; // step at which values that need 32 bits start, or -1
	};
	const Case cases[] = {{"bytes only", -1}, {"wide from the start", 0}, {"wide later", 3000}};
	for (const Case& c : cases) {
		std::mt19937 random(11);
		LineStates states;
		std::vector<uint32> model;
		for (int32 step = 0; step < 6000; step++) {
			uint32 value = random() % 40;
			if (random() % 9 == 0)
				value = 0xffffffff;
			if (c.widenAt >= 0 && step >= c.widenAt && random() % 5 == 0)
				value = 0x105 | (random() % 7) << 8;
			int kind = random() % 10;
			if (kind < 5 || model.empty()) {
				int32 index = random() % (model.size() + 1);
				int32 count = 1 + random() % (kind == 0 ? 200 : 3);
				states.Insert(index, count, value);
				model.insert(model.begin() + index, count, value);
			} else if (kind < 8) {
				int32 index = random() % model.size();
				int32 count = random() % (model.size() - index + 1) % 50;
				states.Remove(index, count);
				model.erase(model.begin() + index, model.begin() + index + count);
			} else {
				int32 index = random() % model.size();
				states.Set(index, value);
				model[index] = value;
			}
			ASSERT_EQ((int32)model.size(), states.Count()) << c.name << " step " << step;
			if (step % 97 == 0 || step == c.widenAt) {
				for (int32 i = 0; i < states.Count(); i++)
					ASSERT_EQ(model[i], states.At(i)) << c.name << " step " << step << " line " << i;
			}
		}
		for (int32 i = 0; i < states.Count(); i++)
			ASSERT_EQ(model[i], states.At(i)) << c.name << " line " << i;
		states.Clear();
		EXPECT_EQ(0, states.Count());
		states.Append(7);
		EXPECT_EQ(7u, states.At(0));
	}
}
