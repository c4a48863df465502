// A window with every control of the interface kit: menus, buttons, check boxes, text
// controls, menu fields, boxes, lists, scroll bars and a status bar. Each message it gets
// is printed on standard output ("menu Save", "button Apply", ...), so scripts can drive it.
#include <Alert.h>
#include <Application.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Invoker.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <OutlineListView.h>
#include <PopUpMenu.h>
#include <ScrollView.h>
#include <StatusBar.h>
#include <String.h>
#include <StringView.h>
#include <TextControl.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

namespace {

enum {
	kMenu = 'gmnu',
	kQuit = 'gqit',
	kAbout = 'gabt',
	kButton = 'gbtn',
	kCheck = 'gchk',
	kText = 'gtxt',
	kTextEdited = 'gted',
	kField = 'gfld',
	kListSelect = 'glsl',
	kAlertAnswer = 'gans'
};

void
say(const char* format, const char* text)
{
	printf(format, text);
	printf("\n");
	fflush(stdout);
}

// A note that opens a pop-up menu on a right click, delivering the choice asynchronously.
class PopUpNote : public BStringView {
public:
	PopUpNote(BRect frame, BHandler* target)
		: BStringView(frame, "note", "A plain box. Right-click in it for a pop-up menu."),
		  fTarget(target)
	{
		fMenu = new BPopUpMenu("PopUpMenu", false, false);
		fMenu->AddItem(new BMenuItem("Cut", new BMessage(kMenu)));
		fMenu->AddItem(new BMenuItem("Copy", new BMessage(kMenu)));
		fMenu->AddItem(new BMenuItem("Paste", new BMessage(kMenu)));
		fMenu->AddSeparatorItem();
		fMenu->AddItem(new BMenuItem("Hide Toolbar", new BMessage(kMenu)));
	}

	~PopUpNote() override { delete fMenu; }

	void AttachedToWindow() override
	{
		BStringView::AttachedToWindow();
		fMenu->SetTargetForItems(fTarget);
	}

	void MouseDown(BPoint where) override
	{
		BPoint ignored;
		uint32 buttons = 0;
		GetMouse(&ignored, &buttons, true);
		if (buttons & B_SECONDARY_MOUSE_BUTTON)
			fMenu->Go(ConvertToScreen(where), true, false, true);
	}

private:
	BPopUpMenu* fMenu;
	BHandler* fTarget;
};

class GalleryWindow : public BWindow {
public:
	GalleryWindow()
		: BWindow(BRect(60, 60, 679, 429), "Control Gallery", B_TITLED_WINDOW,
			  B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_QUIT_ON_WINDOW_CLOSE)
	{
		BView* background = new BView(Bounds(), "background", B_FOLLOW_ALL, B_WILL_DRAW);
		background->SetViewUIColor(B_PANEL_BACKGROUND_COLOR);
		AddChild(background);
		_BuildMenus(background);
		float top = fBar->Frame().bottom + 10;
		_BuildSettings(background, top);
		_BuildLists(background, top);
		_BuildBottom(background);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kMenu:
			case kQuit:
			case kAbout: {
				BMenuItem* item = NULL;
				message->FindPointer("source", (void**)&item);
				say("menu %s", item ? item->Label() : "?");
				if (message->what == kQuit)
					be_app->PostMessage(B_QUIT_REQUESTED);
				if (message->what == kAbout) {
					BAlert* alert = new BAlert("About", "Control Gallery shows every control "
						"of the interface kit in one window.", "Thanks", NULL, NULL,
						B_WIDTH_AS_USUAL, B_IDEA_ALERT);
					alert->Go(new BInvoker(new BMessage(kAlertAnswer), this));
				}
				break;
			}
			case kAlertAnswer: {
				int32 which = -1;
				message->FindInt32("which", &which);
				BString text;
				text << which;
				say("alert %s", text.String());
				break;
			}
			case kButton:
			case kCheck:
			case kText:
			case kTextEdited:
			case kField: {
				BView* source = NULL;
				message->FindPointer("source", (void**)&source);
				const char* kind = message->what == kButton ? "button"
					: message->what == kCheck				? "check"
					: message->what == kText				? "text"
					: message->what == kTextEdited			? "edited"
															: "field";
				BString line;
				line << kind << " ";
				if (BControl* control = dynamic_cast<BControl*>(source))
					line << control->Label();
				if (BTextControl* text = dynamic_cast<BTextControl*>(source))
					line << " " << text->Text();
				say("%s", line.String());
				break;
			}
			case kListSelect: {
				int32 index = -1;
				message->FindInt32("index", &index);
				BString text;
				text << index;
				say("list %s", text.String());
				break;
			}
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}

	// Where each menu title is, in window coordinates, for scripts.
	void PrintTitles()
	{
		for (int32 i = 0; i < fBar->CountItems(); i++) {
			BRect frame = fBar->ItemAt(i)->Frame();
			printf("title %s %d %d\n", fBar->ItemAt(i)->Label(), (int)((frame.left + frame.right) / 2),
				(int)((frame.top + frame.bottom) / 2));
		}
		BView* note = FindView("note");
		BPoint center = note->ConvertToScreen(BPoint(100, 12)) - Frame().LeftTop();
		printf("note %d %d\n", (int)center.x, (int)center.y);
		fflush(stdout);
	}

private:
	void _BuildMenus(BView* parent)
	{
		fBar = new BMenuBar(Bounds(), "main menu");
		BMenu* file = new BMenu("File");
		file->AddItem(new BMenuItem("New", new BMessage(kMenu), 'N'));
		file->AddItem(new BMenuItem("Open" B_UTF8_ELLIPSIS, new BMessage(kMenu), 'O'));
		BMenu* recent = new BMenu("Open Recent");
		recent->AddItem(new BMenuItem("main.cpp", new BMessage(kMenu)));
		recent->AddItem(new BMenuItem("Makefile", new BMessage(kMenu)));
		file->AddItem(recent);
		file->AddSeparatorItem();
		file->AddItem(new BMenuItem("Save", new BMessage(kMenu), 'S'));
		BMenuItem* saveAs = new BMenuItem("Save As" B_UTF8_ELLIPSIS, new BMessage(kMenu), 'S',
			B_SHIFT_KEY);
		saveAs->SetEnabled(false);
		file->AddItem(saveAs);
		file->AddSeparatorItem();
		file->AddItem(new BMenuItem("Quit", new BMessage(kQuit), 'Q'));
		fBar->AddItem(file);

		BMenu* edit = new BMenu("Edit");
		edit->AddItem(new BMenuItem("Undo", new BMessage(kMenu), 'Z'));
		edit->AddSeparatorItem();
		edit->AddItem(new BMenuItem("Cut", new BMessage(kMenu), 'X'));
		edit->AddItem(new BMenuItem("Copy", new BMessage(kMenu), 'C'));
		edit->AddItem(new BMenuItem("Paste", new BMessage(kMenu), 'V'));
		fBar->AddItem(edit);

		BMenu* view = new BMenu("View");
		view->SetRadioMode(true);
		view->AddItem(new BMenuItem("Small", new BMessage(kMenu)));
		BMenuItem* medium = new BMenuItem("Medium", new BMessage(kMenu));
		medium->SetMarked(true);
		view->AddItem(medium);
		view->AddItem(new BMenuItem("Large", new BMessage(kMenu)));
		fBar->AddItem(view);

		BMenu* help = new BMenu("Help");
		help->AddItem(new BMenuItem("About Control Gallery" B_UTF8_ELLIPSIS, new BMessage(kAbout)));
		fBar->AddItem(help);
		parent->AddChild(fBar);
	}

	void _BuildSettings(BView* parent, float top)
	{
		BBox* box = new BBox(BRect(10, top, 300, top + 200), "settings");
		box->SetLabel("Editor settings");
		parent->AddChild(box);
		BTextControl* length = new BTextControl(BRect(10, 22, 280, 40), "length",
			"Line-Length:", "80", new BMessage(kText));
		length->SetDivider(80);
		length->SetModificationMessage(new BMessage(kTextEdited));
		box->AddChild(length);

		BPopUpMenu* fonts = new BPopUpMenu("");
		const char* families[] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};
		for (const char* family : families)
			fonts->AddItem(new BMenuItem(family, new BMessage(kField)));
		fonts->ItemAt(1)->SetMarked(true);
		BMenuField* font = new BMenuField(BRect(10, 50, 280, 70), "font", "Font", fonts);
		font->SetDivider(80);
		box->AddChild(font);

		BPopUpMenu* sizes = new BPopUpMenu("");
		for (int size = 6; size <= 24; size++) {
			BString label;
			label << size;
			sizes->AddItem(new BMenuItem(label.String(), new BMessage(kField)));
		}
		sizes->FindItem("12")->SetMarked(true);
		BMenuField* size = new BMenuField(BRect(10, 78, 200, 98), "size", "Size", sizes);
		size->SetDivider(80);
		box->AddChild(size);

		BCheckBox* hidden = new BCheckBox(BRect(10, 110, 200, 128), "hidden", "Hidden Toolbar",
			new BMessage(kCheck));
		hidden->SetValue(B_CONTROL_ON);
		box->AddChild(hidden);
		BCheckBox* wrap = new BCheckBox(BRect(10, 132, 200, 150), "wrap", "Wrap long lines",
			new BMessage(kCheck));
		box->AddChild(wrap);
		BCheckBox* locked = new BCheckBox(BRect(10, 154, 200, 172), "locked",
			"Read-only (disabled)", NULL);
		locked->SetEnabled(false);
		box->AddChild(locked);
		length->MakeFocus(true);

		// Buttons at the right of the box, one default, one disabled.
		float y = top;
		const char* labels[] = {"Apply", "Revert", "Default", "Cancel"};
		for (int i = 0; i < 4; i++) {
			BButton* button = new BButton(BRect(310, y, 400, y + 24), labels[i], labels[i],
				new BMessage(kButton));
			parent->AddChild(button);
			if (i == 0)
				button->MakeDefault(true);
			if (i == 1)
				button->SetEnabled(false);
			y += button->Bounds().Height() + 4;
		}
	}

	void _BuildLists(BView* parent, float top)
	{
		BStringView* heading = new BStringView(BRect(415, top - 2, 609, top + 12), "heading",
			"Select project stationery:");
		parent->AddChild(heading);
		BOutlineListView* tree = new BOutlineListView(BRect(417, top + 20, 591, top + 160),
			"project_list");
		BStringItem* x86 = new BStringItem("x86");
		tree->AddItem(x86);
		BStringItem* beos = new BStringItem("BeOS");
		tree->AddUnder(beos, x86);
		BStringItem* other = new BStringItem("Other");
		tree->AddUnder(other, beos);
		for (const char* name : {"SDL App", "GTK App", "QT App", "Allegro App"})
			tree->AddUnder(new BStringItem(name), other);
		tree->Collapse(other);
		BStringItem* api = new BStringItem("Be API");
		tree->AddUnder(api, beos);
		for (const char* name : {"BeAPP", "Shared Library", "Static Library", "Kernel Driver"})
			tree->AddUnder(new BStringItem(name), api);
		tree->Select(3);
		tree->SetSelectionMessage(new BMessage(kListSelect));
		parent->AddChild(new BScrollView("scroll_project", tree, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0,
			false, true, B_FANCY_BORDER));

		BListView* files = new BListView(BRect(417, top + 178, 591, top + 242), "files",
			B_MULTIPLE_SELECTION_LIST);
		const char* names[] = {"Application.cpp", "Window.cpp", "View.cpp", "Menu.cpp",
			"ListView.cpp", "ScrollBar.cpp", "Alert.cpp"};
		for (const char* name : names)
			files->AddItem(new BStringItem(name));
		files->Select(1);
		files->Select(2, true);
		parent->AddChild(new BScrollView("scroll_files", files, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0,
			true, true, B_PLAIN_BORDER));
	}

	void _BuildBottom(BView* parent)
	{
		BRect bounds = parent->Bounds();
		float top = fBar->Frame().bottom + 222;
		BBox* rule = new BBox(BRect(10, top, 400, top), "rule");
		parent->AddChild(rule);
		BBox* plain = new BBox(BRect(10, top + 10, 400, top + 44), "plain",
			B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW, B_PLAIN_BORDER);
		plain->AddChild(new PopUpNote(BRect(8, 4, 380, 30), this));
		parent->AddChild(plain);
		BStatusBar* status = new BStatusBar(BRect(10, top + 56, 400, top + 96), "download",
			"Downloading:", "1.2 MB");
		status->SetMaxValue(100);
		status->Update(62, "kelm-0.0.3.zip", "62%");
		parent->AddChild(status);
		BStringView* zoomLabel = new BStringView(BRect(417, bounds.bottom - 44, 605,
			bounds.bottom - 30), "zoomlabel", "A free-standing scroll bar:");
		parent->AddChild(zoomLabel);
		BScrollBar* zoom = new BScrollBar(BRect(417, bounds.bottom - 24, 605,
			bounds.bottom - 24 + B_H_SCROLL_BAR_HEIGHT), "zoom", NULL, 0, 100, B_HORIZONTAL);
		zoom->SetProportion(0.25f);
		zoom->SetValue(40);
		parent->AddChild(zoom);
	}

	BMenuBar* fBar;
};

class GalleryApp : public BApplication {
public:
	GalleryApp() : BApplication("application/x-vnd.kelm-gallery") {}

	void ReadyToRun() override
	{
		GalleryWindow* window = new GalleryWindow();
		window->Show();
		if (window->Lock()) {
			window->PrintTitles();
			window->Unlock();
		}
		say("%s", "ready");
	}
};

} // namespace

int
main()
{
	GalleryApp app;
	app.Run();
	return 0;
}
