// How a text control finishes an edit: Enter, the focus leaving, a default button in the same
// window; tabbing in selects the whole text; and size limits against the user's resizing.
#include "ControlsTest.h"

#include <Button.h>
#include <TextControl.h>
#include <TextView.h>

using namespace BPrivate;

namespace {

class TextControlFinishTest : public HeadlessWindowTest
{
protected:
	void SetUp() override
	{
		window = NewWindow(399, 199);
		sink = new MessageSink();
		window->AddChild(sink);
		first = new BTextControl(BRect(10, 10, 200, 30), "first", "First:", "one",
		                         new BMessage('frst'));
		second = new BTextControl(BRect(10, 50, 200, 70), "second", "Second:", "two words",
		                          new BMessage('scnd'));
		window->AddChild(first);
		window->AddChild(second);
		first->SetTarget(sink);
		second->SetTarget(sink);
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

	// The messages the sink got, by their codes, in order.
	std::vector<uint32> Codes()
	{
		std::vector<uint32> codes;
		for (const BMessage& message : sink->Messages())
			codes.push_back(message.what);
		return codes;
	}

	BView* Focus()
	{
		window->Lock();
		BView* view = window->CurrentFocus();
		window->Unlock();
		return view;
	}

	void Selection(BTextControl* control, int32* start, int32* end)
	{
		window->Lock();
		control->TextView()->GetSelection(start, end);
		window->Unlock();
	}

	BWindow* window;
	MessageSink* sink;
	BTextControl* first;
	BTextControl* second;
};

} // namespace

TEST_F(TextControlFinishTest, LeavingAfterAnEditInvokesTheControlLeavingUnchangedDoesNot)
{
	window->Lock();
	first->MakeFocus(true);
	window->Unlock();
	Show();

	// In and out without typing: nothing.
	Key("\t");
	EXPECT_TRUE(Codes().empty());
	Key("\t", B_SHIFT_KEY);
	EXPECT_TRUE(Codes().empty());

	// Typed, then Tab: the control that was left is invoked, once.
	inject_text(window, "x");
	Idle(window);
	Key("\t");
	EXPECT_EQ(Codes(), std::vector<uint32>{'frst'});
	EXPECT_EQ(Focus(), static_cast<BView*>(second->TextView()));

	// Typed, then a click in the other field: the same.
	sink->Clear();
	inject_text(window, "y");
	Idle(window);
	click(window, center_in_window(first->TextView()));
	Idle(window);
	EXPECT_EQ(Codes(), std::vector<uint32>{'scnd'});
	window->Lock();
	EXPECT_STREQ(second->Text(), "y");
	window->Unlock();

	// Enter finishes the edit; leaving right after it sends nothing more.
	sink->Clear();
	inject_text(window, "z");
	Idle(window);
	Key("\n");
	Key("\t");
	EXPECT_EQ(Codes(), std::vector<uint32>{'frst'});
}

TEST_F(TextControlFinishTest, EnterInvokesTheFieldThenClicksTheDefaultButton)
{
	BButton* ok = new BButton(BRect(250, 150, 330, 175), "ok", "OK", new BMessage('okay'));
	window->AddChild(ok);
	ok->SetTarget(sink);
	window->Lock();
	ok->MakeDefault(true);
	first->MakeFocus(true);
	window->Unlock();
	Show();

	inject_text(window, "abc");
	Idle(window);
	Key("\n");
	EXPECT_EQ(Codes(), (std::vector<uint32>{'frst', 'okay'}));
	// Enter selects the whole text and keeps the focus.
	int32 start = -1, end = -1;
	Selection(first, &start, &end);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(end, (int32)strlen("abc"));
	EXPECT_EQ(Focus(), static_cast<BView*>(first->TextView()));

	// A disabled default button leaves Enter to the field alone.
	sink->Clear();
	window->Lock();
	ok->SetEnabled(false);
	window->Unlock();
	Key("\n");
	EXPECT_EQ(Codes(), std::vector<uint32>{'frst'});

	// Without a text field in focus, Enter only clicks the button.
	sink->Clear();
	window->Lock();
	ok->SetEnabled(true);
	first->TextView()->MakeFocus(false);
	window->Unlock();
	Idle(window);
	sink->Clear();
	Key("\n");
	EXPECT_EQ(Codes(), std::vector<uint32>{'okay'});
}

TEST_F(TextControlFinishTest, TabbingIntoAFieldSelectsAllOfItsText)
{
	window->Lock();
	// A caret somewhere in the fields' texts, left from earlier visits.
	first->TextView()->Select(1, 1);
	second->TextView()->Select(3, 3);
	window->Unlock();
	Show();

	// With no focus yet, Tab goes to the first field.
	Key("\t");
	ASSERT_EQ(Focus(), static_cast<BView*>(first->TextView()));
	int32 start = -1, end = -1;
	Selection(first, &start, &end);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(end, (int32)strlen("one"));

	for (int round = 0; round < 2; round++) {
		SCOPED_TRACE(round);
		Key("\t");
		ASSERT_EQ(Focus(), static_cast<BView*>(second->TextView()));
		Selection(second, &start, &end);
		EXPECT_EQ(start, 0);
		EXPECT_EQ(end, (int32)strlen("two words"));
		// Typing replaces the selection.
		inject_text(window, "new");
		Idle(window);
		window->Lock();
		EXPECT_STREQ(second->Text(), "new");
		second->SetText("two words");
		window->Unlock();
		Key("\t", B_SHIFT_KEY);
		ASSERT_EQ(Focus(), static_cast<BView*>(first->TextView()));
		Selection(first, &start, &end);
		EXPECT_EQ(start, 0);
		EXPECT_EQ(end, (int32)strlen("one"));
	}
}

TEST_F(TextControlFinishTest, SizeLimitsBoundTheUsersResizing)
{
	window->Lock();
	window->SetSizeLimits(200, 500, 100, 300);
	window->Unlock();
	Show();

	struct Case
	{
		int32 width, height;    // pixels the user asked for
		float expectW, expectH; // Bounds() afterwards
	} cases[] = {
	    {450, 250, 449, 249},  // inside: taken as it is
	    {100, 50, 200, 100},   // too small both ways
	    {900, 150, 500, 149},  // too wide
	    {300, 1000, 299, 300}, // too high
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
		inject_window_resized(window, c.width, c.height);
		Idle(window);
		window->Lock();
		BRect bounds = window->Bounds();
		window->Unlock();
		EXPECT_EQ(bounds.Width(), c.expectW);
		EXPECT_EQ(bounds.Height(), c.expectH);
	}
}
