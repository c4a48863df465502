// Archiving the interface classes: each survives Archive then instantiate_object with the
// state a program relies on, and a damaged archive gives a usable object or NULL.
#include "ControlsTest.h"

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <ColorControl.h>
#include <OutlineListView.h>
#include <Picture.h>
#include <PictureButton.h>
#include <RadioButton.h>
#include <ScrollView.h>
#include <Slider.h>
#include <StatusBar.h>
#include <StringView.h>
#include <TabView.h>
#include <TextControl.h>
#include <TextView.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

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

// What every view keeps: its class, name, geometry, flags and (by name) its children.
void
expect_same_view(const BView* a, const BView* b)
{
	EXPECT_EQ(std::string(typeid(*a).name()), std::string(typeid(*b).name()));
	EXPECT_STREQ(a->Name(), b->Name());
	EXPECT_EQ(a->Frame(), b->Frame());
	EXPECT_EQ(a->ResizingMode(), b->ResizingMode());
	EXPECT_EQ(a->Flags(), b->Flags());
	ASSERT_EQ(a->CountChildren(), b->CountChildren());
	for (int32 i = 0; i < a->CountChildren(); i++)
		expect_same_view(a->ChildAt(i), b->ChildAt(i));
	const BControl* control = dynamic_cast<const BControl*>(a);
	if (control != NULL)
		expect_same_control(control, dynamic_cast<const BControl*>(b));
}

// List views leave their items to the program.
void
delete_items(BView* view)
{
	for (int32 i = 0; i < view->CountChildren(); i++)
		delete_items(view->ChildAt(i));
	BOutlineListView* outline = dynamic_cast<BOutlineListView*>(view);
	BListView* list = dynamic_cast<BListView*>(view);
	if (list == NULL)
		return;
	std::vector<BListItem*> items;
	int32 count = outline != NULL ? outline->FullListCountItems() : list->CountItems();
	for (int32 i = 0; i < count; i++)
		items.push_back(outline != NULL ? outline->FullListItemAt(i) : list->ItemAt(i));
	list->MakeEmpty();
	for (BListItem* item : items)
		delete item;
}

struct RoundTripCase {
	const char* name;
	std::function<BView*()> make;
	// Compares what the class adds to a view's state.
	std::function<void(BView* original, BView* copy)> compare;
};

BStringItem*
item(const char* text, uint32 level = 0, bool expanded = true)
{
	return new BStringItem(text, level, expanded);
}

BMessage*
tagged(uint32 what, int32 id)
{
	BMessage* message = new BMessage(what);
	message->AddInt32("id", id);
	return message;
}

} // namespace

TEST_F(ArchiveTest, ViewsKeepTheirStateThroughAnArchive)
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
			[](BView*, BView* copy) {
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
			[](BView* a, BView* b) {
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
			[](BView* a, BView* b) {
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
			[](BView*, BView* b) {
				BPictureButton* copy = dynamic_cast<BPictureButton*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_EQ(copy->Behavior(), (uint32)B_TWO_STATE_BUTTON);
			}},
		{"picture button with its pictures",
			[] {
				BPicture off, on;
				BView recorder(BRect(0, 0, 15, 15), "recorder", B_FOLLOW_NONE, 0);
				recorder.BeginPicture(&off);
				recorder.StrokeRect(BRect(0, 0, 15, 15));
				recorder.EndPicture();
				recorder.BeginPicture(&on);
				recorder.FillRect(BRect(0, 0, 15, 15));
				recorder.FillEllipse(BRect(2, 2, 13, 13), B_SOLID_LOW);
				recorder.EndPicture();
				BPictureButton* button = new BPictureButton(BRect(0, 0, 15, 15), "pics", &off,
					&on, tagged('pics', 13), B_TWO_STATE_BUTTON);
				button->SetDisabledOff(&on);
				return button;
			},
			[](BView* a, BView* b) {
				BPictureButton* original = dynamic_cast<BPictureButton*>(a);
				BPictureButton* copy = dynamic_cast<BPictureButton*>(b);
				ASSERT_NE(copy, nullptr);
				ASSERT_NE(copy->EnabledOff(), nullptr);
				ASSERT_NE(copy->EnabledOn(), nullptr);
				ASSERT_NE(copy->DisabledOff(), nullptr);
				EXPECT_EQ(copy->EnabledOff()->CountOperations(), 1);
				EXPECT_EQ(copy->EnabledOn()->CountOperations(), 2);
				EXPECT_EQ(copy->DisabledOff()->CountOperations(), 2);
				EXPECT_EQ(copy->DisabledOn() != NULL, original->DisabledOn() != NULL);
			}},
		{"one-state picture button",
			[] {
				return new BPictureButton(BRect(0, 0, 15, 15), "go", NULL, NULL,
					tagged('go  ', 1));
			},
			[](BView*, BView* b) {
				BPictureButton* copy = dynamic_cast<BPictureButton*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_EQ(copy->Behavior(), (uint32)B_ONE_STATE_BUTTON);
			}},
		{"check box",
			[] {
				BCheckBox* box = new BCheckBox(BRect(3, 4, 150, 24), "wrap", "Wrap lines",
					tagged('wrap', 2), B_FOLLOW_LEFT_RIGHT, B_WILL_DRAW);
				box->SetValue(B_CONTROL_ON);
				return box;
			},
			[](BView*, BView* copy) {
				EXPECT_EQ(dynamic_cast<BCheckBox*>(copy)->Value(), B_CONTROL_ON);
			}},
		{"default button",
			[] {
				BButton* button = new BButton(BRect(10, 10, 90, 40), "ok", "OK", tagged('ok  ', 5));
				button->MakeDefault(true);
				button->SetEnabled(false);
				return button;
			},
			[](BView*, BView* b) {
				BButton* copy = dynamic_cast<BButton*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_TRUE(copy->IsDefault());
			}},
		{"text control",
			[] {
				BTextControl* text = new BTextControl(BRect(0, 0, 250, 20), "who", "Name:",
					"Ada Lovelace", tagged('name', 6), B_FOLLOW_LEFT_RIGHT);
				text->SetDivider(70);
				text->SetAlignment(B_ALIGN_RIGHT, B_ALIGN_CENTER);
				text->SetModificationMessage(tagged('edit', 10));
				return text;
			},
			[](BView*, BView* b) {
				BTextControl* copy = dynamic_cast<BTextControl*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_STREQ(copy->Text(), "Ada Lovelace");
				EXPECT_EQ(copy->Divider(), 70);
				alignment label, text;
				copy->GetAlignment(&label, &text);
				EXPECT_EQ(label, B_ALIGN_RIGHT);
				EXPECT_EQ(text, B_ALIGN_CENTER);
				ASSERT_NE(copy->ModificationMessage(), nullptr);
				EXPECT_EQ(copy->ModificationMessage()->GetInt32("id", -1), 10);
				// Still reached by the keyboard, through its field.
				EXPECT_TRUE(copy->TextView()->Flags() & B_NAVIGABLE);
			}},
		{"string view",
			[] {
				BStringView* view = new BStringView(BRect(0, 0, 120, 16), "status", "Ready",
					B_FOLLOW_BOTTOM);
				view->SetAlignment(B_ALIGN_CENTER);
				return view;
			},
			[](BView*, BView* b) {
				BStringView* copy = dynamic_cast<BStringView*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_STREQ(copy->Text(), "Ready");
				EXPECT_EQ(copy->Alignment(), B_ALIGN_CENTER);
			}},
		{"box with a label and controls inside",
			[] {
				BBox* box = new BBox(BRect(0, 0, 200, 100), "options", B_FOLLOW_ALL,
					B_WILL_DRAW, B_PLAIN_BORDER);
				box->SetLabel("Options");
				box->AddChild(new BCheckBox(BRect(10, 20, 150, 40), "a", "A", tagged('a   ', 1)));
				box->AddChild(new BRadioButton(BRect(10, 45, 150, 65), "b", "B", NULL));
				return box;
			},
			[](BView*, BView* b) {
				BBox* copy = dynamic_cast<BBox*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_STREQ(copy->Label(), "Options");
				EXPECT_EQ(copy->Border(), B_PLAIN_BORDER);
			}},
		{"box labelled by a view",
			[] {
				BBox* box = new BBox(BRect(0, 0, 200, 100), "group");
				box->SetLabel(new BCheckBox(BRect(0, 0, 80, 20), "on", "Enabled", NULL));
				box->AddChild(new BStringView(BRect(10, 30, 100, 45), "note", "Note"));
				return box;
			},
			[](BView*, BView* b) {
				BBox* copy = dynamic_cast<BBox*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_EQ(copy->Label(), nullptr);
				ASSERT_NE(copy->LabelView(), nullptr);
				EXPECT_STREQ(copy->LabelView()->Name(), "on");
				EXPECT_NE(dynamic_cast<BCheckBox*>(copy->LabelView()), nullptr);
			}},
		{"list view with a selection",
			[] {
				BListView* list = new BListView(BRect(0, 0, 150, 200), "files",
					B_MULTIPLE_SELECTION_LIST, B_FOLLOW_ALL);
				for (const char* text : {"alpha", "beta", "gamma", "delta"})
					list->AddItem(item(text));
				list->ItemAt(2)->SetEnabled(false);
				list->Select(1);
				list->Select(3, true);
				list->SetSelectionMessage(tagged('sel ', 11));
				list->SetInvocationMessage(tagged('open', 12));
				return list;
			},
			[](BView* a, BView* b) {
				BListView* original = dynamic_cast<BListView*>(a);
				BListView* copy = dynamic_cast<BListView*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_EQ(copy->ListType(), B_MULTIPLE_SELECTION_LIST);
				ASSERT_EQ(copy->CountItems(), original->CountItems());
				for (int32 i = 0; i < copy->CountItems(); i++) {
					BStringItem* from = dynamic_cast<BStringItem*>(original->ItemAt(i));
					BStringItem* to = dynamic_cast<BStringItem*>(copy->ItemAt(i));
					ASSERT_NE(to, nullptr);
					EXPECT_STREQ(to->Text(), from->Text());
					EXPECT_EQ(to->IsSelected(), from->IsSelected());
					EXPECT_EQ(to->IsEnabled(), from->IsEnabled());
				}
				EXPECT_EQ(copy->CurrentSelection(0), 1);
				EXPECT_EQ(copy->CurrentSelection(1), 3);
				ASSERT_NE(copy->SelectionMessage(), nullptr);
				EXPECT_EQ(copy->SelectionMessage()->GetInt32("id", -1), 11);
				ASSERT_NE(copy->InvocationMessage(), nullptr);
				EXPECT_EQ(copy->InvocationMessage()->GetInt32("id", -1), 12);
			}},
		{"text view",
			[] {
				BTextView* text = new BTextView(BRect(0, 0, 200, 100), "notes",
					BRect(4, 4, 180, 96), B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE);
				text->SetText("first line\nsecond line");
				text->SetAlignment(B_ALIGN_CENTER);
				text->SetWordWrap(false);
				text->SetTabWidth(33);
				text->SetMaxBytes(500);
				text->SetAutoindent(true);
				text->Select(6, 10);
				text->MakeEditable(false);
				return text;
			},
			[](BView* a, BView* b) {
				BTextView* original = dynamic_cast<BTextView*>(a);
				BTextView* copy = dynamic_cast<BTextView*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_STREQ(copy->Text(), "first line\nsecond line");
				EXPECT_EQ(copy->TextRect(), original->TextRect());
				EXPECT_EQ(copy->Alignment(), B_ALIGN_CENTER);
				EXPECT_FALSE(copy->DoesWordWrap());
				EXPECT_EQ(copy->TabWidth(), 33);
				EXPECT_EQ(copy->MaxBytes(), 500);
				EXPECT_TRUE(copy->DoesAutoindent());
				EXPECT_FALSE(copy->IsEditable());
				EXPECT_TRUE(copy->IsSelectable());
				int32 start, end;
				copy->GetSelection(&start, &end);
				EXPECT_EQ(start, 6);
				EXPECT_EQ(end, 10);
			}},
		{"scroll view around a list",
			[] {
				BListView* list = new BListView(BRect(0, 0, 120, 80), "inside");
				list->AddItem(item("one"));
				list->AddItem(item("two"));
				return new BScrollView("scroller", list, B_FOLLOW_ALL, 0, true, true,
					B_PLAIN_BORDER);
			},
			[](BView*, BView* b) {
				BScrollView* copy = dynamic_cast<BScrollView*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_EQ(copy->Border(), B_PLAIN_BORDER);
				BListView* list = dynamic_cast<BListView*>(copy->Target());
				ASSERT_NE(list, nullptr);
				EXPECT_EQ(list->CountItems(), 2);
				ASSERT_NE(copy->ScrollBar(B_VERTICAL), nullptr);
				ASSERT_NE(copy->ScrollBar(B_HORIZONTAL), nullptr);
				EXPECT_EQ(copy->ScrollBar(B_VERTICAL)->Target(), list);
			}},
		{"status bar part way",
			[] {
				BStatusBar* bar = new BStatusBar(BRect(0, 0, 200, 40), "progress", "Copying",
					"files");
				bar->SetMaxValue(40);
				bar->SetBarHeight(10);
				bar->SetBarColor(make_color(10, 200, 30));
				bar->Update(15, "a.txt", "15 of 40");
				return bar;
			},
			[](BView*, BView* b) {
				BStatusBar* copy = dynamic_cast<BStatusBar*>(b);
				ASSERT_NE(copy, nullptr);
				EXPECT_STREQ(copy->Label(), "Copying");
				EXPECT_STREQ(copy->TrailingLabel(), "files");
				EXPECT_STREQ(copy->Text(), "a.txt");
				EXPECT_STREQ(copy->TrailingText(), "15 of 40");
				EXPECT_EQ(copy->MaxValue(), 40);
				EXPECT_EQ(copy->CurrentValue(), 15);
				EXPECT_EQ(copy->BarHeight(), 10);
				EXPECT_EQ(copy->BarColor(), make_color(10, 200, 30));
			}},
		{"outline with a collapsed branch",
			[] {
				BOutlineListView* tree = new BOutlineListView(BRect(0, 0, 150, 200), "tree");
				BListItem* src = item("src");
				BListItem* docs = item("docs", 0, false);
				tree->AddItem(src);
				tree->AddUnder(item("main.cpp"), src);
				tree->AddItem(docs);
				tree->AddUnder(item("guide.txt"), docs);
				tree->AddItem(item("README"));
				tree->Select(tree->IndexOf(docs));
				return tree;
			},
			[](BView* a, BView* b) {
				BOutlineListView* original = dynamic_cast<BOutlineListView*>(a);
				BOutlineListView* copy = dynamic_cast<BOutlineListView*>(b);
				ASSERT_NE(copy, nullptr);
				ASSERT_EQ(copy->FullListCountItems(), 5);
				EXPECT_EQ(copy->CountItems(), original->CountItems());
				for (int32 i = 0; i < 5; i++) {
					BStringItem* from = dynamic_cast<BStringItem*>(original->FullListItemAt(i));
					BStringItem* to = dynamic_cast<BStringItem*>(copy->FullListItemAt(i));
					ASSERT_NE(to, nullptr);
					EXPECT_STREQ(to->Text(), from->Text());
					EXPECT_EQ(to->OutlineLevel(), from->OutlineLevel());
					EXPECT_EQ(to->IsExpanded(), from->IsExpanded());
				}
				EXPECT_EQ(copy->CurrentSelection(), original->CurrentSelection());
			}},
	};
	for (const RoundTripCase& c : cases) {
		SCOPED_TRACE(c.name);
		std::unique_ptr<BView> original(c.make());
		std::unique_ptr<BArchivable> object(RoundTrip(original.get()));
		BView* copy = dynamic_cast<BView*>(object.get());
		ASSERT_NE(copy, nullptr);
		expect_same_view(original.get(), copy);
		c.compare(original.get(), copy);
		delete_items(original.get());
		delete_items(copy);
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
		{"text control with unknown alignments and a divider past its width",
			[](BMessage* m) {
				m->AddString("class", "BTextControl");
				m->AddRect("_frame", BRect(0, 0, 100, 20));
				m->AddString("_label", "L");
				m->AddInt32("_a_label", 77);
				m->AddInt32("_a_text", -1);
				m->AddFloat("_divide", 1e9f);
				m->AddInt32("_text", 4);
				BMessage field;
				BView(BRect(0, 0, 10, 10), "extra", 0, 0).Archive(&field);
				m->AddMessage("_views", &field);
			},
			true},
		{"box whose label view is a list item",
			[](BMessage* m) {
				m->AddString("class", "BBox");
				m->AddInt32("_style", 9);
				BMessage notView;
				BStringItem("x").Archive(&notView);
				m->AddMessage("_lview", &notView);
			},
			true},
		{"list view whose items are views",
			[](BMessage* m) {
				m->AddString("class", "BListView");
				m->AddInt32("_lv_type", 12);
				BMessage notItem;
				BView(BRect(0, 0, 10, 10), "v", 0, 0).Archive(&notItem);
				m->AddMessage("_l_items", &notItem);
				for (int32 i = 0; i < 3; i++) {
					BMessage selected;
					BStringItem("s").Archive(&selected);
					selected.AddBool("_sel", true);
					m->AddMessage("_l_items", &selected);
				}
			},
			true},
		{"text view with its selection past the text and no tab width",
			[](BMessage* m) {
				m->AddString("class", "BTextView");
				m->AddRect("_frame", BRect(0, 0, 100, 50));
				m->AddRect("_trect", BRect(10, 10, -5, -5));
				m->AddString("_text", "short");
				m->AddInt32("_sel", 400);
				m->AddInt32("_sel", -7);
				m->AddFloat("_tab", -1);
				m->AddInt32("_max", -3);
				m->AddInt32("_align", 12);
			},
			true},
		{"scroll view whose target is a list item",
			[](BMessage* m) {
				m->AddString("class", "BScrollView");
				m->AddBool("_vbar", true);
				m->AddInt32("_style", -2);
				BMessage notView;
				BStringItem("x").Archive(&notView);
				m->AddMessage("_target", &notView);
			},
			true},
		{"status bar with no room to fill",
			[](BMessage* m) {
				m->AddString("class", "BStatusBar");
				m->AddFloat("_max", 0);
				m->AddFloat("_val", 1e9f);
				m->AddFloat("_high", -4);
			},
			true},
		{"outline with absurd levels and plain items too",
			[](BMessage* m) {
				m->AddString("class", "BOutlineListView");
				BMessage plain;
				BStringItem("top").Archive(&plain);
				m->AddMessage("_l_items", &plain);
				for (int32 level : {-5, 0x7fffffff, 3}) {
					BMessage deep;
					BStringItem("deep").Archive(&deep);
					deep.AddInt32("_li_outline_level", level);
					m->AddMessage("_l_full_items", &deep);
				}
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
		if (BTextControl* text = dynamic_cast<BTextControl*>(view)) {
			alignment label, field;
			text->GetAlignment(&label, &field);
			EXPECT_EQ(label, B_ALIGN_LEFT);
			EXPECT_EQ(field, B_ALIGN_LEFT);
			EXPECT_LE(text->Divider(), text->Bounds().Width());
			EXPECT_STREQ(text->Text(), "");
			EXPECT_EQ(text->CountChildren(), 1);
		}
		if (BBox* box = dynamic_cast<BBox*>(view)) {
			EXPECT_EQ(box->Border(), B_FANCY_BORDER);
			EXPECT_EQ(box->LabelView(), nullptr);
		}
		if (BTextView* text = dynamic_cast<BTextView*>(view)) {
			int32 start, end;
			text->GetSelection(&start, &end);
			EXPECT_LE(0, start);
			EXPECT_LE(start, end);
			EXPECT_LE(end, text->TextLength());
			EXPECT_GT(text->TabWidth(), 0);
			EXPECT_GE(text->MaxBytes(), 0);
			EXPECT_EQ(text->Alignment(), B_ALIGN_LEFT);
		}
		if (BStatusBar* bar = dynamic_cast<BStatusBar*>(view)) {
			EXPECT_GT(bar->MaxValue(), 0);
			EXPECT_LE(bar->CurrentValue(), bar->MaxValue());
			EXPECT_GE(bar->BarHeight(), 1);
		}
		if (BScrollView* scroller = dynamic_cast<BScrollView*>(view)) {
			EXPECT_EQ(scroller->Target(), nullptr);
			EXPECT_EQ(scroller->Border(), B_FANCY_BORDER);
			EXPECT_EQ(scroller->CountChildren(), 1);
		}
		BOutlineListView* outline = dynamic_cast<BOutlineListView*>(view);
		if (outline != NULL) {
			ASSERT_EQ(outline->FullListCountItems(), 4);
			EXPECT_LE(outline->FullListItemAt(2)->OutlineLevel(), 255u);
		} else if (BListView* list = dynamic_cast<BListView*>(view)) {
			EXPECT_EQ(list->ListType(), B_SINGLE_SELECTION_LIST);
			EXPECT_EQ(list->CountItems(), 3);
			// A single-selection list comes back with one item selected, not three.
			EXPECT_GE(list->CurrentSelection(0), 0);
			EXPECT_LT(list->CurrentSelection(1), 0);
		}
		// Laid out and drawn in a window, where a bad field would divide by zero or loop.
		ShowIn(view);
		BWindow* window = view->Window();
		window->Lock();
		view->RemoveSelf();
		window->Unlock();
		delete_items(view);
		delete view;
	}
}
