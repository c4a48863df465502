#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Button.h>
#include <InterfaceDefs.h>
#include <ListItem.h>
#include <OutlineListView.h>
#include <ScrollView.h>
#include <StringView.h>

#include "app/Commands.h"
#include "kelm/wizards/WizardFixture.h"
#include "wizards/NewProjectView.h"
#include "wizards/NewProjectWin.h"
#include "kelm/TextFit.h"

using namespace BPrivate;

namespace {

class NewProjectTest : public WizardTest
{
protected:
	static BOutlineListView* List(BWindow* window)
	{
		return dynamic_cast<BOutlineListView*>(window->FindView("project_list"));
	}

	// The texts the list shows, top to bottom.
	static std::vector<std::string> Visible(BOutlineListView* list)
	{
		std::vector<std::string> texts;
		for (int32 i = 0; i < list->CountItems(); i++)
			texts.push_back(static_cast<BStringItem*>(list->ItemAt(i))->Text());
		return texts;
	}
};

TEST_F(NewProjectTest, WindowIsCentredAndHoldsItsControls)
{
	NewProjectWin* window = Open<NewProjectWin>();
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(window->Title(), "New Project");
	EXPECT_EQ(window->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(window->Flags() & (B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS),
	          (uint32)(B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 290, 260));
	// (1023 - 290) / 2 and (767 - 260) / 2, truncated.
	EXPECT_EQ(window->Frame().LeftTop(), BPoint(366, 253));

	BView* view = window->FindView("view 1");
	ASSERT_NE(dynamic_cast<NewProjectView*>(view), nullptr);
	EXPECT_EQ(view->Frame(), BRect(0, 0, 290, 260));
	EXPECT_EQ(view->ResizingMode(), (uint32)B_FOLLOW_ALL_SIDES);
	EXPECT_EQ(view->ViewColor(), ui_color(B_PANEL_BACKGROUND_COLOR));

	// Children in the order they were added.
	ASSERT_EQ(view->CountChildren(), 4);
	BScrollView* scroll = dynamic_cast<BScrollView*>(view->ChildAt(0));
	ASSERT_NE(scroll, nullptr);
	EXPECT_STREQ(scroll->Name(), "scroll_project");
	BOutlineListView* list = List(window);
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->Parent(), scroll);
	EXPECT_EQ(scroll->ScrollBar(B_VERTICAL) != NULL, true);
	EXPECT_EQ(scroll->ScrollBar(B_HORIZONTAL), nullptr);
	EXPECT_EQ(view->ConvertFromScreen(list->ConvertToScreen(list->Bounds())),
	          BRect(5, 25, 269, 190));
	EXPECT_EQ(list->ListType(), B_SINGLE_SELECTION_LIST);
	EXPECT_EQ(list->SelectionMessage(), nullptr);
	EXPECT_EQ(list->InvocationMessage(), nullptr);
	EXPECT_EQ(window->CurrentFocus(), list);

	BStringView* heading = dynamic_cast<BStringView*>(view->ChildAt(1));
	ASSERT_NE(heading, nullptr);
	EXPECT_STREQ(heading->Name(), "message_string");
	EXPECT_STREQ(heading->Text(), "Select project stationery:");
	EXPECT_EQ(heading->Frame(), BRect(5, 5, 285, 17));

	struct Button
	{
		int32 index;
		const char* label;
		BRect frame;
		uint32 what;
		bool isDefault;
	};
	const Button buttons[] = {
	    {2, "Create", BRect(190, 220, 270, 245), NEW_PROJECT_CREATE, true},
	    {3, "Cancel", BRect(90, 220, 170, 245), NEW_PROJECT_CANCEL, false},
	};
	for (const Button& b : buttons) {
		SCOPED_TRACE(b.label);
		BButton* button = dynamic_cast<BButton*>(view->ChildAt(b.index));
		ASSERT_NE(button, nullptr);
		EXPECT_STREQ(button->Label(), b.label);
		// Fixed where they stand; the platform may give them a little more height.
		EXPECT_EQ(button->Frame().LeftTop(), b.frame.LeftTop());
		EXPECT_EQ(button->Frame().right, b.frame.right);
		EXPECT_GE(button->Frame().Height(), b.frame.Height());
		ASSERT_NE(button->Message(), nullptr);
		EXPECT_EQ(button->Message()->what, b.what);
		EXPECT_TRUE(button->Message()->IsEmpty());
		EXPECT_EQ(button->IsDefault(), b.isDefault);
		EXPECT_EQ(window->DefaultButton() == button, b.isDefault);
	}
	window->Unlock();
}

TEST_F(NewProjectTest, TreeOpensWithOnlyThePlatformAndTheSystemShown)
{
	NewProjectWin* window = Open<NewProjectWin>();
	ASSERT_TRUE(window->Lock());
	BOutlineListView* list = List(window);
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(Visible(list), (std::vector<std::string>{"x86", "BeOS"}));

	struct Row
	{
		const char* text;
		uint32 level;
		bool expanded;
	};
	// The whole tree, in the order it shows when everything is open.
	const Row rows[] = {
	    {"x86", 0, true},           {"BeOS", 1, false},          {"Be API", 2, false},
	    {"Kernel Driver", 3, true}, {"Static Library", 3, true}, {"Shared Library", 3, true},
	    {"BeAPP", 3, true},         {"Other", 2, false},         {"Allegro App", 3, true},
	    {"QT App", 3, true},        {"GTK App", 3, true},        {"SDL App", 3, true},
	};
	ASSERT_EQ(list->FullListCountItems(), (int32)(sizeof(rows) / sizeof(rows[0])));
	for (int32 i = 0; i < list->FullListCountItems(); i++) {
		SCOPED_TRACE(rows[i].text);
		BStringItem* item = dynamic_cast<BStringItem*>(list->FullListItemAt(i));
		ASSERT_NE(item, nullptr);
		EXPECT_STREQ(item->Text(), rows[i].text);
		EXPECT_EQ(item->OutlineLevel(), rows[i].level);
		EXPECT_EQ(item->IsExpanded(), rows[i].expanded);
	}
	EXPECT_EQ(list->CurrentSelection(), -1);
	window->Unlock();
}

TEST_F(NewProjectTest, ExpandingGroupsShowsTheirEntriesInOrder)
{
	struct Case
	{
		std::vector<const char*> expand;
		std::vector<std::string> visible;
	};
	const Case cases[] = {
	    {{"BeOS"}, {"x86", "BeOS", "Be API", "Other"}},
	    {{"BeOS", "Other"},
	     {"x86", "BeOS", "Be API", "Other", "Allegro App", "QT App", "GTK App", "SDL App"}},
	    {{"BeOS", "Be API"},
	     {"x86", "BeOS", "Be API", "Kernel Driver", "Static Library", "Shared Library", "BeAPP",
	      "Other"}},
	    // A group opened under a closed one stays out of sight until its parent opens.
	    {{"Other"}, {"x86", "BeOS"}},
	};
	for (const Case& c : cases) {
		NewProjectWin* window = Open<NewProjectWin>();
		ASSERT_TRUE(window->Lock());
		BOutlineListView* list = List(window);
		std::string trace;
		for (const char* name : c.expand) {
			trace += std::string(name) + " ";
			for (int32 i = 0; i < list->FullListCountItems(); i++) {
				BStringItem* item = static_cast<BStringItem*>(list->FullListItemAt(i));
				if (std::string(item->Text()) == name)
					list->Expand(item);
			}
		}
		SCOPED_TRACE(trace);
		EXPECT_EQ(Visible(list), c.visible);
		window->Unlock();
	}
}

TEST_F(NewProjectTest, ExpandingByKeyboardShowsBeApiAboveOther)
{
	NewProjectWin* window = Open<NewProjectWin>();
	// The list has the focus: Down selects "x86", Down again "BeOS", Right opens it.
	inject_key_down(window, "\x1f", B_DOWN_ARROW);
	inject_key_down(window, "\x1f", B_DOWN_ARROW);
	inject_key_down(window, "\x1d", B_RIGHT_ARROW);
	wait_for_idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(Visible(List(window)), (std::vector<std::string>{"x86", "BeOS", "Be API", "Other"}));
	window->Unlock();
}

TEST_F(NewProjectTest, CreateLeavesTheDialogAsItWas)
{
	struct Case
	{
		const char* name;
		std::function<void(NewProjectWin*)> press;
	};
	const Case cases[] = {
	    {"click", [](NewProjectWin* window) { ClickButton(window, "Create"); }},
	    {"Enter",
	     [](NewProjectWin* window) {
		     inject_key_down(window, "\n", B_ENTER);
		     inject_key_up(window, "\n", B_ENTER);
	     }},
	    {"message", [](NewProjectWin* window) { window->PostMessage(NEW_PROJECT_CREATE); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		NewProjectWin* window = Open<NewProjectWin>();
		ASSERT_TRUE(window->Lock());
		BOutlineListView* list = List(window);
		list->Select(1);
		window->Unlock();

		c.press(window);
		snooze(50000);
		wait_for_idle(window);

		ASSERT_TRUE(Alive(window));
		ASSERT_TRUE(window->Lock());
		EXPECT_FALSE(window->IsHidden());
		EXPECT_EQ(list->CurrentSelection(), 1);
		EXPECT_EQ(Visible(list), (std::vector<std::string>{"x86", "BeOS"}));
		EXPECT_EQ(window->Frame().LeftTop(), BPoint(366, 253));
		window->Unlock();
	}
}

TEST_F(NewProjectTest, PictureOfTheDialog)
{
	NewProjectWin* window = Open<NewProjectWin>();
	ASSERT_TRUE(window->Lock());
	BOutlineListView* list = List(window);
	list->Expand(list->FullListItemAt(1));
	list->Expand(list->FullListItemAt(2));
	list->Select(list->IndexOf(list->FullListItemAt(6)));
	EXPECT_EQ(cut_texts(window), std::vector<std::string>{});
	window->Unlock();
	wait_for_idle(window);
	std::string path = std::string(KELM_BUILD_DIR) + "/kelm_new_project.png";
	EXPECT_EQ(save_window_png(window, path.c_str()), B_OK);
}

} // namespace
