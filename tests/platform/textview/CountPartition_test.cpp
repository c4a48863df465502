#include "interface/textview/CountPartition.h"

#include <gtest/gtest.h>

#include <random>

using BPrivate::CountPartition;
using BPrivate::Partition;

namespace {

void ExpectSame(const Partition<int32>& model, const CountPartition& counts)
{
	ASSERT_EQ(model.Count(), counts.Count());
	ASSERT_EQ(model.Total(), counts.Total());
	for (int32 i = 0; i <= model.Count(); i++)
		ASSERT_EQ(model.Start(i), counts.Start(i)) << "start " << i;
	for (int32 i = 0; i < model.Count(); i++)
		ASSERT_EQ(model.Length(i), counts.Length(i)) << "length " << i;
	for (int32 value = -2; value <= model.Total() + 2; value++)
		ASSERT_EQ(model.Find(value), counts.Find(value)) << "find " << value;
}

} // namespace

// Builds and edits as the wrap index does, some with every length 1, some with one odd item,
// some with many: the results are a Partition's, and all-ones costs no starts.
TEST(CountPartitionTest, BehavesAsAPartition)
{
	struct Case
	{
		const char* name;
		int32 oddEvery; // 0: every item has length 1
		int32 oddLength;
	};
	const Case cases[] = {
	    {"all ones", 0, 1},
	    {"one odd item", 1000, 3},
	    {"many odd items", 7, 2},
	};
	for (int seed = 0; seed < 30; seed++) {
		for (const Case& c : cases) {
			SCOPED_TRACE(c.name);
			SCOPED_TRACE(seed);
			std::mt19937 random(seed);
			Partition<int32> model;
			CountPartition counts;
			ExpectSame(model, counts);
			const int32 kItems = 300;
			model.BeginBuild(kItems);
			counts.BeginBuild(kItems);
			int32 total = 0;
			for (int32 item = 0; item < kItems; item++) {
				if (item > 0) {
					ASSERT_TRUE(model.AppendStart(total));
					ASSERT_TRUE(counts.AppendStart(total));
				}
				bool odd = c.oddEvery > 0 && item % c.oddEvery == 150 % c.oddEvery;
				total += odd ? c.oddLength : 1;
			}
			ASSERT_TRUE(model.EndBuild(total));
			ASSERT_TRUE(counts.EndBuild(total));
			ExpectSame(model, counts);
			if (c.oddEvery == 0) {
				EXPECT_LT(counts.MemoryUsage(), 256u);
			}

			for (int step = 0; step < 60; step++) {
				int32 item = random() % model.Count();
				switch (random() % 4) {
					case 0: {
						// A line laid out: back to one visual line most of the time.
						int32 length = random() % 8 == 0 ? 1 + random() % 3 : 1;
						int32 delta = length - model.Length(item);
						model.AddToItem(item, delta);
						counts.AddToItem(item, delta);
						break;
					}
					case 1: {
						int32 n = 1 + random() % 3;
						int32 length = random() % 8 == 0 ? 2 : 1;
						ASSERT_TRUE(model.InsertItemsAfter(item, n, length));
						ASSERT_TRUE(counts.InsertItemsAfter(item, n, length));
						break;
					}
					default: {
						// Lines joined, then the joined one counted again.
						if (model.Count() < 3 || item == 0)
							break;
						int32 n = std::min<int32>(1 + random() % 2, model.Count() - item);
						model.RemoveStarts(item, n);
						counts.RemoveStarts(item, n);
						ExpectSame(model, counts);
						int32 delta = 1 - model.Length(item - 1);
						model.AddToItem(item - 1, delta);
						counts.AddToItem(item - 1, delta);
						break;
					}
				}
				ExpectSame(model, counts);
			}
		}
	}
}
