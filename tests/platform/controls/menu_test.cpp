// Menus on the headless backend: the bar opens menus in their own windows, items reach their
// targets by click, by press-drag-release, by keys and by shortcut; pop-ups and fields.
#include "ControlsTest.h"

#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <String.h>

#include "interface/MenuTracker.h"

#include <thread>
#include "support/WaitFor.h"

using namespace BPrivate;

namespace {

enum {
	kNew = 'FFnw',
	kSave = 'FFsv',
	kClose = 'FFcl',
	kUndo = 'EDun',
	kRecent = 'FFrc'
};

class MenuTest : public HeadlessWindowTest {
protected:
	void SetUp() override
	{
		window = NewWindow(399, 299);
		sink = new MessageSink();
		window->AddChild(sink);
		bar = new BMenuBar(window->Bounds(), "main menu");
		file = new BMenu("File");
		file->AddItem(new BMenuItem("New", new BMessage(kNew), 'N'));
		file->AddItem(new BMenuItem("Save", new BMessage(kSave), 'S'));
		BMenu* recent = new BMenu("Open Recent");
		recent->AddItem(new BMenuItem("a.cpp", new BMessage(kRecent)));
		file->AddItem(recent);
		file->AddSeparatorItem();
		close = new BMenuItem("Close", new BMessage(kClose), 'W');
		file->AddItem(close);
		BMenu* edit = new BMenu("Edit");
		edit->AddItem(new BMenuItem("Undo", new BMessage(kUndo), 'Z'));
		bar->AddItem(file);
		bar->AddItem(edit);
		window->AddChild(bar);
		file->SetTargetForItems(sink);
		recent->SetTargetForItems(sink);
		edit->SetTargetForItems(sink);
		window->Show();
		Idle(window);
	}

	void TearDown() override
	{
		MenuTracker::CloseAll();
		WaitClosed();
		HeadlessWindowTest::TearDown();
	}

	void WaitClosed()
	{
		wait_for([] { return !MenuTracker::IsTracking(); });
	}

	// The window of the open menu at `depth` (1: the bar's menu), once it is shown.
	BWindow* MenuWindowAt(int32 depth)
	{
		BWindow* window = NULL;
		wait_for([&] {
			BMenu* menu = MenuTracker::OpenMenu(depth);
			window = menu ? menu->Window() : NULL;
			return window != NULL;
		});
		if (window != NULL)
			Idle(window);
		return window;
	}

	// Where an item of the open menu at `depth` is, in the window it is in.
	BPoint ItemPoint(int32 depth, int32 index)
	{
		BMenu* menu = MenuTracker::OpenMenu(depth);
		BRect frame = menu->ItemAt(index)->Frame();
		return BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
	}

	BPoint TitlePoint(int32 index)
	{
		window->Lock();
		BRect frame = bar->ItemAt(index)->Frame();
		BPoint point = bar->ConvertToParent(
			BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
		window->Unlock();
		return point;
	}

	void Key(BWindow* target, const char* bytes, uint32 modifiers = 0)
	{
		inject_key_down(target, bytes, 0, modifiers);
		inject_key_up(target, bytes, 0, modifiers);
		Idle(target);
	}

	BWindow* window;
	MessageSink* sink;
	BMenuBar* bar;
	BMenu* file;
	BMenuItem* close;
};

} // namespace

TEST_F(MenuTest, BarFitsItsContentAndIsTheKeyMenuBar)
{
	window->Lock();
	EXPECT_EQ(window->KeyMenuBar(), bar);
	float height = bar->Bounds().Height();
	EXPECT_GT(height, 12);
	EXPECT_LT(height, 30) << "resized to fit, not the window's height";
	EXPECT_EQ(bar->CountItems(), 2);
	EXPECT_EQ(file->FindItem(kRecent)->Menu()->Superitem()->Label(), std::string("Open Recent"));
	EXPECT_EQ(bar->FindItem("Undo")->Command(), (uint32)kUndo);
	EXPECT_EQ(bar->FindItem((uint32)'none'), nullptr);
	window->Unlock();
}

TEST_F(MenuTest, ClickOpensTheMenuAndAClickOnAnItemChoosesIt)
{
	click(window, TitlePoint(0));
	BWindow* menuWindow = MenuWindowAt(1);
	ASSERT_NE(menuWindow, nullptr) << "the menu stays open after click and release";
	EXPECT_NE(menuWindow, window);
	EXPECT_EQ(MenuTracker::OpenMenu(1), file);
	// The menu opens below its title.
	window->Lock();
	BRect barFrame = bar->ConvertToScreen(bar->Bounds());
	window->Unlock();
	EXPECT_GT(menuWindow->Frame().top, barFrame.bottom - 1);

	click(menuWindow, ItemPoint(1, 1));
	WaitClosed();
	Idle(window);
	std::vector<BMessage> messages = sink->Messages();
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0].what, (uint32)kSave);
	int32 index = -1;
	EXPECT_EQ(messages[0].FindInt32("index", &index), B_OK);
	EXPECT_EQ(index, 1);
	EXPECT_FALSE(MenuTracker::IsTracking());
}

TEST_F(MenuTest, PressDragReleaseChoosesTheItemUnderThePointer)
{
	BPoint title = TitlePoint(0);
	inject_mouse_moved(window, title);
	inject_mouse_down(window, title);
	BWindow* menuWindow = MenuWindowAt(1);
	ASSERT_NE(menuWindow, nullptr);
	// The pointer stays with the window it was pressed in, outside its bounds.
	BPoint item = window->ConvertFromScreen(menuWindow->ConvertToScreen(ItemPoint(1, 0)));
	inject_mouse_moved(window, item, 1);
	inject_mouse_up(window, item);
	Idle(window);
	WaitClosed();
	Idle(window);
	std::vector<BMessage> messages = sink->Messages();
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0].what, (uint32)kNew);
}

TEST_F(MenuTest, KeysWalkTheMenusAndEnterChooses)
{
	click(window, TitlePoint(0));
	ASSERT_NE(MenuWindowAt(1), nullptr);
	// Down twice: New, Save, then the submenu item; right opens it; Enter chooses.
	Key(window, "\x1f");
	Key(window, "\x1f");
	Key(window, "\x1f");
	Key(window, "\x1d");
	ASSERT_NE(MenuWindowAt(2), nullptr) << "right arrow opens the submenu";
	Key(window, "\n");
	WaitClosed();
	Idle(window);
	std::vector<BMessage> messages = sink->Messages();
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0].what, (uint32)kRecent);
}

TEST_F(MenuTest, EscapeAndOutsideClicksCloseWithoutChoosing)
{
	click(window, TitlePoint(0));
	ASSERT_NE(MenuWindowAt(1), nullptr);
	Key(window, "\x1b");
	WaitClosed();
	EXPECT_FALSE(MenuTracker::IsTracking());

	click(window, TitlePoint(1));
	ASSERT_NE(MenuWindowAt(1), nullptr);
	click(window, BPoint(300, 250));
	WaitClosed();
	EXPECT_FALSE(MenuTracker::IsTracking());
	Idle(window);
	EXPECT_TRUE(sink->Messages().empty());
}

TEST_F(MenuTest, ShortcutsFireOnlyEnabledItemsWhileMenusAreClosed)
{
	window->Lock();
	close->SetEnabled(false);
	window->Unlock();
	Key(window, "s", B_COMMAND_KEY);
	Key(window, "w", B_COMMAND_KEY); // disabled: nothing, and the window stays open
	Key(window, "z", B_COMMAND_KEY);
	Key(window, "s"); // no command key: no shortcut
	std::vector<BMessage> messages = sink->Messages();
	ASSERT_EQ(messages.size(), 2u);
	EXPECT_EQ(messages[0].what, (uint32)kSave);
	EXPECT_EQ(messages[1].what, (uint32)kUndo);
	EXPECT_TRUE(window->Lock()) << "Command-W of a disabled item does not close the window";
	window->Unlock();

	// Disabling the whole menu disables its shortcuts too.
	window->Lock();
	file->SetEnabled(false);
	window->Unlock();
	sink->Clear();
	Key(window, "n", B_COMMAND_KEY);
	EXPECT_TRUE(sink->Messages().empty());
}

TEST_F(MenuTest, PopUpGoReturnsTheItemClicked)
{
	BPopUpMenu* popUp = new BPopUpMenu("PopUpMenu", false, false);
	popUp->AddItem(new BMenuItem("Cut", new BMessage('cut_')));
	popUp->AddItem(new BMenuItem("Copy", new BMessage('copy')));
	popUp->AddItem(new BMenuItem("Paste", new BMessage('past')));
	popUp->SetTargetForItems(sink);

	BMenuItem* result = NULL;
	std::thread go([&]() { result = popUp->Go(BPoint(300, 300)); });
	BWindow* menuWindow = MenuWindowAt(0);
	ASSERT_NE(menuWindow, nullptr);
	EXPECT_EQ(menuWindow->Frame().LeftTop(), BPoint(300, 300));
	click(menuWindow, ItemPoint(0, 1));
	go.join();
	ASSERT_NE(result, nullptr);
	EXPECT_STREQ(result->Label(), "Copy");
	Idle(window);
	EXPECT_TRUE(sink->Messages().empty()) << "synchronous Go does not deliver by default";

	// Asynchronous: returns at once; the item's message reaches its target.
	EXPECT_EQ(popUp->Go(BPoint(300, 300), false, false, true), nullptr);
	menuWindow = MenuWindowAt(0);
	ASSERT_NE(menuWindow, nullptr);
	click(menuWindow, ItemPoint(0, 2));
	WaitClosed();
	Idle(window);
	std::vector<BMessage> messages = sink->Messages();
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0].what, (uint32)'past');

	// Escape ends a synchronous Go with no item.
	result = popUp->ItemAt(0);
	std::thread escape([&]() { result = popUp->Go(BPoint(300, 300)); });
	ASSERT_NE(MenuWindowAt(0), nullptr);
	Key(window, "\x1b");
	escape.join();
	EXPECT_EQ(result, nullptr);
	delete popUp;
}

TEST_F(MenuTest, RadioMenuFieldShowsTheMarkedItem)
{
	BPopUpMenu* sizes = new BPopUpMenu("");
	for (int size = 6; size <= 24; size++) {
		BString label;
		label << size;
		sizes->AddItem(new BMenuItem(label.String(), new BMessage('FMsc')));
	}
	BMenuField* field = new BMenuField(BRect(10, 60, 160, 80), "KelmFontSize", "Size", sizes);
	window->Lock();
	window->AddChild(field);
	field->SetDivider(60);
	EXPECT_TRUE(sizes->IsRadioMode());
	EXPECT_TRUE(sizes->IsLabelFromMarked());
	EXPECT_STREQ(field->MenuItem()->Label(), "") << "nothing marked: the menu's empty name";
	sizes->FindItem("12")->SetMarked(true);
	EXPECT_STREQ(field->MenuItem()->Label(), "12");
	sizes->FindItem("14")->SetMarked(true);
	EXPECT_FALSE(sizes->FindItem("12")->IsMarked()) << "one marked item at a time";
	EXPECT_EQ(sizes->FindMarked(), sizes->FindItem("14"));
	EXPECT_EQ(sizes->FindMarkedIndex(), 8);
	EXPECT_STREQ(field->MenuItem()->Label(), "14");
	sizes->SetTargetForItems(sink);
	window->Unlock();
	Idle(window);

	// Choosing from the field marks the item and sends its message.
	window->Lock();
	BPoint box = field->ConvertToParent(BPoint(field->Divider() + 30, 10));
	window->Unlock();
	click(window, box);
	ASSERT_NE(MenuWindowAt(1), nullptr);
	click(MenuWindowAt(1), ItemPoint(1, 0));
	WaitClosed();
	Idle(window);
	window->Lock();
	EXPECT_STREQ(field->MenuItem()->Label(), "6");
	window->Unlock();
	EXPECT_EQ(sink->Messages('FMsc').size(), 1u);
}
