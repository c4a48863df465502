#include "toolbar/KelmToolBar.h"

#include <AppDefs.h>
#include <Application.h>
#include <Bitmap.h>
#include <InterfaceDefs.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Resources.h>
#include <Window.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "editor/KelmWindow.h"
#include "toolbar/ImageButton.h"

namespace {

struct ButtonDef
{
	const char* name;
	int bitmap; // index into kBitmapNames
	uint32 what;
	float x;
};

// Loaded in this order; the buttons pick theirs by index.
const char* const kBitmapNames[KelmToolBar::kButtonCount] = {
    "Image:New",           "Image:Open", "Image:SaveButton", "Image:Print",
    "Image:Print_Preview", "Image:Cut",  "Image:Copy",       "Image:Paste",
    "Image:Undo",          "Image:Make", "Image:Close",
};

// One pixel between buttons of a group, 16 between groups.
const ButtonDef kButtons[KelmToolBar::kButtonCount] = {
    {"Toolbar:NewButton", 0, FILE_NEW, 5},
    {"Toolbar:OpenButton", 1, FILE_OPEN, 30},
    {"Toolbar:SaveButton", 2, FILE_SAVE, 55},
    {"Toolbar:CloseButton", 10, FILE_CLOSE, 80},
    {"Toolbar:PrintButton", 3, FILE_PRINT, 120},
    {"Toolbar:Page_SetupButton", 4, FILE_PAGE_SETUP, 145},
    {"Toolbar:CutButton", 5, B_CUT, 185},
    {"Toolbar:CopyButton", 6, B_COPY, 210},
    {"Toolbar:PasteButton", 7, B_PASTE, 235},
    {"Toolbar:UndoButton", 8, B_UNDO, 260},
    {"Toolbar:MakeButton", 9, PROJECT_MAKE, 300},
};

const rgb_color kButtonBackground = {216, 216, 216, 255};

// A missing or unreadable picture gives no bitmap; its button shows only its background.
BBitmap* LoadBitmap(BResources* resources, const char* name, BMessage* archive)
{
	if (resources == NULL)
		return NULL;
	size_t size = 0;
	const void* data = resources->LoadResource('BBMP', name, &size);
	if (data == NULL || archive->Unflatten((const char*)data) != B_OK)
		return NULL;
	BBitmap* bitmap = new BBitmap(archive);
	if (bitmap->InitCheck() != B_OK) {
		delete bitmap;
		return NULL;
	}
	return bitmap;
}

} // namespace

KelmToolBar::KelmToolBar(BRect frame, BMessage* settings)
    : BView(frame, "ToolBar", B_FOLLOW_NONE, B_WILL_DRAW), fPopUp(NULL), fHideItem(NULL)
{
	InitByMsg(settings);
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));

	BResources* resources = BApplication::AppResources();
	BMessage archive;
	for (int32 i = 0; i < kButtonCount; i++)
		fBitmaps[i] = LoadBitmap(resources, kBitmapNames[i], &archive);

	for (int32 i = 0; i < kButtonCount; i++) {
		const ButtonDef& params = kButtons[i];
		fButtons[i] = new ImageButton(params.name, fBitmaps[params.bitmap], new BMessage(params.what),
		                              kButtonBackground);
		fButtons[i]->MoveTo(params.x, 5);
		AddChild(fButtons[i]);
	}

	fPopUp = new BPopUpMenu("PopUpMenu", false, false, B_ITEMS_IN_COLUMN);
	fPopUp->SetFont(be_plain_font, B_FONT_ALL);
	fHideItem = new BMenuItem("Hide Toolbar", new BMessage(TOOLBAR_HIDE));
	fHideItem->SetTarget((BWindow*)MainWindow);
	fPopUp->AddItem(fHideItem);
}

KelmToolBar::~KelmToolBar()
{
	delete fPopUp;
}

void KelmToolBar::InitByMsg(BMessage* settings)
{
	if (settings == NULL || settings->what != SETTINGS_CHANGED)
		return;
	bool hidden = false;
	if (settings->FindBool("HiddenToolbar", &hidden) != B_OK) {
		Log("no value for hiding toolbar found");
		return;
	}
	if (hidden && MainWindow != NULL)
		((BWindow*)MainWindow)->PostMessage(TOOLBAR_HIDE);
}

void KelmToolBar::MouseDown(BPoint where)
{
	MakeFocus(true);
	BPoint location;
	uint32 buttons = 0;
	GetMouse(&location, &buttons, true);
	if ((buttons & B_SECONDARY_MOUSE_BUTTON) != 0)
		fPopUp->Go(ConvertToScreen(where), true, false, true);
}

void KelmToolBar::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case FILE_NEW:
		case FILE_NEW_PROJECT:
		case FILE_OPEN:
		case FILE_SAVE:
		case FILE_CLOSE:
		case FILE_PRINT:
		case FILE_PAGE_SETUP:
		case B_CUT:
		case B_COPY:
		case B_PASTE:
		case B_UNDO:
		case PROJECT_COMPILE:
		case PROJECT_MAKE:
		case B_ABOUT_REQUESTED:
			if (MainWindow != NULL)
				((BWindow*)MainWindow)->PostMessage(message);
			break;

		case TOOLBAR_HIDE:
			Hide();
			break;

		default:
			BView::MessageReceived(message);
			break;
	}
}
