// List and outline list views, scroll bars and scroll views on the headless backend.
#include "ControlsTest.h"

#include <OutlineListView.h>
#include <ScrollView.h>
#include <String.h>

#include <math.h>

#include <algorithm>

#include <string>

using namespace BPrivate;

namespace {

class ListTest : public HeadlessWindowTest {
protected:
	void SetUp() override
	{
		window = NewWindow(289, 259);
		sink = new MessageSink();
		window->AddChild(sink);
	}

	std::vector<std::string> Visible(BListView* list)
	{
		window->Lock();
		std::vector<std::string> labels;
		for (int32 i = 0; i < list->CountItems(); i++)
			labels.push_back(static_cast<BStringItem*>(list->ItemAt(i))->Text());
		window->Unlock();
		return labels;
	}

	// List views do not own their items: the test hands them back.
	void DeleteItems(BListView* list)
	{
		window->Lock();
		std::vector<BListItem*> items;
		if (BOutlineListView* outline = dynamic_cast<BOutlineListView*>(list)) {
			for (int32 i = 0; i < outline->FullListCountItems(); i++)
				items.push_back(outline->FullListItemAt(i));
		} else {
			for (int32 i = 0; i < list->CountItems(); i++)
				items.push_back(list->ItemAt(i));
		}
		list->MakeEmpty();
		window->Unlock();
		for (BListItem* item : items)
			delete item;
	}

	BPoint RowPoint(BListView* list, int32 index, float x = 60)
	{
		window->Lock();
		BRect frame = list->ItemFrame(index);
		BPoint point = list->ConvertToScreen(BPoint(x, (frame.top + frame.bottom) / 2));
		point = window->ConvertFromScreen(point);
		window->Unlock();
		return point;
	}

	void Key(const char* bytes, uint32 modifiers = 0)
	{
		inject_key_down(window, bytes, 0, modifiers);
		inject_key_up(window, bytes, 0, modifiers);
		Idle(window);
	}

	BWindow* window;
	MessageSink* sink;
};

// The stationery tree of the new project dialog, built in the order the dialog builds it.
BOutlineListView*
stationery_list(BStringItem** beos, BStringItem** other)
{
	BOutlineListView* list = new BOutlineListView(BRect(5, 25, 269, 190), "project_list",
		B_SINGLE_SELECTION_LIST, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS);
	BStringItem* x86 = new BStringItem("x86");
	list->AddItem(x86);
	*beos = new BStringItem("BeOS");
	list->AddUnder(*beos, x86);
	list->Collapse(*beos);
	*other = new BStringItem("Other");
	list->AddUnder(*other, *beos);
	for (const char* name : {"SDL App", "GTK App", "QT App", "Allegro App"})
		list->AddUnder(new BStringItem(name), *other);
	list->Collapse(*other);
	BStringItem* api = new BStringItem("Be API");
	list->AddUnder(api, *beos);
	for (const char* name : {"BeAPP", "Shared Library", "Static Library", "Kernel Driver"})
		list->AddUnder(new BStringItem(name), api);
	list->Collapse(api);
	return list;
}

typedef std::vector<std::string> Labels;

} // namespace

TEST_F(ListTest, OutlineShowsChildrenInTheOrderTheyWereAddedUnder)
{
	BStringItem* beos;
	BStringItem* other;
	BOutlineListView* list = stationery_list(&beos, &other);
	BScrollView* scroll = new BScrollView("scroll_project", list, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0,
		false, true, B_FANCY_BORDER);
	window->AddChild(scroll);
	window->Show();
	Idle(window);

	EXPECT_EQ(Visible(list), (Labels{"x86", "BeOS"}));
	window->Lock();
	EXPECT_EQ(list->FullListCountItems(), 12);
	EXPECT_EQ(list->CountItems(), 2);
	EXPECT_FALSE(list->IsExpanded(list->FullListIndexOf(beos)));
	EXPECT_EQ(list->Superitem(other), beos);
	EXPECT_EQ(list->CountItemsUnder(beos, true), 2);
	EXPECT_EQ(list->CountItemsUnder(beos, false), 10);
	EXPECT_EQ(other->OutlineLevel(), 2u);
	list->Expand(beos);
	window->Unlock();
	EXPECT_EQ(Visible(list), (Labels{"x86", "BeOS", "Be API", "Other"}));

	window->Lock();
	list->Expand(other);
	window->Unlock();
	EXPECT_EQ(Visible(list), (Labels{"x86", "BeOS", "Be API", "Other", "Allegro App", "QT App",
								 "GTK App", "SDL App"}));

	// Collapsing a parent hides the expanded subtree, and brings it back as it was.
	window->Lock();
	list->Collapse(beos);
	window->Unlock();
	EXPECT_EQ(Visible(list), (Labels{"x86", "BeOS"}));
	window->Lock();
	list->Expand(beos);
	window->Unlock();
	EXPECT_EQ(Visible(list).size(), 8u);

	// The latch at the left of a row toggles it.
	Idle(window);
	click(window, RowPoint(list, 2, 2 * 16 + 7)); // "Be API" is at level 2
	Idle(window);
	EXPECT_EQ(Visible(list), (Labels{"x86", "BeOS", "Be API", "Kernel Driver", "Static Library",
								 "Shared Library", "BeAPP", "Other", "Allegro App",
								 "QT App", "GTK App", "SDL App"}));
	click(window, RowPoint(list, 1, 16 + 7));
	Idle(window);
	EXPECT_EQ(Visible(list), (Labels{"x86", "BeOS"}));
	DeleteItems(list);
}

TEST_F(ListTest, SelectionAndInvocationMessagesCarryTheIndexes)
{
	BListView* list = new BListView(BRect(10, 10, 200, 200), "list", B_MULTIPLE_SELECTION_LIST);
	for (const char* name : {"one", "two", "three", "four", "five"})
		list->AddItem(new BStringItem(name));
	list->SetSelectionMessage(new BMessage('sele'));
	list->SetInvocationMessage(new BMessage('invo'));
	window->AddChild(list);
	list->SetTarget(sink);
	window->Show();
	Idle(window);

	click(window, RowPoint(list, 1));
	Idle(window);
	click(window, RowPoint(list, 3), 1, B_SHIFT_KEY);
	Idle(window);
	window->Lock();
	EXPECT_EQ(list->CurrentSelection(0), 1);
	EXPECT_EQ(list->CurrentSelection(2), 3);
	EXPECT_EQ(list->CurrentSelection(3), -1);
	window->Unlock();
	std::vector<BMessage> selections = sink->Messages('sele');
	ASSERT_EQ(selections.size(), 2u);
	int32 index = -1;
	EXPECT_EQ(selections[1].FindInt32("index", 2, &index), B_OK);
	EXPECT_EQ(index, 3);

	// Down arrow: a single selection below the last one; Enter invokes it.
	Key("\x1f");
	window->Lock();
	EXPECT_EQ(list->CurrentSelection(), 4);
	EXPECT_EQ(list->CurrentSelection(1), -1);
	window->Unlock();
	Key("\n");
	std::vector<BMessage> invoked = sink->Messages('invo');
	ASSERT_EQ(invoked.size(), 1u);
	EXPECT_EQ(invoked[0].FindInt32("index", &index), B_OK);
	EXPECT_EQ(index, 4);

	// A double click on a row invokes it.
	click(window, RowPoint(list, 0));
	inject_mouse_down(window, RowPoint(list, 0), 1, 2);
	inject_mouse_up(window, RowPoint(list, 0));
	Idle(window);
	EXPECT_EQ(sink->Messages('invo').size(), 2u);
	DeleteItems(list);
}

TEST_F(ListTest, ScrollBarFollowsTheListAndScrollsIt)
{
	BListView* list = new BListView(BRect(10, 10, 150, 109), "list");
	for (int i = 0; i < 50; i++) {
		BString label;
		label << "item " << i;
		list->AddItem(new BStringItem(label.String()));
	}
	BScrollView* scroll = new BScrollView("scroll", list, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, true,
		true, B_PLAIN_BORDER);
	window->AddChild(scroll);
	window->Show();
	Idle(window);

	window->Lock();
	BScrollBar* bar = scroll->ScrollBar(B_VERTICAL);
	ASSERT_NE(bar, nullptr);
	ASSERT_NE(scroll->ScrollBar(B_HORIZONTAL), nullptr);
	EXPECT_EQ(bar->Target(), list);
	float min, max, small, big;
	bar->GetRange(&min, &max);
	bar->GetSteps(&small, &big);
	float rowHeight = list->ItemAt(0)->Height();
	EXPECT_EQ(max, 50 * rowHeight - 100);
	EXPECT_NEAR(bar->Proportion(), 100 / (50 * rowHeight), 0.001);
	BRect barFrame = bar->ConvertToScreen(bar->Bounds());
	window->Unlock();

	// The down arrow scrolls by one row.
	BPoint arrow = window->ConvertFromScreen(BPoint((barFrame.left + barFrame.right) / 2,
		barFrame.bottom - 3));
	click(window, arrow);
	Idle(window);
	window->Lock();
	EXPECT_EQ(list->Bounds().top, rowHeight);
	EXPECT_EQ(bar->Value(), rowHeight);
	window->Unlock();

	// The wheel over the list scrolls it through the bar.
	inject_wheel(window, RowPoint(list, 3), 2);
	Idle(window);
	window->Lock();
	EXPECT_EQ(list->Bounds().top, rowHeight + 6 * small);
	// Scrolling the list itself moves the thumb; the bar stops at the end.
	list->ScrollTo(BPoint(0, 40));
	EXPECT_EQ(bar->Value(), 40);
	bar->SetValue(100000);
	EXPECT_EQ(list->Bounds().top, max);
	window->Unlock();

	// Keyboard selection keeps the selected row in view.
	window->Lock();
	list->MakeFocus(true);
	list->Select(0);
	list->ScrollToSelection();
	window->Unlock();
	Key("\x04"); // End
	window->Lock();
	EXPECT_EQ(list->CurrentSelection(), 49);
	EXPECT_EQ(list->Bounds().bottom, 50 * rowHeight - 1);
	EXPECT_TRUE(scroll->IsBorderHighlighted());
	window->Unlock();
	DeleteItems(list);
}

// A list added at once, in front of a selection and after it: the items in order, each sized,
// the selection still on its item, and the bar covering every row.
TEST_F(ListTest, AddListKeepsTheSelectionAndSetsTheBarOnce)
{
	BListView* list = new BListView(BRect(10, 10, 150, 109), "list");
	BScrollView* scroll = new BScrollView("scroll", list, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, true,
		true, B_PLAIN_BORDER);
	window->AddChild(scroll);
	window->Show();
	Idle(window);

	window->Lock();
	list->AddItem(new BStringItem("kept"));
	list->Select(0);
	BList front, back;
	for (int i = 0; i < 3; i++) {
		BString label;
		label << "front " << i;
		front.AddItem(new BStringItem(label.String()));
	}
	back.AddItem(new BStringItem("a rather longer item at the end of the list"));
	EXPECT_TRUE(list->AddList(&front, 0));
	EXPECT_TRUE(list->AddList(&back));
	EXPECT_FALSE(list->AddList(NULL));
	EXPECT_EQ(list->CurrentSelection(), 3);
	float rowHeight = list->ItemAt(0)->Height();
	EXPECT_GT(rowHeight, 0);
	EXPECT_GT(list->ItemAt(4)->Width(), list->ItemAt(0)->Width());
	float min, max;
	scroll->ScrollBar(B_VERTICAL)->GetRange(&min, &max);
	EXPECT_EQ(max, std::max(0.0f, 5 * rowHeight - 100));
	scroll->ScrollBar(B_HORIZONTAL)->GetRange(&min, &max);
	EXPECT_EQ(max, std::max(0.0f, list->ItemAt(4)->Width() - 141));
	window->Unlock();
	EXPECT_EQ(Visible(list), (std::vector<std::string>{"front 0", "front 1", "front 2", "kept",
		"a rather longer item at the end of the list"}));
	DeleteItems(list);
}

TEST_F(ListTest, ScrollBarPagesByClickAndFollowsTheDraggedThumb)
{
	BView* target = new BView(BRect(0, 0, 100, 100), "target", B_FOLLOW_NONE, B_WILL_DRAW);
	window->AddChild(target);
	BScrollBar* bar = new BScrollBar(BRect(110, 0, 110 + B_V_SCROLL_BAR_WIDTH, 199), "bar",
		target, 0, 1000, B_VERTICAL);
	bar->SetProportion(0.1f);
	bar->SetSteps(10, 100);
	window->AddChild(bar);
	window->Show();
	Idle(window);

	// A click below the thumb pages down by the large step.
	click(window, BPoint(117, 150));
	Idle(window);
	window->Lock();
	EXPECT_EQ(bar->Value(), 100);
	EXPECT_EQ(target->Bounds().top, 100);
	window->Unlock();

	// Dragging the thumb to the bottom of the trough reaches the maximum; back up, the start.
	window->Lock();
	float value = bar->Value();
	window->Unlock();
	float troughTop = B_V_SCROLL_BAR_WIDTH + 1;
	float troughLength = 200 - 2 * troughTop;
	float thumbTop = troughTop + floorf((troughLength - floorf(troughLength * 0.1f)) * value / 1000);
	inject_mouse_down(window, BPoint(117, thumbTop + 2));
	inject_mouse_moved(window, BPoint(117, 400), 1);
	Idle(window);
	window->Lock();
	EXPECT_EQ(bar->Value(), 1000);
	EXPECT_EQ(target->Bounds().top, 1000);
	window->Unlock();
	inject_mouse_moved(window, BPoint(117, -200), 1);
	inject_mouse_up(window, BPoint(117, -200));
	Idle(window);
	window->Lock();
	EXPECT_EQ(bar->Value(), 0);
	window->Unlock();
}
