#include <List.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

int gItems[10];

void*
Item(int i)
{
	return &gItems[i];
}

std::vector<int>
Contents(const BList& list)
{
	std::vector<int> out;
	for (int32 i = 0; i < list.CountItems(); i++)
		out.push_back((int)((int*)list.ItemAt(i) - gItems));
	return out;
}

BList
ListOf(std::initializer_list<int> items)
{
	BList list;
	for (int i : items)
		list.AddItem(Item(i));
	return list;
}

TEST(List, AddInsertAndRemove)
{
	BList list(2); // small blocks make it grow several times
	for (int i = 0; i < 5; i++)
		ASSERT_TRUE(list.AddItem(Item(i)));
	EXPECT_TRUE(list.AddItem(Item(9), 0));
	EXPECT_TRUE(list.AddItem(Item(8), 3));
	EXPECT_TRUE(list.AddItem(Item(7), list.CountItems()));
	EXPECT_FALSE(list.AddItem(Item(6), list.CountItems() + 1));
	EXPECT_FALSE(list.AddItem(Item(6), -1));
	EXPECT_EQ(Contents(list), (std::vector<int>{9, 0, 1, 8, 2, 3, 4, 7}));

	EXPECT_EQ(list.RemoveItem(3), Item(8));
	EXPECT_TRUE(list.RemoveItem(Item(9)));
	EXPECT_FALSE(list.RemoveItem(Item(9)));
	EXPECT_EQ(list.RemoveItem(100), nullptr);
	EXPECT_TRUE(list.RemoveItems(1, 2));
	EXPECT_EQ(Contents(list), (std::vector<int>{0, 3, 4, 7}));
	EXPECT_EQ(list.FirstItem(), Item(0));
	EXPECT_EQ(list.LastItem(), Item(7));
	EXPECT_EQ(list.ItemAt(4), nullptr);
	EXPECT_EQ(list.ItemAt(-1), nullptr);
	EXPECT_EQ(list.IndexOf(Item(4)), 2);
	EXPECT_EQ(list.IndexOf(Item(5)), -1);
	EXPECT_TRUE(list.HasItem(Item(3)));

	list.MakeEmpty();
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(list.FirstItem(), nullptr);
	EXPECT_EQ(list.LastItem(), nullptr);
}

TEST(List, MoveSwapReplace)
{
	BList list = ListOf({0, 1, 2, 3, 4});
	EXPECT_TRUE(list.MoveItem(0, 3));
	EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3, 0, 4}));
	EXPECT_TRUE(list.MoveItem(4, 0));
	EXPECT_EQ(Contents(list), (std::vector<int>{4, 1, 2, 3, 0}));
	EXPECT_TRUE(list.SwapItems(0, 4));
	EXPECT_TRUE(list.ReplaceItem(2, Item(9)));
	EXPECT_FALSE(list.ReplaceItem(5, Item(9)));
	EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 9, 3, 4}));
}

TEST(List, AddListIntoItselfAndCopies)
{
	BList list = ListOf({1, 2});
	EXPECT_TRUE(list.AddList(&list, 1));
	EXPECT_EQ(Contents(list), (std::vector<int>{1, 1, 2, 2}));
	BList copy(list);
	EXPECT_TRUE(copy == list);
	copy.RemoveItem((int32)0);
	EXPECT_TRUE(copy != list);
	EXPECT_EQ(list.CountItems(), 4);
}

int
CompareByValue(const void* a, const void* b)
{
	int x = **(int* const*)a, y = **(int* const*)b;
	return x - y;
}

TEST(List, SortPassesPointersToItems)
{
	int values[] = {5, 3, 9, 1};
	BList list;
	for (int& v : values)
		list.AddItem(&v);
	list.SortItems(CompareByValue);
	std::vector<int> sorted;
	for (int32 i = 0; i < list.CountItems(); i++)
		sorted.push_back(*(int*)list.ItemAt(i));
	EXPECT_EQ(sorted, (std::vector<int>{1, 3, 5, 9}));
}

TEST(List, DoForEachStopsWhenToldTo)
{
	BList list = ListOf({0, 1, 2, 3});
	std::vector<int> seen;
	list.DoForEach(
		[](void* item, void* arg) {
			auto* out = (std::vector<int>*)arg;
			out->push_back((int)((int*)item - gItems));
			return out->size() == 2;
		},
		&seen);
	EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

} // namespace
