// The settings window on the headless backend: its layout and fields, the changed and
// unchanged states, Apply, Revert, Default, Cancel and Escape, refused line lengths, and the
// Hidden Toolbar setting reaching the latest editor window.
#include <stdio.h>

#include <Button.h>
#include <CheckBox.h>
#include <Font.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <TextControl.h>
#include <TextView.h>

#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/Globals.h"
#include "editor/KelmWindow.h"
#include "kelm/EditorFixture.h"
#include "settings/KelmFontField.h"
#include "settings/KelmFontSize.h"
#include "settings/KelmSetting.h"
#include "settings/SettingsStore.h"
#include "toolbar/KelmToolBar.h"
#include "kelm/TextFit.h"

using namespace BPrivate;

namespace {

std::vector<std::string> Families()
{
	std::vector<std::string> families;
	for (int32 i = 0; i < count_font_families(); i++) {
		font_family family;
		if (get_font_family(i, &family) == B_OK)
			families.push_back(family);
	}
	return families;
}

BMessage Record(int32 lineLength, const char* family, int32 size, bool hidden)
{
	BMessage record(SETTINGS_CHANGED);
	record.AddInt32("LineLength", lineLength);
	record.AddString("FontFamily", family);
	record.AddInt32("FontSize", size);
	record.AddBool("HiddenToolbar", hidden);
	return record;
}

// What a settings window shows, read under its lock.
struct Shown
{
	std::string lineLength, family, size;
	bool hidden, applyEnabled, revertEnabled;
	std::string defaultButton;
	bool lineLengthFocused;
};

class SettingsWindowTest : public EditorTest
{
protected:
	void SetUp() override
	{
		EditorTest::SetUp();
		DefaultSettings(&fDefaults);
		std::vector<std::string> families = Families();
		ASSERT_GE(families.size(), 2u) << "the tests need two installed font families";
		fOtherFamily = families[0];
		const char* fixed = NULL;
		fDefaults.FindString("FontFamily", &fixed);
		if (fOtherFamily == fixed)
			fOtherFamily = families[1];
	}

	KelmSetting* Open(BMessage settings)
	{
		KelmSetting* window = Track(new KelmSetting(DefaultRect, &settings, &fDefaults));
		inject_activate(window);
		Idle(window);
		return window;
	}

	static Shown Look(KelmSetting* window)
	{
		Shown shown;
		EXPECT_TRUE(window->Lock());
		shown.lineLength = window->LineLengthControl()->Text();
		shown.family = window->FontField()->MenuItem()->Label();
		shown.size = window->SizeField()->MenuItem()->Label();
		shown.hidden = window->HiddenToolbarBox()->Value() == B_CONTROL_ON;
		shown.applyEnabled = window->ApplyButton()->IsEnabled();
		shown.revertEnabled = window->RevertButton()->IsEnabled();
		BButton* def = window->DefaultButton();
		shown.defaultButton = def != NULL ? def->Label() : "";
		shown.lineLengthFocused = window->CurrentFocus() == window->LineLengthControl()->TextView();
		window->Unlock();
		return shown;
	}

	static void Click(BWindow* window, BView* view, bool closes = false)
	{
		ASSERT_TRUE(window->Lock());
		BRect frame = view->ConvertToScreen(view->Bounds());
		BPoint center = window->ConvertFromScreen(
		    BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
		window->Unlock();
		inject_mouse_moved(window, center);
		inject_mouse_down(window, center);
		inject_mouse_up(window, center);
		if (!closes)
			Idle(window);
	}

	static void SetLineLength(KelmSetting* window, const char* text)
	{
		ASSERT_TRUE(window->Lock());
		BTextView* field = window->LineLengthControl()->TextView();
		field->SelectAll();
		window->Unlock();
		if (text[0] == '\0')
			inject_key_down(window, "\x08");
		else
			inject_text(window, text);
		Idle(window);
	}

	// Chooses an item of a menu field's pop-up as the menu would: marked, then invoked.
	static void Choose(KelmSetting* window, BMenuField* field, const char* label)
	{
		ASSERT_TRUE(window->Lock());
		BMenu* menu = field->Menu();
		BMenuItem* item = NULL;
		for (int32 i = 0; i < menu->CountItems(); i++) {
			if (strcmp(menu->ItemAt(i)->Label(), label) == 0)
				item = menu->ItemAt(i);
		}
		ASSERT_NE(item, nullptr) << label;
		item->SetMarked(true);
		item->Invoke();
		window->Unlock();
		Idle(window);
	}

	std::vector<BMessage> Applied() { return fApp->Messages(SETTINGS_CHANGED); }

	BMessage fDefaults;
	std::string fOtherFamily;
};

TEST_F(SettingsWindowTest, OpensUnchangedShowingTheRecordLaidOutInTwoColumns)
{
	testing::internal::CaptureStdout();
	KelmSetting* window = Open(Record(80, fOtherFamily.c_str(), 14, false));
	std::string out = testing::internal::GetCapturedStdout();

	Shown shown = Look(window);
	EXPECT_EQ(shown.lineLength, "80");
	EXPECT_EQ(shown.family, fOtherFamily);
	EXPECT_EQ(shown.size, "14");
	EXPECT_FALSE(shown.hidden);
	EXPECT_FALSE(shown.applyEnabled);
	EXPECT_FALSE(shown.revertEnabled);
	EXPECT_EQ(shown.defaultButton, "Cancel");
	EXPECT_TRUE(shown.lineLengthFocused);

	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(window->Title(), "Kelm Settings");
	EXPECT_EQ(window->Frame().LeftTop(), BPoint(166, 190));
	EXPECT_FLOAT_EQ(window->Frame().Width(), 349);
	EXPECT_TRUE(window->Flags() & B_NOT_RESIZABLE);
	EXPECT_TRUE(window->Flags() & B_NOT_ZOOMABLE);

	// Left column: the controls at 10..160, tops 25 apart; a menu field grows to the right to
	// show its widest item whole.
	struct Control
	{
		BView* view;
		float top;
		const char* name;
	} controls[] = {{window->LineLengthControl(), 10, ""},
	                {window->FontField(), 35, "KelmFontField"},
	                {window->SizeField(), 60, "KelmFontSize"},
	                {window->HiddenToolbarBox(), 85, "radio"}};
	for (const Control& c : controls) {
		EXPECT_EQ(c.view->Frame().left, 10) << c.name;
		if (dynamic_cast<BMenuField*>(c.view) != NULL)
			EXPECT_GE(c.view->Frame().right, 160) << c.name;
		else
			EXPECT_EQ(c.view->Frame().right, 160) << c.name;
		EXPECT_EQ(c.view->Frame().top, c.top) << c.name;
		EXPECT_STREQ(c.view->Name(), c.name);
	}
	EXPECT_EQ(window->LineLengthControl()->Divider(), 60);
	EXPECT_EQ(window->FontField()->Divider(), 60);
	EXPECT_EQ(window->SizeField()->Divider(), 60);
	EXPECT_STREQ(window->LineLengthControl()->Label(), "Line-Length:");
	EXPECT_STREQ(window->FontField()->Label(), "Font");
	EXPECT_STREQ(window->SizeField()->Label(), "Size");
	EXPECT_STREQ(window->HiddenToolbarBox()->Label(), "Hidden Toolbar");
	EXPECT_FALSE(window->HiddenToolbarBox()->Flags() & B_NAVIGABLE);
	EXPECT_TRUE(window->HiddenToolbarBox()->IsEnabled());

	// Right column: four buttons of one size, 5 apart, 10 from the right and bottom edges.
	BButton* buttons[] = {window->ApplyButton(), window->RevertButton(), window->DefaultButtonOf(),
	                      window->CancelButton()};
	const char* labels[] = {"Apply", "Revert", "Default", "Cancel"};
	BRect first = buttons[0]->Frame();
	EXPECT_EQ(first.top, 10);
	for (int i = 0; i < 4; i++) {
		BRect frame = buttons[i]->Frame();
		EXPECT_STREQ(buttons[i]->Label(), labels[i]);
		EXPECT_STREQ(buttons[i]->Name(), "");
		EXPECT_FLOAT_EQ(frame.Width(), first.Width());
		EXPECT_FLOAT_EQ(frame.Height(), first.Height());
		EXPECT_FLOAT_EQ(frame.top, 10 + i * (first.Height() + 5));
		EXPECT_FLOAT_EQ(frame.right, window->Bounds().right - 10);
		float w, h;
		buttons[i]->GetPreferredSize(&w, &h);
		EXPECT_LE(w, first.Width()) << "the widest button sets the width";
	}
	BRect cancel = window->CancelButton()->Frame();
	EXPECT_FLOAT_EQ(cancel.bottom, window->Bounds().bottom - 10);
	window->Unlock();

	char size[64];
	snprintf(size, sizeof(size), "W=%.2f H=%.2f\n", cancel.Width(), cancel.Height());
	EXPECT_NE(out.find(size), std::string::npos) << out;
}

TEST_F(SettingsWindowTest, MenusListEveryFamilyAndTheSizesSixToTwentyFour)
{
	KelmSetting* window = Open(Record(80, fOtherFamily.c_str(), 12, false));
	ASSERT_TRUE(window->Lock());
	BMenu* fonts = window->FontField()->Menu();
	std::vector<std::string> listed;
	for (int32 i = 0; i < fonts->CountItems(); i++) {
		listed.push_back(fonts->ItemAt(i)->Label());
		EXPECT_EQ(fonts->ItemAt(i)->Message()->what, FIELD_FONT_OR_FIND_CHANGED);
	}
	EXPECT_EQ(listed, Families());
	BMenu* sizes = window->SizeField()->Menu();
	ASSERT_EQ(sizes->CountItems(), 19);
	for (int32 i = 0; i < 19; i++) {
		EXPECT_EQ(std::string(sizes->ItemAt(i)->Label()), std::to_string(6 + i));
		EXPECT_EQ(sizes->ItemAt(i)->Message()->what, SETTINGS_FONT_SIZE_CHANGED);
	}
	for (BMenu* menu : {fonts, sizes}) {
		EXPECT_TRUE(menu->IsRadioMode());
		EXPECT_TRUE(menu->IsLabelFromMarked());
		EXPECT_STREQ(menu->Name(), "");
	}
	window->Unlock();
}

TEST_F(SettingsWindowTest, EditsEnableApplyWhichSendsTheRecordToTheApplication)
{
	KelmSetting* window = Open(Record(80, fOtherFamily.c_str(), 12, false));
	SetLineLength(window, "120");
	Shown shown = Look(window);
	EXPECT_EQ(shown.lineLength, "120");
	EXPECT_TRUE(shown.applyEnabled);
	EXPECT_TRUE(shown.revertEnabled);
	EXPECT_EQ(shown.defaultButton, "Apply");

	Choose(window, window->SizeField(), "18");
	const char* fixed = NULL;
	fDefaults.FindString("FontFamily", &fixed);
	Choose(window, window->FontField(), fixed);
	Click(window, window->HiddenToolbarBox());
	EXPECT_TRUE(Look(window).hidden);

	// Enter presses the default button, Apply.
	inject_key_down(window, "\n");
	Idle(window);
	ASSERT_TRUE(WaitFor([&] { return Applied().size() == 1; }));
	BMessage sent = Applied()[0];
	EXPECT_EQ(sent.what, SETTINGS_CHANGED);
	EXPECT_EQ(sent.CountNames(B_ANY_TYPE), 4);
	const char* names[] = {"LineLength", "FontFamily", "FontSize", "HiddenToolbar"};
	for (int32 i = 0; i < 4; i++) {
		char* name = NULL;
		type_code type;
		ASSERT_EQ(sent.GetInfo(B_ANY_TYPE, i, &name, &type), B_OK);
		EXPECT_STREQ(name, names[i]);
	}
	EXPECT_EQ(sent.GetInt32("LineLength", -1), 120);
	EXPECT_STREQ(sent.GetString("FontFamily", ""), fixed);
	EXPECT_EQ(sent.GetInt32("FontSize", -1), 18);
	EXPECT_TRUE(sent.GetBool("HiddenToolbar", false));

	shown = Look(window);
	EXPECT_FALSE(shown.applyEnabled);
	EXPECT_EQ(shown.defaultButton, "Cancel");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->Current().GetInt32("LineLength", -1), 120);
	window->Unlock();
	EXPECT_TRUE(Alive(window)) << "Apply leaves the window open";
}

TEST_F(SettingsWindowTest, LineLengthsWithoutANumberAreRefusedOthersAppliedAsRead)
{
	struct Case
	{
		const char* text;
		bool refused;
		int32 value;
	} cases[] = {
	    {"abc", true, 0},         {"", true, 0},        {"   ", true, 0},    {"-5", false, -5},
	    {"0", false, 0},          {"80abc", false, 80}, {"  42", false, 42}, {"+7", false, 7},
	    {"99999999999", true, 0}, {"010", false, 10},
	};
	KelmSetting* window = Open(Record(80, fOtherFamily.c_str(), 12, false));
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string("text \"") + c.text + "\"");
		fApp->Clear();
		SetLineLength(window, c.text);
		testing::internal::CaptureStdout();
		window->PostMessage(SETTINGS_APPLY);
		Idle(window);
		std::string out = testing::internal::GetCapturedStdout();
		Shown shown = Look(window);
		if (c.refused) {
			EXPECT_NE(out.find(std::string("unable to convert linelength-str=") + c.text + "\n"),
			          std::string::npos)
			    << out;
			snooze(20000);
			EXPECT_TRUE(Applied().empty());
			EXPECT_TRUE(shown.applyEnabled) << "the dialog still holds changes";
			EXPECT_TRUE(shown.lineLengthFocused);
		} else {
			ASSERT_TRUE(WaitFor([&] { return Applied().size() == 1; }));
			EXPECT_EQ(Applied()[0].GetInt32("LineLength", -12345), c.value);
			EXPECT_FALSE(shown.applyEnabled);
		}
	}
}

TEST_F(SettingsWindowTest, DefaultAppliesAtOnceAndRevertBringsBackTheRecordInForce)
{
	KelmSetting* window = Open(Record(80, fOtherFamily.c_str(), 20, true));
	Click(window, window->DefaultButtonOf());
	ASSERT_TRUE(WaitFor([&] { return Applied().size() == 1; }));
	EXPECT_EQ(Applied()[0].GetInt32("LineLength", -1), 255);
	const char* fixed = fDefaults.GetString("FontFamily", "");
	Shown shown = Look(window);
	EXPECT_EQ(shown.lineLength, "255");
	EXPECT_EQ(shown.family, fixed);
	EXPECT_EQ(shown.size, std::to_string(fDefaults.GetInt32("FontSize", -1)));
	EXPECT_FALSE(shown.hidden);
	EXPECT_FALSE(shown.applyEnabled);
	EXPECT_EQ(shown.defaultButton, "Cancel");

	// Revert shows what was in force before Default, without sending it.
	SetLineLength(window, "3");
	Click(window, window->RevertButton());
	shown = Look(window);
	EXPECT_EQ(shown.lineLength, "80");
	EXPECT_EQ(shown.family, fOtherFamily);
	EXPECT_EQ(shown.size, "20");
	EXPECT_TRUE(shown.hidden);
	EXPECT_FALSE(shown.applyEnabled);
	snooze(20000);
	EXPECT_EQ(Applied().size(), 1u);
}

TEST_F(SettingsWindowTest, CancelAndEscapeCloseWithoutSending)
{
	enum How { kCancel, kEscapeInLineLength, kEscapeInFontField };
	for (How how : {kCancel, kEscapeInLineLength, kEscapeInFontField}) {
		SCOPED_TRACE(how);
		KelmSetting* window = Open(Record(80, fOtherFamily.c_str(), 12, false));
		SetLineLength(window, "40");
		BMessenger messenger(window);
		if (how == kCancel) {
			Click(window, window->CancelButton(), true);
		} else {
			if (how == kEscapeInFontField) {
				ASSERT_TRUE(window->Lock());
				window->FontField()->MakeFocus(true);
				window->Unlock();
			}
			inject_key_down(window, "\x1b");
		}
		EXPECT_TRUE(WaitFor([&] { return !messenger.IsValid(); }));
		EXPECT_TRUE(Applied().empty());
	}
}

TEST_F(SettingsWindowTest, MissingFieldsLeaveTheirControlsAndAreLogged)
{
	DO_LOG = true;
	BMessage partial(SETTINGS_CHANGED);
	partial.AddInt32("LineLength", 66);
	KelmSetting* window = Open(partial);
	DO_LOG = false;
	Shown shown = Look(window);
	EXPECT_EQ(shown.lineLength, "66");
	EXPECT_EQ(shown.family, "");
	EXPECT_EQ(shown.size, "");
	EXPECT_FALSE(shown.hidden);
	std::string log = Read(LogPath());
	for (const char* line :
	     {"KelmSetting constructor\n", "KelmSetting InitByMsg\n", "no FontFamily\n",
	      "no FontSize\n", "no value for hiding toolbar found\n"})
		EXPECT_NE(log.find(line), std::string::npos) << line;
	EXPECT_EQ(log.find("no LineLength"), std::string::npos);

	// An empty family and size 0 go out as they are shown; an empty size prints nothing.
	testing::internal::CaptureStdout();
	window->PostMessage(SETTINGS_APPLY);
	Idle(window);
	std::string out = testing::internal::GetCapturedStdout();
	ASSERT_TRUE(WaitFor([&] { return Applied().size() == 1; }));
	EXPECT_STREQ(Applied()[0].GetString("FontFamily", "<none>"), "");
	EXPECT_EQ(Applied()[0].GetInt32("FontSize", -1), 0);
	EXPECT_NE(out.find("FontSize=0\n"), std::string::npos);
	EXPECT_EQ(out.find("GetFontSize not OK"), std::string::npos);
}

TEST_F(SettingsWindowTest, ValuesTheMenusDoNotOfferShowNothing)
{
	KelmSetting* window = Open(Record(80, "No Such Family", 30, false));
	Shown shown = Look(window);
	EXPECT_EQ(shown.family, "");
	EXPECT_EQ(shown.size, "");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->FontField()->Menu()->FindMarked(), nullptr);
	EXPECT_EQ(window->SizeField()->Menu()->FindMarked(), nullptr);
	// A known value marks exactly one item again.
	window->SizeField()->SetFontSize(24);
	window->FontField()->SetFontFamily(fOtherFamily.c_str());
	EXPECT_STREQ(window->SizeField()->MenuItem()->Label(), "24");
	EXPECT_STREQ(window->FontField()->MenuItem()->Label(), fOtherFamily.c_str());
	int32 size = 0;
	window->SizeField()->GetFontSize(&size);
	EXPECT_EQ(size, 24);
	window->SizeField()->SetFontSize(6);
	int marked = 0;
	for (int32 i = 0; i < window->SizeField()->Menu()->CountItems(); i++)
		marked += window->SizeField()->Menu()->ItemAt(i)->IsMarked();
	EXPECT_EQ(marked, 1);
	window->Unlock();
}

TEST_F(SettingsWindowTest, SizeFieldBoundsInEitherOrderAndLabelsThatAreNoNumber)
{
	BWindow* window = Track(new BWindow(BRect(50, 50, 300, 150), "sizes", B_TITLED_WINDOW, 0));
	KelmFontSize* reversed = new KelmFontSize(BRect(10, 10, 160, 30), 24, 6);
	KelmFontSize* one = new KelmFontSize(BRect(10, 40, 160, 60), 9, 9);
	KelmFontField* fonts = new KelmFontField(BRect(10, 70, 160, 90));
	window->AddChild(reversed);
	window->AddChild(one);
	window->AddChild(fonts);
	window->Show();
	Idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(reversed->Menu()->CountItems(), 19);
	EXPECT_STREQ(reversed->Menu()->ItemAt(0)->Label(), "6");
	EXPECT_EQ(one->Menu()->CountItems(), 1);

	reversed->MenuItem()->SetLabel("big");
	testing::internal::CaptureStdout();
	int32 size = -1;
	reversed->GetFontSize(&size);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(size, 0);
	EXPECT_EQ(out, "KelmFontSIze GetFontSize not OK\n");

	// A label longer than a family name is cut, not copied past the buffer.
	std::string longName(200, 'x');
	fonts->MenuItem()->SetLabel(longName.c_str());
	font_family family;
	fonts->GetFontFamily(&family);
	EXPECT_EQ(std::string(family), longName.substr(0, B_FONT_FAMILY_LENGTH));
	window->Unlock();
}

TEST_F(SettingsWindowTest, HiddenToolbarHidesTheLatestWindowOnLoadNotOnApply)
{
	BMessage shownSettings = Record(80, fOtherFamily.c_str(), 12, false);
	KelmWindow* editor = Track(new KelmWindow(DefaultRect, NULL, 1, &shownSettings));
	Idle(editor);
	auto hidden = [&] {
		EXPECT_TRUE(editor->Lock());
		bool isHidden = editor->ToolBarView()->IsHidden();
		editor->Unlock();
		return isHidden;
	};
	ASSERT_FALSE(hidden());

	// Ticking the box and applying changes the record only.
	KelmSetting* window = Open(shownSettings);
	Click(window, window->HiddenToolbarBox());
	Click(window, window->ApplyButton());
	ASSERT_TRUE(WaitFor([&] { return Applied().size() == 1; }));
	Idle(editor);
	EXPECT_FALSE(hidden());

	// Revert loads the applied record, which says hidden; it is enabled by an edit.
	SetLineLength(window, "81");
	Click(window, window->RevertButton());
	EXPECT_TRUE(WaitFor(hidden));

	// The latest editor window closed: nothing is posted to it, nothing breaks.
	BMessenger editorMessenger(editor);
	ASSERT_TRUE(editor->Lock());
	editor->Quit();
	ASSERT_TRUE(WaitFor([&] { return !editorMessenger.IsValid(); }));
	Open(Record(80, fOtherFamily.c_str(), 12, true));
}

TEST_F(SettingsWindowTest, OpeningWithHiddenToolbarHidesTheLatestWindow)
{
	BMessage settings = Record(80, fOtherFamily.c_str(), 12, false);
	KelmWindow* older = Track(new KelmWindow(DefaultRect, NULL, 1, &settings));
	KelmWindow* latest = Track(new KelmWindow(DefaultRect, NULL, 2, &settings));
	Idle(older);
	Idle(latest);
	Open(Record(80, fOtherFamily.c_str(), 12, true));
	EXPECT_TRUE(WaitFor([&] {
		latest->Lock();
		bool isHidden = latest->ToolBarView()->IsHidden();
		latest->Unlock();
		return isHidden;
	}));
	Idle(older);
	ASSERT_TRUE(older->Lock());
	EXPECT_FALSE(older->ToolBarView()->IsHidden());
	older->Unlock();
}

TEST_F(SettingsWindowTest, TheDefaultFontShowsWhole)
{
	const char* fixed = NULL;
	ASSERT_EQ(fDefaults.FindString("FontFamily", &fixed), B_OK);
	KelmSetting* window = Open(Record(80, fixed, 12, false));
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(cut_texts(window), std::vector<std::string>{});
	window->Unlock();
}

TEST_F(SettingsWindowTest, Picture)
{
	KelmSetting* window = Open(Record(80, fOtherFamily.c_str(), 12, false));
	SetLineLength(window, "100");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(cut_texts(window), std::vector<std::string>{});
	window->Unlock();
	std::string path = std::string(KELM_BUILD_DIR) + "/kelm_settings_window.png";
	EXPECT_EQ(save_window_png(window, path.c_str()), B_OK);
	EXPECT_TRUE(Exists(path));
}

} // namespace
