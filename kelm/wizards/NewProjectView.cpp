#include "wizards/NewProjectView.h"

#include <Button.h>
#include <InterfaceDefs.h>
#include <ListItem.h>
#include <OutlineListView.h>
#include <ScrollView.h>
#include <StringView.h>

#include <vector>

#include "app/Commands.h"
#include "app/Log.h"

namespace {

// Each item under its parent goes directly below it, so children are added last one first.
BStringItem* AddUnder(BOutlineListView* list, const char* text, BStringItem* parent)
{
	BStringItem* item = new BStringItem(text);
	list->AddUnder(item, parent);
	return item;
}

} // namespace

NewProjectView::NewProjectView(BRect frame)
    : BView(frame, "view 1", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
{
	Log("NewProjectView constructor");
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));

	BRect bounds = Bounds();
	BRect listFrame = bounds.InsetByCopy(5, 5);
	listFrame.right -= 16;
	listFrame.top += 20;
	listFrame.bottom -= 65;
	BOutlineListView* list = new BOutlineListView(
	    listFrame, "project_list", B_SINGLE_SELECTION_LIST, B_FOLLOW_LEFT | B_FOLLOW_TOP,
	    B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS);

	BStringItem* x86 = new BStringItem("x86");
	list->AddItem(x86);

	BStringItem* beos = AddUnder(list, "BeOS", x86);
	list->Collapse(beos);

	BStringItem* other = AddUnder(list, "Other", beos);
	for (const char* text : {"SDL App", "GTK App", "QT App", "Allegro App"})
		AddUnder(list, text, other);
	list->Collapse(other);

	BStringItem* beApi = AddUnder(list, "Be API", beos);
	for (const char* text : {"BeAPP", "Shared Library", "Static Library", "Kernel Driver"})
		AddUnder(list, text, beApi);
	list->Collapse(beApi);

	AddChild(new BScrollView("scroll_project", list, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, false, true,
	                         B_FANCY_BORDER));

	BRect headingFrame = bounds.InsetByCopy(5, 5);
	headingFrame.bottom = headingFrame.top + 12;
	AddChild(new BStringView(headingFrame, "message_string", "Select project stationery:",
	                         B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW));

	BButton* create =
	    new BButton(BRect(190, 220, 270, 245), NULL, "Create", new BMessage(NEW_PROJECT_CREATE),
	                B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	AddChild(create);
	create->MakeDefault(true);

	AddChild(new BButton(BRect(90, 220, 170, 245), NULL, "Cancel", new BMessage(NEW_PROJECT_CANCEL),
	                     B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE));
}

NewProjectView::~NewProjectView()
{
	Log("NewProjectView destructor");
	// The list does not own its items; they go before the list does.
	BOutlineListView* list = dynamic_cast<BOutlineListView*>(FindView("project_list"));
	if (list != NULL) {
		std::vector<BListItem*> items;
		for (int32 i = 0; i < list->FullListCountItems(); i++)
			items.push_back(list->FullListItemAt(i));
		list->MakeEmpty();
		for (BListItem* item : items)
			delete item;
	}
}
