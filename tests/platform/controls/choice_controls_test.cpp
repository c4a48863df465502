// Radio buttons, sliders, colour controls, tab views and picture buttons on the headless
// backend: how the user's clicks, drags and keys change them and what reaches the target.
#include "ControlsTest.h"

#include <ColorControl.h>
#include <Picture.h>
#include <PictureButton.h>
#include <RadioButton.h>
#include <Slider.h>
#include <TabView.h>
#include <TextControl.h>

using namespace BPrivate;

namespace {

class ChoiceTest : public HeadlessWindowTest {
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

	void Key(const char* bytes)
	{
		inject_key_down(window, bytes);
		inject_key_up(window, bytes);
		Idle(window);
	}

	// Runs `read` with the window locked.
	template <class Read>
	auto Locked(Read read)
	{
		window->Lock();
		auto result = read();
		window->Unlock();
		return result;
	}

	std::vector<int32> Values(uint32 what)
	{
		std::vector<int32> values;
		for (const BMessage& m : sink->Messages(what))
			values.push_back(m.GetInt32("be:value", -1));
		return values;
	}

	BWindow* window;
	MessageSink* sink;
};

// A point of `view` (its own coordinates) in its window's.
BPoint
in_window(BView* view, BPoint where)
{
	return view->Window()->ConvertFromScreen(view->ConvertToScreen(where));
}

} // namespace

TEST_F(ChoiceTest, RadioButtonsTurnTheirSiblingsOffButNotOtherGroups)
{
	BView* group = new BView(BRect(10, 10, 200, 100), "group", B_FOLLOW_NONE, 0);
	BView* other = new BView(BRect(210, 10, 390, 100), "other", B_FOLLOW_NONE, 0);
	window->AddChild(group);
	window->AddChild(other);
	BRadioButton* buttons[3];
	const char* labels[3] = {"Small", "Medium", "Large"};
	for (int32 i = 0; i < 3; i++) {
		BMessage* message = new BMessage('size');
		message->AddInt32("size", i);
		buttons[i] = new BRadioButton(BRect(0, i * 25, 180, i * 25 + 20), labels[i], labels[i],
			message);
		group->AddChild(buttons[i]);
		buttons[i]->SetTarget(sink);
	}
	BRadioButton* elsewhere = new BRadioButton(BRect(0, 0, 170, 20), "on", "On", NULL);
	other->AddChild(elsewhere);
	Locked([&] {
		buttons[0]->SetValue(B_CONTROL_ON);
		elsewhere->SetValue(B_CONTROL_ON);
		return 0;
	});
	Show();

	click(window, center_in_window(buttons[2]));
	Idle(window);
	auto values = [&] {
		return Locked([&] {
			return std::vector<int32>{buttons[0]->Value(), buttons[1]->Value(),
				buttons[2]->Value(), elsewhere->Value()};
		});
	};
	EXPECT_EQ(values(), (std::vector<int32>{0, 0, 1, 1}));
	std::vector<BMessage> sent = sink->Messages('size');
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_EQ(sent[0].GetInt32("size", -1), 2);
	EXPECT_EQ(sent[0].GetInt32("be:value", -1), 1);

	// A click on the button that is on leaves it on and sends nothing.
	click(window, center_in_window(buttons[2]));
	Idle(window);
	EXPECT_EQ(values(), (std::vector<int32>{0, 0, 1, 1}));
	EXPECT_EQ(sink->Messages('size').size(), 1u);

	// Space turns the focused one on; turning one on in code turns the others off too.
	Locked([&] {
		buttons[1]->MakeFocus(true);
		return 0;
	});
	Key(" ");
	EXPECT_EQ(values(), (std::vector<int32>{0, 1, 0, 1}));
	Locked([&] {
		buttons[0]->SetValue(B_CONTROL_ON);
		return 0;
	});
	EXPECT_EQ(values(), (std::vector<int32>{1, 0, 0, 1}));
	EXPECT_EQ(sink->Messages('size').size(), 2u);
}

TEST_F(ChoiceTest, RadioButtonsAddedToTheWindowAreOneGroup)
{
	BRadioButton* a = new BRadioButton(BRect(10, 10, 100, 30), "a", "A", NULL);
	BRadioButton* b = new BRadioButton(BRect(10, 40, 100, 60), "b", "B", NULL);
	window->AddChild(a);
	window->AddChild(b);
	Show();
	click(window, center_in_window(a));
	click(window, center_in_window(b));
	Idle(window);
	EXPECT_EQ(Locked([&] { return a->Value(); }), B_CONTROL_OFF);
	EXPECT_EQ(Locked([&] { return b->Value(); }), B_CONTROL_ON);
}

TEST_F(ChoiceTest, SliderDragSendsModificationsThenItsMessage)
{
	BSlider* slider = new BSlider(BRect(10, 10, 209, 60), "volume", "Volume",
		new BMessage('volu'), 0, 100);
	slider->SetModificationMessage(new BMessage('vmod'));
	slider->SetHashMarks(B_HASH_MARKS_BOTTOM);
	slider->SetHashMarkCount(11);
	slider->SetLimitLabels("Quiet", "Loud");
	window->AddChild(slider);
	slider->SetTarget(sink);
	Show();

	BRect bar = Locked([&] { return slider->BarFrame(); });
	float y = (bar.top + bar.bottom) / 2;
	auto at = [&](float fraction) {
		return in_window(slider, BPoint(bar.left + fraction * bar.Width(), y));
	};
	inject_mouse_moved(window, at(0.25f));
	inject_mouse_down(window, at(0.25f));
	inject_mouse_moved(window, at(0.5f), 1);
	inject_mouse_moved(window, at(0.5f), 1); // no change: no message
	inject_mouse_moved(window, at(0.75f), 1);
	inject_mouse_up(window, at(0.75f));
	Idle(window);
	EXPECT_EQ(Values('vmod'), (std::vector<int32>{25, 50, 75}));
	EXPECT_EQ(Values('volu'), (std::vector<int32>{75}));
	EXPECT_EQ(Locked([&] { return slider->Value(); }), 75);

	// Past the ends the value stays within the limits.
	inject_mouse_down(window, at(0.5f));
	inject_mouse_moved(window, at(-2.0f), 1);
	inject_mouse_up(window, at(-2.0f));
	Idle(window);
	EXPECT_EQ(Locked([&] { return slider->Value(); }), 0);
	EXPECT_EQ(Values('volu').back(), 0);
}

TEST_F(ChoiceTest, SliderKeysStepByTheKeyIncrement)
{
	BSlider* slider = new BSlider(BRect(10, 10, 209, 60), "zoom", "Zoom", new BMessage('zoom'),
		10, 50);
	window->AddChild(slider);
	slider->SetTarget(sink);
	Locked([&] {
		slider->SetKeyIncrementValue(15);
		slider->SetValue(20);
		slider->MakeFocus(true);
		return 0;
	});
	Show();
	struct Step {
		const char* key;
		int32 expected;
	} steps[] = {
		{"\x1d", 35}, // right
		{"\x1e", 50}, // up, held at the maximum
		{"\x1e", 50}, // already there: nothing sent
		{"\x1c", 35}, // left
		{"\x1f", 20}, // down
		{"\x1f", 10}, // down, held at the minimum
		{"\x04", 50}, // End
		{"\x01", 10}, // Home
	};
	for (const Step& step : steps) {
		Key(step.key);
		EXPECT_EQ(Locked([&] { return slider->Value(); }), step.expected);
	}
	EXPECT_EQ(Values('zoom'), (std::vector<int32>{35, 50, 35, 20, 10, 50, 10}));
}

TEST_F(ChoiceTest, SliderSetValueAndPositionStayInRange)
{
	BSlider slider(BRect(0, 0, 199, 40), "s", NULL, NULL, -10, 10);
	struct Case {
		int32 set;
		int32 value;
		float position;
	} cases[] = {{-10, -10, 0}, {0, 0, 0.5f}, {10, 10, 1}, {99, 10, 1}, {-99, -10, 0}};
	for (const Case& c : cases) {
		slider.SetValue(c.set);
		EXPECT_EQ(slider.Value(), c.value) << c.set;
		EXPECT_FLOAT_EQ(slider.Position(), c.position) << c.set;
	}
	slider.SetPosition(0.25f);
	EXPECT_EQ(slider.Value(), -5);
	slider.SetLimits(0, 4);
	EXPECT_EQ(slider.Value(), 0);
	slider.SetLimits(5, 1); // refused
	int32 low, high;
	slider.GetLimits(&low, &high);
	EXPECT_EQ(low, 0);
	EXPECT_EQ(high, 4);
}

TEST_F(ChoiceTest, ColorControlPicksFromRampsAndTypedValues)
{
	BColorControl* colors = new BColorControl(BPoint(10, 10), B_CELLS_32x8, 6, "colour",
		new BMessage('colr'));
	window->AddChild(colors);
	colors->SetTarget(sink);
	Locked([&] {
		colors->SetValue(make_color(10, 20, 30));
		return 0;
	});
	Show();
	// Value and colour agree: red in the top byte.
	EXPECT_EQ((uint32)Locked([&] { return colors->Value(); }), 0x0a141effu);

	// The second of the four ramps is red: its right end is full red, the rest unchanged.
	BRect frame = Locked([&] { return colors->Bounds(); });
	(void)frame;
	float rampWidth = 32 * 6;
	float bandHeight = 8 * 6 / 4.0f;
	BPoint redEnd = in_window(colors, BPoint(1 + rampWidth - 1, 1 + bandHeight * 1.5f));
	click(window, redEnd);
	Idle(window);
	rgb_color picked = Locked([&] { return colors->ValueAsColor(); });
	EXPECT_EQ(picked, make_color(255, 20, 30));
	ASSERT_EQ(sink->Messages('colr').size(), 1u);

	// The grey ramp sets all three; its left end is black.
	click(window, in_window(colors, BPoint(1, 1 + bandHeight * 0.5f)));
	Idle(window);
	EXPECT_EQ(Locked([&] { return colors->ValueAsColor(); }), make_color(0, 0, 0));

	// The typed fields follow, and typing into one changes its component (held to 255).
	BTextControl* green = Locked([&] { return (BTextControl*)colors->FindView("Green:"); });
	ASSERT_NE(green, nullptr);
	EXPECT_STREQ(Locked([&] { return green->Text(); }), "0");
	Locked([&] {
		green->MakeFocus(true);
		green->SetText("300");
		return 0;
	});
	Key("\n");
	EXPECT_EQ(Locked([&] { return colors->ValueAsColor(); }), make_color(0, 255, 0));
	EXPECT_STREQ(Locked([&] { return green->Text(); }), "255");
	EXPECT_EQ(sink->Messages('colr').size(), 3u);
}

TEST_F(ChoiceTest, TabViewShowsOnlyTheSelectedTabsView)
{
	BTabView* tabs = new BTabView(BRect(10, 10, 389, 289), "tabs", B_WIDTH_FROM_LABEL);
	BView* pages[3];
	const char* names[3] = {"General", "Fonts", "Colours"};
	for (int32 i = 0; i < 3; i++) {
		pages[i] = new BView(BRect(0, 0, 100, 100), names[i], B_FOLLOW_ALL, B_WILL_DRAW);
		tabs->AddTab(pages[i]);
	}
	BTab* custom = new BTab;
	custom->SetLabel("Custom label");
	BView* extra = new BView(BRect(0, 0, 50, 50), "extra", B_FOLLOW_ALL, 0);
	tabs->AddTab(extra, custom);
	window->AddChild(tabs);
	Show();

	auto shown = [&] {
		return Locked([&] {
			std::vector<BView*> views;
			for (int32 i = 0; BView* child = tabs->ContainerView()->ChildAt(i); i++)
				views.push_back(child);
			return views;
		});
	};
	EXPECT_EQ(Locked([&] { return tabs->CountTabs(); }), 4);
	EXPECT_EQ(Locked([&] { return tabs->Selection(); }), 0);
	EXPECT_EQ(shown(), std::vector<BView*>{pages[0]});
	EXPECT_STREQ(Locked([&] { return tabs->TabAt(1)->Label(); }), "Fonts");
	EXPECT_STREQ(Locked([&] { return tabs->TabAt(3)->Label(); }), "Custom label");
	EXPECT_EQ(Locked([&] { return tabs->ViewForTab(3); }), extra);

	// A click on the third tab shows its view alone.
	BRect third = Locked([&] { return tabs->TabFrame(2); });
	click(window, in_window(tabs, BPoint((third.left + third.right) / 2, third.bottom - 4)));
	Idle(window);
	EXPECT_EQ(Locked([&] { return tabs->Selection(); }), 2);
	EXPECT_EQ(shown(), std::vector<BView*>{pages[2]});
	EXPECT_TRUE(Locked([&] { return tabs->TabAt(2)->IsSelected(); }));
	EXPECT_FALSE(Locked([&] { return tabs->TabAt(0)->IsSelected(); }));

	// Keys move the focus over the tabs, skipping a disabled one; space selects.
	Locked([&] {
		tabs->TabAt(3)->SetEnabled(false);
		tabs->MakeFocus(true);
		return 0;
	});
	Key("\x1d"); // right: past the disabled fourth tab, round to the first
	EXPECT_EQ(Locked([&] { return tabs->FocusTab(); }), 0);
	Key(" ");
	EXPECT_EQ(shown(), std::vector<BView*>{pages[0]});

	// A removed tab is the caller's, with its view out of the window.
	BTab* removed = Locked([&] { return tabs->RemoveTab(0); });
	ASSERT_NE(removed, nullptr);
	EXPECT_EQ(removed->View(), pages[0]);
	EXPECT_EQ(pages[0]->Window(), nullptr);
	EXPECT_EQ(Locked([&] { return tabs->Selection(); }), 0);
	EXPECT_EQ(shown(), std::vector<BView*>{pages[1]});
	EXPECT_EQ(Locked([&] { return tabs->RemoveTab(7); }), nullptr);
	delete removed;
}

TEST_F(ChoiceTest, PictureButtonsActOnceOrToggle)
{
	auto picture = [&](rgb_color color) {
		BPicture* recorded = Locked([&] {
			sink->BeginPicture(new BPicture);
			sink->SetHighColor(color);
			sink->FillRect(BRect(0, 0, 29, 29));
			return sink->EndPicture();
		});
		return recorded;
	};
	BPicture* off = picture(make_color(255, 0, 0));
	BPicture* on = picture(make_color(0, 0, 255));
	BPictureButton* once = new BPictureButton(BRect(10, 10, 39, 39), "once", off, on,
		new BMessage('once'));
	BPictureButton* toggle = new BPictureButton(BRect(50, 10, 79, 39), "toggle", off, on,
		new BMessage('togl'), B_TWO_STATE_BUTTON);
	delete off; // the buttons keep copies
	delete on;
	window->AddChild(once);
	window->AddChild(toggle);
	once->SetTarget(sink);
	toggle->SetTarget(sink);
	Show();

	EXPECT_EQ(Pixel(window, 20, 20), make_color(255, 0, 0));
	// Held down, the one-state button shows its on picture; released, it is off again.
	inject_mouse_moved(window, BPoint(20, 20));
	inject_mouse_down(window, BPoint(20, 20));
	Idle(window);
	EXPECT_EQ(Pixel(window, 20, 20), make_color(0, 0, 255));
	inject_mouse_up(window, BPoint(20, 20));
	Idle(window);
	EXPECT_EQ(Pixel(window, 20, 20), make_color(255, 0, 0));
	EXPECT_EQ(Values('once'), std::vector<int32>{0});

	click(window, BPoint(60, 20));
	Idle(window);
	EXPECT_EQ(Pixel(window, 60, 20), make_color(0, 0, 255));
	click(window, BPoint(60, 20));
	Idle(window);
	EXPECT_EQ(Pixel(window, 60, 20), make_color(255, 0, 0));
	EXPECT_EQ(Values('togl'), (std::vector<int32>{1, 0}));

	// Disabled without pictures of its own, it shows the enabled ones and ignores clicks.
	Locked([&] {
		toggle->SetEnabled(false);
		return 0;
	});
	click(window, BPoint(60, 20));
	Idle(window);
	EXPECT_EQ(Values('togl').size(), 2u);
	EXPECT_EQ(Pixel(window, 60, 20), make_color(255, 0, 0));
}
