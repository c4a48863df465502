// BListView::DoForEach visits the items in order and stops where the function says.
#include <ListItem.h>
#include <ListView.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> sSeen;

bool
record_until_c(BListItem* item)
{
	sSeen.push_back(static_cast<BStringItem*>(item)->Text());
	return sSeen.back() == "c";
}

bool
count_selected(BListItem* item, void* data)
{
	if (item->IsSelected())
		(*static_cast<int*>(data))++;
	return false;
}

TEST(ListViewForEach, VisitsInOrderAndStops)
{
	BListView list(BRect(0, 0, 100, 100), "list", B_MULTIPLE_SELECTION_LIST);
	for (const char* label : {"a", "b", "c", "d"})
		list.AddItem(new BStringItem(label));
	sSeen.clear();
	list.DoForEach(record_until_c);
	EXPECT_EQ(sSeen, (std::vector<std::string>{"a", "b", "c"}));

	list.Select(1);
	list.Select(3, true);
	int selected = 0;
	list.DoForEach(count_selected, &selected);
	EXPECT_EQ(selected, 2);

	BListView empty(BRect(0, 0, 10, 10), "empty");
	sSeen.clear();
	empty.DoForEach(record_until_c);
	EXPECT_TRUE(sSeen.empty());
	for (int32 i = list.CountItems() - 1; i >= 0; i--)
		delete list.RemoveItem(i);
}

} // namespace
