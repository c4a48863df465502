#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Button.h>
#include <Clipboard.h>
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <ScrollView.h>
#include <TextControl.h>
#include <TextView.h>

#include "app/Commands.h"
#include "kelm/wizards/WizardFixture.h"
#include "wizards/NewClassField.h"
#include "wizards/NewClassView.h"
#include "wizards/NewClassWnd.h"
#include "kelm/TextFit.h"

using namespace BPrivate;

namespace {

class NewClassTest : public WizardTest
{
protected:
	static BTextControl* Name(BWindow* window)
	{
		BView* view = window->FindView("class_view");
		for (int32 i = 0; BView* child = view->ChildAt(i); i++) {
			if (BTextControl* control = dynamic_cast<BTextControl*>(child))
				return control;
		}
		return NULL;
	}

	static BTextView* Text(BWindow* window)
	{
		return dynamic_cast<BTextView*>(window->FindView("text_view"));
	}

	// What the window writes to standard output while `act` runs and the window settles.
	static std::string Output(BWindow* window, const std::function<void()>& act)
	{
		fflush(stdout);
		testing::internal::CaptureStdout();
		act();
		snooze(50000);
		wait_for_idle(window);
		fflush(stdout);
		return testing::internal::GetCapturedStdout();
	}

	static void Type(BWindow* window, const char* text)
	{
		inject_text(window, text);
		wait_for_idle(window);
	}
};

TEST_F(NewClassTest, WindowIsCentredAndHoldsItsControls)
{
	NewClassWnd* window = Open<NewClassWnd>();
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(window->Title(), "New Class");
	EXPECT_EQ(window->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(window->Flags() & (B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS),
	          (uint32)(B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 390, 360));
	// (1023 - 390) / 2 and (767 - 360) / 2, truncated.
	EXPECT_EQ(window->Frame().LeftTop(), BPoint(316, 203));

	NewClassView* view = dynamic_cast<NewClassView*>(window->FindView("class_view"));
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view->Frame(), BRect(0, 0, 390, 360));
	EXPECT_EQ(view->ResizingMode(), (uint32)B_FOLLOW_ALL_SIDES);
	EXPECT_EQ(view->ViewColor(), ui_color(B_PANEL_BACKGROUND_COLOR));

	struct Button
	{
		const char* label;
		const char* name;
		BRect frame;
		uint32 what;
		BHandler* target;
	};
	const Button buttons[] = {
	    {"Ok", "Button1", BRect(295, 20, 375, 45), NEW_CLASS_OK, view},
	    {"Cancel", "", BRect(295, 50, 375, 75), NEW_CLASS_CANCEL, window},
	};
	for (const Button& b : buttons) {
		SCOPED_TRACE(b.label);
		BButton* button = ButtonLabelled(view, b.label);
		ASSERT_NE(button, nullptr);
		EXPECT_EQ(button->Parent(), view);
		EXPECT_STREQ(button->Name() != NULL ? button->Name() : "", b.name);
		// Fixed where they stand; the platform may give them a little more height.
		EXPECT_EQ(button->Frame().LeftTop(), b.frame.LeftTop());
		EXPECT_EQ(button->Frame().right, b.frame.right);
		EXPECT_GE(button->Frame().Height(), b.frame.Height());
		ASSERT_NE(button->Message(), nullptr);
		EXPECT_EQ(button->Message()->what, b.what);
		EXPECT_EQ(button->Target(), b.target);
		EXPECT_FALSE(button->IsDefault());
	}
	EXPECT_EQ(window->DefaultButton(), nullptr);

	BTextControl* name = Name(window);
	ASSERT_NE(name, nullptr);
	EXPECT_STREQ(name->Label(), "Name:");
	EXPECT_STREQ(name->Text(), "");
	EXPECT_EQ(name->Message(), nullptr);
	EXPECT_EQ(name->Divider(), 60);
	EXPECT_EQ(name->Frame().LeftTop(), BPoint(10, 25));
	EXPECT_EQ(name->Frame().right, 260);
	EXPECT_GT(name->Frame().Height(), 10) << "a natural height, not the zero it was given";
	EXPECT_EQ(window->CurrentFocus(), name->TextView());

	BMenuField* field = dynamic_cast<NewClassField*>(window->FindView("Derived_From"));
	ASSERT_NE(field, nullptr);
	EXPECT_STREQ(field->Label(), "Derived From");
	EXPECT_EQ(field->Frame().LeftTop(), BPoint(10, 50));
	EXPECT_GE(field->Frame().right, 160) << "grown to show its widest item whole";
	EXPECT_GT(field->Frame().Height(), 10);

	BTextView* text = Text(window);
	ASSERT_NE(text, nullptr);
	BScrollView* scroll = dynamic_cast<BScrollView*>(window->FindView("scroll_view"));
	ASSERT_NE(scroll, nullptr);
	EXPECT_EQ(text->Parent(), scroll);
	EXPECT_EQ(scroll->Parent(), view);
	EXPECT_NE(scroll->ScrollBar(B_VERTICAL), nullptr);
	EXPECT_EQ(scroll->ScrollBar(B_HORIZONTAL), nullptr);
	EXPECT_EQ(view->ConvertFromScreen(text->ConvertToScreen(text->Bounds())),
	          BRect(10, 100, 366, 350));
	EXPECT_EQ(text->TextRect(), BRect(0, 0, 356, 250));
	EXPECT_EQ(text->ResizingMode(), (uint32)B_FOLLOW_ALL_SIDES);
	EXPECT_FALSE(text->IsEditable());
	EXPECT_TRUE(text->DoesUndo());
	EXPECT_EQ(text->TextLength(), 0);
	window->Unlock();
}

TEST_F(NewClassTest, BaseClassMenuListsTheKitsInOrder)
{
	struct Kit
	{
		const char* name;
		std::vector<std::string> classes;
	};
	const Kit kits[] = {
	    {"Application Kit",
	     {"BApplication", "BClipboard", "BHandler", "BInvoker", "BLooper", "BMessage",
	      "BMessageFilter", "BMessageQueue", "BMessageRunner", "BMessenger", "BPropertyInfo",
	      "BRoster"}},
	    {"Game Kit",
	     {"BDirectWindow", "BFileGameSound", "BGameSound", "BPushGameSound", "BSimpleGameSound",
	      "BStreamingGameSound", "BWindowScreen"}},
	};

	NewClassWnd* window = Open<NewClassWnd>();
	ASSERT_TRUE(window->Lock());
	BMenuField* field = dynamic_cast<BMenuField*>(window->FindView("Derived_From"));
	ASSERT_NE(field, nullptr);
	BPopUpMenu* popUp = dynamic_cast<BPopUpMenu*>(field->Menu());
	ASSERT_NE(popUp, nullptr);
	EXPECT_TRUE(popUp->IsRadioMode());
	EXPECT_TRUE(popUp->IsLabelFromMarked());
	EXPECT_EQ(popUp->Layout(), B_ITEMS_IN_COLUMN);
	ASSERT_EQ(popUp->CountItems(), 2);
	for (int32 k = 0; k < 2; k++) {
		SCOPED_TRACE(kits[k].name);
		BMenu* submenu = popUp->SubmenuAt(k);
		ASSERT_NE(submenu, nullptr);
		EXPECT_STREQ(submenu->Name(), kits[k].name);
		EXPECT_EQ(submenu->Layout(), B_ITEMS_IN_COLUMN);
		std::vector<std::string> names;
		for (int32 i = 0; BMenuItem* item = submenu->ItemAt(i); i++) {
			names.push_back(item->Label());
			SCOPED_TRACE(item->Label());
			ASSERT_NE(item->Message(), nullptr);
			EXPECT_EQ(item->Message()->what, (uint32)B_PASTE);
			EXPECT_FALSE(item->Messenger().IsValid()) << "no target of its own";
			EXPECT_EQ(item->Shortcut(), 0);
			EXPECT_EQ(item->Submenu(), nullptr);
		}
		EXPECT_EQ(names, kits[k].classes);
	}
	window->Unlock();
}

TEST_F(NewClassTest, OkWritesTheNameAsTypedAndStaysOpen)
{
	struct Case
	{
		const char* typed;
		const char* written;
	};
	const Case cases[] = {
	    {"", ""},
	    {"MyView", "MyView"},
	    {"100% %s%n %d", "100% %s%n %d"},
	    {"Fen\xc3\xaatre", "Fen\xc3\xaatre"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.typed);
		NewClassWnd* window = Open<NewClassWnd>();
		Type(window, c.typed);
		std::string output = Output(window, [&] { ClickButton(window, "Ok"); });
		EXPECT_EQ(output, c.written);
		ASSERT_TRUE(Alive(window));
		ASSERT_TRUE(window->Lock());
		EXPECT_FALSE(window->IsHidden());
		EXPECT_STREQ(Name(window)->Text(), c.typed);
		window->Unlock();
	}
}

TEST_F(NewClassTest, TextAreaCannotBeTypedInto)
{
	NewClassWnd* window = Open<NewClassWnd>();
	ASSERT_TRUE(window->Lock());
	BTextView* text = Text(window);
	BPoint inside = CenterOf(window, text);
	window->Unlock();
	Click(window, inside);
	Type(window, "class Foo;\n");
	inject_key_down(window, "\x08", B_BACKSPACE);
	wait_for_idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(text->TextLength(), 0);
	EXPECT_STREQ(Name(window)->Text(), "");
	// Not even by a paste aimed at it.
	window->Unlock();
	ASSERT_TRUE(be_clipboard->Lock());
	be_clipboard->Clear();
	be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, "pasted", 6);
	be_clipboard->Commit();
	be_clipboard->Unlock();
	ASSERT_TRUE(window->Lock());
	window->PostMessage(B_PASTE, text);
	window->Unlock();
	wait_for_idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(text->TextLength(), 0);
	window->Unlock();
}

TEST_F(NewClassTest, ChoosingABaseClassPastesIntoTheFocusedName)
{
	ASSERT_TRUE(be_clipboard->Lock());
	be_clipboard->Clear();
	be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, "Clip", 4);
	be_clipboard->Commit();
	be_clipboard->Unlock();

	NewClassWnd* window = Open<NewClassWnd>();
	Type(window, "My");
	ASSERT_TRUE(window->Lock());
	BMenuField* field = dynamic_cast<BMenuField*>(window->FindView("Derived_From"));
	BMenuItem* item = field->Menu()->SubmenuAt(0)->FindItem("BLooper");
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->Invoke(), B_OK);
	window->Unlock();
	snooze(50000);
	wait_for_idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(Name(window)->Text(), "MyClip");
	EXPECT_EQ(Text(window)->TextLength(), 0);
	window->Unlock();
	ASSERT_TRUE(Alive(window));
}

TEST_F(NewClassTest, PictureOfTheDialog)
{
	NewClassWnd* window = Open<NewClassWnd>();
	Type(window, "MyLooper");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(cut_texts(window), std::vector<std::string>{});
	window->Unlock();
	std::string path = std::string(KELM_BUILD_DIR) + "/kelm_new_class.png";
	EXPECT_EQ(save_window_png(window, path.c_str()), B_OK);
}

} // namespace
