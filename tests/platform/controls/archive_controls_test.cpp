// Archiving the choice controls: each survives Archive then instantiate_object with the state a
// program relies on, and a damaged archive gives a usable object or NULL.
#include "ControlsTest.h"

#include <ColorControl.h>
#include <PictureButton.h>
#include <RadioButton.h>
#include <Slider.h>
#include <TabView.h>

#include <functional>
#include <memory>
#include <string>

using namespace BPrivate;

namespace {

class ArchiveTest : public HeadlessWindowTest {
protected:
	// The object rebuilt from `original`'s deep archive.
	static BArchivable* RoundTrip(const BArchivable* original)
	{
		BMessage archive;
		EXPECT_EQ(original->Archive(&archive, true), B_OK);
		// Archives travel flattened; rebuild from what came through.
		ssize_t size = archive.FlattenedSize();
		std::unique_ptr<char[]> buffer(new char[size]);
		EXPECT_EQ(archive.Flatten(buffer.get(), size), B_OK);
		BMessage copy;
		EXPECT_EQ(copy.Unflatten(buffer.get()), B_OK);
		return instantiate_object(&copy);
	}

	// Puts `view` in a shown window and lets it lay out and draw.
	void ShowIn(BView* view)
	{
		BWindow* window = NewWindow(399, 299);
		window->Lock();
		window->AddChild(view);
		window->Unlock();
		window->Show();
		Idle(window);
	}
};

std::string
label_of(const BControl* control)
{
	return control->Label() != NULL ? control->Label() : "(null)";
}

void
expect_same_control(const BControl* a, const BControl* b)
{
	EXPECT_STREQ(a->Name(), b->Name());
	EXPECT_EQ(label_of(a), label_of(b));
	EXPECT_EQ(a->Value(), b->Value());
	EXPECT_EQ(a->IsEnabled(), b->IsEnabled());
	EXPECT_EQ(a->Frame(), b->Frame());
	EXPECT_EQ(a->ResizingMode(), b->ResizingMode());
	ASSERT_EQ(a->Message() != NULL, b->Message() != NULL);
	if (a->Message() != NULL) {
		EXPECT_EQ(a->Message()->what, b->Message()->what);
		EXPECT_EQ(a->Message()->GetInt32("id", -1), b->Message()->GetInt32("id", -1));
	}
}

struct RoundTripCase {
	const char* name;
	std::function<BControl*()> make;
	// Compares what the class adds to a control's state.
	std::function<void(BControl* original, BControl* copy)> compare;
};

BMessage*
tagged(uint32 what, int32 id)
{
	BMessage* message = new BMessage(what);
	message->AddInt32("id", id);
	return message;
}

} // namespace

TEST_F(ArchiveTest, ControlsKeepTheirStateThroughAnArchive)
{
	const RoundTripCase cases[] = {
		{"radio button",
			[] {
				BRadioButton* radio = new BRadioButton(BRect(5, 6, 120, 30), "large", "Large",
					tagged('size', 3), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
				radio->SetValue(B_CONTROL_ON);
				radio->SetEnabled(false);
				return radio;
			},
			[](BControl*, BControl* copy) {
				EXPECT_NE(dynamic_cast<BRadioButton*>(copy), nullptr);
			}},
		{"slider",
			[] {
				BSlider* slider = new BSlider(BRect(0, 0, 200, 60), "volume", "Volume",
					tagged('volu', 7), -10, 50, B_TRIANGLE_THUMB);
				slider->SetValue(20);
				slider->SetHashMarks(B_HASH_MARKS_BOTH);
				slider->SetHashMarkCount(7);
				slider->SetLimitLabels("Quiet", "Loud");
				slider->SetModificationMessage(tagged('drag', 8));
				slider->SetKeyIncrementValue(5);
				slider->SetSnoozeAmount(40000);
				slider->SetOrientation(B_VERTICAL);
				slider->SetBarThickness(9);
				slider->SetBarColor(make_color(1, 2, 3));
				rgb_color fill = make_color(200, 10, 20);
				slider->UseFillColor(true, &fill);
				return slider;
			},
			[](BControl* a, BControl* b) {
				BSlider* original = dynamic_cast<BSlider*>(a);
				BSlider* copy = dynamic_cast<BSlider*>(b);
				ASSERT_NE(copy, nullptr);
				int32 min, max;
				copy->GetLimits(&min, &max);
				EXPECT_EQ(min, -10);
				EXPECT_EQ(max, 50);
				EXPECT_EQ(copy->HashMarks(), B_HASH_MARKS_BOTH);
				EXPECT_EQ(copy->HashMarkCount(), 7);
				EXPECT_STREQ(copy->MinLimitLabel(), "Quiet");
				EXPECT_STREQ(copy->MaxLimitLabel(), "Loud");
				ASSERT_NE(copy->ModificationMessage(), nullptr);
				EXPECT_EQ(copy->ModificationMessage()->what, 'drag');
				EXPECT_EQ(copy->ModificationMessage()->GetInt32("id", -1), 8);
				EXPECT_EQ(copy->KeyIncrementValue(), 5);
				EXPECT_EQ(copy->SnoozeAmount(), 40000);
				EXPECT_EQ(copy->Style(), B_TRIANGLE_THUMB);
				EXPECT_EQ(copy->Orientation(), B_VERTICAL);
				EXPECT_EQ(copy->BarThickness(), original->BarThickness());
				EXPECT_EQ(copy->BarColor(), make_color(1, 2, 3));
				rgb_color fill;
				EXPECT_TRUE(copy->FillColor(&fill));
				EXPECT_EQ(fill, make_color(200, 10, 20));
			}},
		{"colour control",
			[] {
				BColorControl* colors = new BColorControl(BPoint(12, 14), B_CELLS_16x16, 5,
					"tint", tagged('tint', 4));
				colors->SetValue(make_color(10, 20, 30));
				return colors;
			},
			[](BControl* a, BControl* b) {
				BColorControl* original = dynamic_cast<BColorControl*>(a);
				BColorControl* copy = dynamic_cast<BColorControl*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_EQ(copy->Layout(), B_CELLS_16x16);
				EXPECT_EQ(copy->CellSize(), 5);
				EXPECT_EQ(copy->ValueAsColor(), make_color(10, 20, 30));
				// Its own text fields, made afresh, not doubled by the archive.
				EXPECT_EQ(copy->CountChildren(), original->CountChildren());
			}},
		{"two-state picture button",
			[] {
				BPictureButton* button = new BPictureButton(BRect(0, 0, 31, 31), "lock", NULL,
					NULL, tagged('lock', 9), B_TWO_STATE_BUTTON);
				button->SetValue(B_CONTROL_ON);
				return button;
			},
			[](BControl*, BControl* b) {
				BPictureButton* copy = dynamic_cast<BPictureButton*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_EQ(copy->Behavior(), (uint32)B_TWO_STATE_BUTTON);
			}},
		{"one-state picture button",
			[] {
				return new BPictureButton(BRect(0, 0, 15, 15), "go", NULL, NULL,
					tagged('go  ', 1));
			},
			[](BControl*, BControl* b) {
				BPictureButton* copy = dynamic_cast<BPictureButton*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_EQ(copy->Behavior(), (uint32)B_ONE_STATE_BUTTON);
			}},
	};
	for (const RoundTripCase& c : cases) {
		SCOPED_TRACE(c.name);
		std::unique_ptr<BControl> original(c.make());
		std::unique_ptr<BArchivable> object(RoundTrip(original.get()));
		BControl* copy = dynamic_cast<BControl*>(object.get());
		ASSERT_NE(copy, nullptr);
		expect_same_control(original.get(), copy);
		c.compare(original.get(), copy);
	}
}

TEST_F(ArchiveTest, TabViewKeepsItsTabsTheirViewsAndTheSelection)
{
	BTabView tabs(BRect(0, 0, 300, 200), "pages", B_WIDTH_FROM_LABEL);
	const char* labels[3] = {"General", "Fonts", "Colours"};
	for (int32 i = 0; i < 3; i++) {
		BView* page = new BView(BRect(0, 0, 100, 100), labels[i], B_FOLLOW_ALL, B_WILL_DRAW);
		if (i == 2)
			page->AddChild(new BRadioButton(BRect(4, 4, 90, 24), "pick", "Pick", NULL));
		BTab* tab = new BTab;
		tab->SetLabel(labels[i]);
		tabs.AddTab(page, tab);
	}
	tabs.TabAt(1)->SetEnabled(false);
	tabs.SetTabHeight(30);
	tabs.Select(2);

	std::unique_ptr<BArchivable> object(RoundTrip(&tabs));
	BTabView* copy = dynamic_cast<BTabView*>(object.get());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->TabWidth(), B_WIDTH_FROM_LABEL);
	EXPECT_EQ(copy->TabHeight(), 30);
	ASSERT_EQ(copy->CountTabs(), 3);
	for (int32 i = 0; i < 3; i++) {
		SCOPED_TRACE(labels[i]);
		EXPECT_STREQ(copy->TabAt(i)->Label(), labels[i]);
		EXPECT_EQ(copy->TabAt(i)->IsEnabled(), i != 1);
		ASSERT_NE(copy->ViewForTab(i), nullptr);
		EXPECT_STREQ(copy->ViewForTab(i)->Name(), labels[i]);
	}
	EXPECT_EQ(copy->Selection(), 2);
	// The selected page is the one shown, with its own children rebuilt.
	EXPECT_EQ(copy->ViewForTab(2)->Parent(), copy->ContainerView());
	EXPECT_NE(dynamic_cast<BRadioButton*>(copy->ViewForTab(2)->FindView("pick")), nullptr);
	EXPECT_EQ(copy->ContainerView()->CountChildren(), 1);
}

TEST_F(ArchiveTest, ShallowArchivesLeaveChildrenOut)
{
	BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
	parent.AddChild(new BSlider(BRect(0, 0, 90, 30), "s", "S", NULL, 0, 10));
	BMessage deep, shallow;
	ASSERT_EQ(parent.Archive(&deep, true), B_OK);
	ASSERT_EQ(parent.Archive(&shallow, false), B_OK);
	std::unique_ptr<BArchivable> withChildren(instantiate_object(&deep));
	std::unique_ptr<BArchivable> without(instantiate_object(&shallow));
	BView* a = dynamic_cast<BView*>(withChildren.get());
	BView* b = dynamic_cast<BView*>(without.get());
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	EXPECT_NE(dynamic_cast<BSlider*>(a->FindView("s")), nullptr);
	EXPECT_EQ(b->CountChildren(), 0);
}

TEST_F(ArchiveTest, DamagedArchivesGiveAUsableObjectOrNull)
{
	struct DamagedCase {
		const char* name;
		std::function<void(BMessage*)> fill;
		bool expectObject;
	};
	const DamagedCase cases[] = {
		{"no class", [](BMessage* m) { m->AddInt32("_val", 1); }, false},
		{"unknown class", [](BMessage* m) { m->AddString("class", "BToaster"); }, false},
		{"bare radio button", [](BMessage* m) { m->AddString("class", "BRadioButton"); }, true},
		{"wrong-typed control fields",
			[](BMessage* m) {
				m->AddString("class", "BRadioButton");
				m->AddInt32("_label", 5);
				m->AddString("_msg", "not a message");
				m->AddString("_frame", "wide");
				m->AddInt32("_name", 3);
			},
			true},
		{"slider with its limits reversed and absurd marks",
			[](BMessage* m) {
				m->AddString("class", "BSlider");
				m->AddInt32("_min", 50);
				m->AddInt32("_max", -50);
				m->AddInt32("_val", 1000);
				m->AddInt32("_hashcount", 0x7fffffff);
				m->AddInt32("_hashloc", 99);
				m->AddInt32("_sstyle", 42);
				m->AddFloat("_bthickness", -3);
				m->AddRect("_frame", BRect(0, 0, 200, 60));
				m->AddData("_bcolor", B_RGB_COLOR_TYPE, "x", 1);
			},
			true},
		{"colour control with no layout and no cell size",
			[](BMessage* m) {
				m->AddString("class", "BColorControl");
				m->AddInt32("_layout", 0);
				m->AddFloat("_csize", -5);
			},
			true},
		{"tab view whose items are not tabs",
			[](BMessage* m) {
				m->AddString("class", "BTabView");
				m->AddRect("_frame", BRect(0, 0, 200, 150));
				BMessage notTab;
				BView(BRect(0, 0, 10, 10), "v", 0, 0).Archive(&notTab);
				m->AddMessage("_l_items", &notTab);
				BMessage tab;
				BTab().Archive(&tab);
				m->AddMessage("_l_items", &tab);
				m->AddMessage("_view_list", &tab);
				m->AddInt32("_sel", 99);
				m->AddFloat("_high", 1e30f);
			},
			true},
		{"picture button with an unknown behaviour",
			[](BMessage* m) {
				m->AddString("class", "BPictureButton");
				m->AddInt32("_behave", 7);
				m->AddInt32("_val", 5);
				m->AddInt32("_e_on", 1);
			},
			true},
	};
	for (const DamagedCase& c : cases) {
		SCOPED_TRACE(c.name);
		BMessage archive;
		c.fill(&archive);
		BArchivable* object = instantiate_object(&archive);
		if (!c.expectObject) {
			EXPECT_EQ(object, nullptr);
			delete object;
			continue;
		}
		BView* view = dynamic_cast<BView*>(object);
		ASSERT_NE(view, nullptr);
		if (BSlider* slider = dynamic_cast<BSlider*>(view)) {
			int32 min, max;
			slider->GetLimits(&min, &max);
			EXPECT_LE(min, max);
			EXPECT_GE(slider->Value(), min);
			EXPECT_LE(slider->Value(), max);
			EXPECT_EQ(slider->Style(), B_BLOCK_THUMB);
			EXPECT_GE(slider->BarThickness(), 1);
		}
		if (BColorControl* colors = dynamic_cast<BColorControl*>(view)) {
			EXPECT_GE(colors->CellSize(), 1);
		}
		if (BTabView* tabs = dynamic_cast<BTabView*>(view)) {
			EXPECT_EQ(tabs->CountTabs(), 2);
			EXPECT_EQ(tabs->Selection(), 0);
		}
		if (BPictureButton* button = dynamic_cast<BPictureButton*>(view)) {
			EXPECT_EQ(button->Behavior(), (uint32)B_ONE_STATE_BUTTON);
			EXPECT_EQ(button->Value(), B_CONTROL_OFF);
		}
		// Laid out and drawn in a window, where a bad field would divide by zero or loop.
		ShowIn(view);
	}
}
