// Buttons, check boxes, text controls, status bars and keyboard navigation on the headless
// backend: what reaches the target, with which fields, for mouse and keyboard.
#include "ControlsTest.h"

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <StatusBar.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>

#include <atomic>

using namespace BPrivate;

namespace {

class ControlsTest : public HeadlessWindowTest {
protected:
	void SetUp() override
	{
		window = NewWindow(399, 299);
		sink = new MessageSink();
		window->AddChild(sink);
	}

	void Show()
	{
		window->Show();
		Idle(window);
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

const void*
source_of(const BMessage& message)
{
	const void* source = NULL;
	message.FindPointer("source", const_cast<void**>(&source));
	return source;
}

} // namespace

TEST_F(ControlsTest, ButtonClickSendsItsMessageWithSourceAndValue)
{
	BButton* ok = new BButton(BRect(10, 10, 90, 35), "ok", "OK", new BMessage('okay'));
	BButton* off = new BButton(BRect(100, 10, 180, 35), "off", "Off", new BMessage('off_'));
	window->AddChild(ok);
	window->AddChild(off);
	ok->SetTarget(sink);
	off->SetTarget(sink);
	off->SetEnabled(false);
	Show();

	click(window, center_in_window(ok));
	click(window, center_in_window(off));
	Idle(window);

	std::vector<BMessage> messages = sink->Messages();
	ASSERT_EQ(messages.size(), 1u) << "only the enabled button sends";
	EXPECT_EQ(messages[0].what, (uint32)'okay');
	EXPECT_EQ(source_of(messages[0]), ok);
	EXPECT_TRUE(messages[0].HasInt64("when"));
	EXPECT_TRUE(messages[0].HasInt32("be:value"));
}

TEST_F(ControlsTest, ReleasingOutsideTheButtonCancelsTheClick)
{
	BButton* ok = new BButton(BRect(10, 10, 90, 35), "ok", "OK", new BMessage('okay'));
	window->AddChild(ok);
	ok->SetTarget(sink);
	Show();

	inject_mouse_down(window, center_in_window(ok));
	inject_mouse_moved(window, BPoint(300, 200), 1);
	inject_mouse_up(window, BPoint(300, 200));
	Idle(window);
	EXPECT_TRUE(sink->Messages().empty());
}

TEST_F(ControlsTest, EnterPressesTheDefaultButtonAndSpaceTheFocusedOne)
{
	BButton* cancel = new BButton(BRect(10, 10, 90, 35), "cancel", "Cancel", new BMessage('cncl'));
	BButton* create = new BButton(BRect(100, 10, 180, 35), "create", "Create", new BMessage('crea'));
	window->AddChild(cancel);
	window->AddChild(create);
	cancel->SetTarget(sink);
	create->SetTarget(sink);
	window->Lock();
	create->MakeDefault(true);
	cancel->MakeFocus(true);
	EXPECT_EQ(window->DefaultButton(), create);
	EXPECT_TRUE(create->IsDefault());
	window->Unlock();
	Show();

	Key("\n");
	ASSERT_EQ(sink->Messages().size(), 1u);
	EXPECT_EQ(sink->Messages()[0].what, (uint32)'crea');

	sink->Clear();
	Key(" ");
	ASSERT_EQ(sink->Messages().size(), 1u);
	EXPECT_EQ(sink->Messages()[0].what, (uint32)'cncl');

	// Another default: the old one gives up the role; a disabled default ignores Enter.
	window->Lock();
	cancel->MakeDefault(true);
	EXPECT_FALSE(create->IsDefault());
	cancel->SetEnabled(false);
	window->Unlock();
	sink->Clear();
	Key("\n");
	EXPECT_TRUE(sink->Messages().empty());
}

TEST_F(ControlsTest, ButtonPreferredSizeFollowsTheLabel)
{
	BButton* small = new BButton(BRect(0, 0, 10, 10), "a", "OK", NULL);
	BButton* large = new BButton(BRect(0, 0, 10, 10), "b", "A much longer label here", NULL);
	float smallWidth, smallHeight, largeWidth, largeHeight;
	small->GetPreferredSize(&smallWidth, &smallHeight);
	large->GetPreferredSize(&largeWidth, &largeHeight);
	EXPECT_GE(smallWidth, 75) << "buttons are never narrower than usual";
	EXPECT_GT(largeWidth, smallWidth + 60);
	EXPECT_EQ(smallHeight, largeHeight);
	EXPECT_GE(smallHeight, 20);
	large->ResizeToPreferred();
	EXPECT_EQ(large->Bounds().Width(), largeWidth);
	// Too low a frame grows to the height the font needs.
	EXPECT_EQ(small->Bounds().Height(), smallHeight);
	delete small;
	delete large;
}

TEST_F(ControlsTest, CheckBoxTogglesByMouseAndSpace)
{
	BCheckBox* box = new BCheckBox(BRect(10, 10, 200, 30), "hide", "Hidden Toolbar",
		new BMessage('FMht'));
	window->AddChild(box);
	box->SetTarget(sink);
	window->Lock();
	box->MakeFocus(true);
	window->Unlock();
	Show();

	click(window, center_in_window(box));
	Idle(window);
	window->Lock();
	EXPECT_EQ(box->Value(), B_CONTROL_ON);
	window->Unlock();
	Key(" ");
	window->Lock();
	EXPECT_EQ(box->Value(), B_CONTROL_OFF);
	window->Unlock();
	std::vector<BMessage> messages = sink->Messages('FMht');
	ASSERT_EQ(messages.size(), 2u);
	int32 first = -1, second = -1;
	messages[0].FindInt32("be:value", &first);
	messages[1].FindInt32("be:value", &second);
	EXPECT_EQ(first, B_CONTROL_ON);
	EXPECT_EQ(second, B_CONTROL_OFF);
}

TEST_F(ControlsTest, TextControlSendsOneModificationPerEditAndInvokesOnEnter)
{
	BTextControl* field = new BTextControl(BRect(10, 5, 150, 80), "textcontrol",
		"Go To Line No.", "", new BMessage('okbn'));
	window->AddChild(field);
	field->SetTarget(sink);
	field->SetModificationMessage(new BMessage('FMlc'));
	window->Lock();
	field->MakeFocus(true);
	EXPECT_LT(field->Bounds().Height(), 30) << "natural height, not the frame's";
	window->Unlock();
	Show();

	inject_text(window, "42x");
	Idle(window);
	Key("\x08"); // backspace
	EXPECT_EQ(sink->Messages('FMlc').size(), 4u) << "three characters and one deletion";
	window->Lock();
	EXPECT_STREQ(field->Text(), "42");
	window->Unlock();

	Key("\n");
	std::vector<BMessage> invoked = sink->Messages('okbn');
	ASSERT_EQ(invoked.size(), 1u);
	EXPECT_EQ(source_of(invoked[0]), field);

	// Undo takes the typing back as one step, redo brings it again; each is an edit.
	Key("z", B_COMMAND_KEY);
	window->Lock();
	EXPECT_STREQ(field->Text(), "");
	window->Unlock();
	Key("z", B_COMMAND_KEY | B_SHIFT_KEY);
	window->Lock();
	EXPECT_STREQ(field->Text(), "42");
	window->Unlock();
	EXPECT_EQ(sink->Messages('FMlc').size(), 6u);

	// Text set by the program is no edit.
	window->Lock();
	field->SetText("80");
	window->Unlock();
	Idle(window);
	EXPECT_EQ(sink->Messages('FMlc').size(), 6u);
}

TEST_F(ControlsTest, TextControlEditsSelectionAndClipboard)
{
	BTextControl* field = new BTextControl(BRect(10, 5, 250, 30), "f", "Find:", "hello world",
		NULL);
	window->AddChild(field);
	window->Lock();
	field->MakeFocus(true); // selects everything
	window->Unlock();
	Show();

	struct Step {
		const char* bytes;
		uint32 modifiers;
		const char* text;
	};
	const Step steps[] = {
		{"\x1c", 0, "hello world"},			   // left: caret to the start
		{"\x1d", B_SHIFT_KEY, "hello world"},	   // select "h"
		{"c", B_COMMAND_KEY, "hello world"},	   // copy "h"
		{"\x04", 0, "hello world"},			   // end
		{"v", B_COMMAND_KEY, "hello worldh"},	   // paste
		{"\x7f", 0, "hello worldh"},			   // delete at the end: nothing
		{"\x08", B_COMMAND_KEY, "hello "},		   // delete the word before
		{"a", B_COMMAND_KEY, "hello "},		   // select all
		{"X", B_SHIFT_KEY, "X"},				   // typing replaces the selection
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.text);
		Key(step.bytes, step.modifiers);
		window->Lock();
		EXPECT_STREQ(field->Text(), step.text);
		window->Unlock();
	}
}

TEST_F(ControlsTest, TabMovesTheFocusAmongNavigableViewsOnly)
{
	BTextControl* length = new BTextControl(BRect(10, 10, 160, 30), "len", "Line-Length:", "",
		NULL);
	BCheckBox* hidden = new BCheckBox(BRect(10, 40, 160, 60), "radio", "Hidden Toolbar", NULL,
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	BButton* apply = new BButton(BRect(200, 10, 280, 35), "apply", "Apply", NULL);
	BButton* revert = new BButton(BRect(200, 40, 280, 65), "revert", "Revert", NULL);
	BBox* box = new BBox(BRect(10, 100, 300, 200), "box");
	BButton* inBox = new BButton(BRect(10, 20, 90, 45), "inbox", "Inside", NULL);
	box->AddChild(inBox);
	for (BView* view : std::vector<BView*>{length, hidden, apply, revert, box})
		window->AddChild(view);
	window->Lock();
	length->MakeFocus(true);
	revert->SetEnabled(false);
	window->Unlock();
	Show();

	auto focus = [&]() {
		window->Lock();
		BView* view = window->CurrentFocus();
		window->Unlock();
		return view;
	};
	EXPECT_EQ(focus(), static_cast<BView*>(length->TextView()));
	Key("\t");
	EXPECT_EQ(focus(), apply) << "the check box is not navigable";
	Key("\t");
	EXPECT_EQ(focus(), inBox) << "disabled buttons and the box itself are skipped";
	Key("\t");
	EXPECT_EQ(focus(), static_cast<BView*>(length->TextView()));
	Key("\t", B_SHIFT_KEY);
	EXPECT_EQ(focus(), inBox);
}

TEST_F(ControlsTest, StatusBarCountsUpToItsMaximum)
{
	BStatusBar* bar = new BStatusBar(BRect(10, 10, 300, 50), "", "", "12 KB");
	window->AddChild(bar);
	Show();
	window->Lock();
	bar->SetMaxValue(1000);
	bar->Update(250, "25%", "250 of 1000");
	EXPECT_EQ(bar->CurrentValue(), 250);
	EXPECT_EQ(bar->MaxValue(), 1000);
	EXPECT_STREQ(bar->Text(), "25%");
	EXPECT_STREQ(bar->TrailingText(), "250 of 1000");
	EXPECT_STREQ(bar->TrailingLabel(), "12 KB");
	bar->Update(900);
	EXPECT_EQ(bar->CurrentValue(), 1000) << "clamped at the maximum";
	EXPECT_STREQ(bar->Text(), "25%") << "a NULL text keeps the old one";
	window->Unlock();
	Idle(window);

	// The bar is filled across its whole width once full.
	window->Lock();
	BRect frame = bar->ConvertToScreen(bar->Bounds());
	BPoint barPoint = window->ConvertFromScreen(BPoint(frame.right - 5, frame.top + 26));
	window->Unlock();
	rgb_color fill = Pixel(window, (int32)barPoint.x, (int32)barPoint.y);
	EXPECT_GT(fill.blue, fill.red + 40) << "blue progress fill";
}

TEST_F(ControlsTest, BoxOnePixelHighIsARule)
{
	BBox* rule = new BBox(BRect(10, 50, 300, 50), "rule");
	BBox* plain = new BBox(BRect(10, 100, 300, 180), "plain", B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW, B_PLAIN_BORDER);
	BBox* none = new BBox(BRect(10, 200, 300, 280), "none", B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW, B_NO_BORDER);
	window->AddChild(rule);
	window->AddChild(plain);
	window->AddChild(none);
	window->SetTitle("boxes");
	Show();
	rgb_color panel = make_color(216, 216, 216);
	rgb_color ruleColor = Pixel(window, 150, 50);
	EXPECT_LT(ruleColor.red, panel.red) << "the rule is a dark line";
	EXPECT_LT(Pixel(window, 150, 100).red, panel.red);
	EXPECT_LT(Pixel(window, 10, 140).red, panel.red);
	EXPECT_EQ(Pixel(window, 150, 200).red, Pixel(window, 150, 240).red) << "no border drawn";
}

namespace {

// Like the settings and find windows: Escape becomes a cancel command before dispatch.
class EscapeWindow : public BWindow {
public:
	EscapeWindow()
		: BWindow(BRect(100, 100, 399, 299), "escape", B_TITLED_WINDOW, 0)
	{
	}

	void DispatchMessage(BMessage* message, BHandler* handler) override
	{
		int8 byte = 0;
		if (message->what == B_KEY_DOWN && message->FindInt8("byte", &byte) == B_OK
			&& byte == B_ESCAPE) {
			message->MakeEmpty();
			message->what = 'FMca';
		}
		BWindow::DispatchMessage(message, handler);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'FMca')
			cancels++;
		BWindow::MessageReceived(message);
	}

	std::atomic<int32> cancels{0};
};

} // namespace

TEST_F(ControlsTest, WindowSeesKeysBeforeTheFocusedTextControl)
{
	EscapeWindow* escape = new EscapeWindow();
	Track(escape);
	BTextControl* field = new BTextControl(BRect(10, 10, 200, 30), "f", "Find:", "abc", NULL);
	escape->AddChild(field);
	escape->Lock();
	field->MakeFocus(true);
	escape->Unlock();
	escape->Show();
	Idle(escape);
	inject_key_down(escape, "\x1b");
	inject_key_up(escape, "\x1b");
	inject_text(escape, "d");
	Idle(escape);
	EXPECT_EQ(escape->cancels.load(), 1);
	escape->Lock();
	EXPECT_STREQ(field->Text(), "d") << "Escape never reached the field; typing still does";
	escape->Unlock();
}

TEST_F(ControlsTest, CommandTabJumpsBetweenGroups)
{
	BBox* first = new BBox(BRect(10, 10, 190, 140), "first");
	BBox* second = new BBox(BRect(200, 10, 390, 140), "second");
	BButton* a1 = new BButton(BRect(10, 20, 90, 45), "a1", "A1", NULL);
	BButton* a2 = new BButton(BRect(10, 60, 90, 85), "a2", "A2", NULL);
	BButton* b1 = new BButton(BRect(10, 20, 90, 45), "b1", "B1", NULL);
	BButton* b2 = new BButton(BRect(10, 60, 90, 85), "b2", "B2", NULL);
	first->AddChild(a1);
	first->AddChild(a2);
	second->AddChild(b1);
	second->AddChild(b2);
	window->AddChild(first);
	window->AddChild(second);
	window->Lock();
	a1->MakeFocus(true);
	window->Unlock();
	Show();
	auto focus = [&]() {
		window->Lock();
		BView* view = window->CurrentFocus();
		window->Unlock();
		return view;
	};
	Key("\t", B_COMMAND_KEY);
	EXPECT_EQ(focus(), b1) << "to the first view of the next group";
	Key("\t");
	EXPECT_EQ(focus(), b2);
	Key("\t", B_COMMAND_KEY);
	EXPECT_EQ(focus(), a1) << "round to the first group";
	Key("\t", B_COMMAND_KEY | B_SHIFT_KEY);
	EXPECT_EQ(focus(), b1) << "backwards lands on the group's first view";
}
